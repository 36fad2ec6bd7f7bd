// Server settings from flags and environment: flags win, the key never comes from a flag.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "server/ServerSettings.h"
#include "tests/server/ServerHarness.h"

namespace lbserver {
namespace {

ParsedSettings parse(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& env) {
    return parseSettings(arguments, [&env](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    });
}

const std::map<std::string, std::string> kKeyOnly = {{"SHARDLINE_SERVER_ID_KEY", "0123456789abcdef!"}};

TEST(ServerSettings, FlagsOverrideTheEnvironment) {
    auto env = kKeyOnly;
    env["SHARDLINE_SERVER_PORT"] = "9000";
    env["SHARDLINE_SERVER_BACKEND"] = "redis";
    env["SHARDLINE_SERVER_REDIS"] = "10.0.0.5:7000";
    const ParsedSettings parsed = parse({"--port", "0", "--db", "/tmp/x.db", "--max-score", "5000"}, env);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->port, 0);
    EXPECT_EQ(parsed.settings->backend, Backend::Redis);
    EXPECT_EQ(parsed.settings->redisHost, "10.0.0.5");
    EXPECT_EQ(parsed.settings->redisPort, 7000);
    EXPECT_EQ(parsed.settings->databasePath, "/tmp/x.db");
    EXPECT_EQ(parsed.settings->limits.maxScore, 5000);
}

TEST(ServerSettings, RefusesUnusableValues) {
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {{}, {}},                                      // no key
        {{}, {{"SHARDLINE_SERVER_ID_KEY", "short"}}},  // key too short
        {{"--id-key", "0123456789abcdef0123"}, {}},    // no flag takes the key itself
        {{"--port", "70000"}, kKeyOnly},
        {{"--port"}, kKeyOnly},
        {{"--backend", "mysql"}, kKeyOnly},
        {{"--redis", "localhost"}, kKeyOnly},
        {{"--max-score", "-1"}, kKeyOnly},
        {{"--id-key-file", "/nonexistent/key"}, {}},
    };
    for (const Case& c : cases) {
        const ParsedSettings parsed = parse(c.arguments, c.env);
        EXPECT_FALSE(parsed.settings) << (c.arguments.empty() ? "(no arguments)" : c.arguments[0]);
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(ServerSettings, ReadsTheKeyFromAFile) {
    lbtest::TempDir dir;
    const auto keyFile = dir.path() / "key";
    std::ofstream(keyFile) << "a-key-of-more-than-sixteen-bytes\n";
    const ParsedSettings parsed = parse({"--id-key-file", keyFile.string()}, {});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->idKey, "a-key-of-more-than-sixteen-bytes");
}

}  // namespace
}  // namespace lbserver
