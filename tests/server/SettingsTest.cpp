// Server settings from flags and environment: flags win, the key never comes from a flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "fixtures/server/ServerHarness.h"
#include "server/ServerSettings.h"

namespace lbserver {
namespace {

// Puts a map in place of the process environment, so the tests neither read nor change real
// variables. A name not in the map gives null, as getenv does.
ParsedSettings parse(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& env) {
    return parseSettings(arguments, [&env](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    });
}

// The smallest environment that parses. Its key has 17 characters, and tests of other settings add
// it so that a missing key is not what gets refused.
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
    // Rows about other settings carry kKeyOnly, so the key cannot be the cause of their refusal.
    // The 20 characters given to --id-key are long enough, so length is not the cause there. 70000
    // is above 65535, the highest port, and the bare --port has no value.
    const Case cases[] = {
        {{}, {}},                                      // no key
        {{}, {{"SHARDLINE_SERVER_ID_KEY", "short"}}},  // key too short
        {{"--id-key", "0123456789abcdef0123"}, {}},    // no flag takes the key itself
        {{"--port", "70000"}, kKeyOnly},
        {{"--port"}, kKeyOnly},
        {{"--backend", "mysql"}, kKeyOnly},
        {{"--redis", "localhost"}, kKeyOnly},
        {{"--max-score", "-1"}, kKeyOnly},
        {{"--proof-replays", "0"}, kKeyOnly},  // no proof could ever be replayed
        {{"--id-key-file", "/nonexistent/key"}, {}},
    };
    for (const Case& c : cases) {
        const ParsedSettings parsed = parse(c.arguments, c.env);
        // The row without arguments needs its own label, since arguments[0] does not exist there.
        EXPECT_FALSE(parsed.settings) << (c.arguments.empty() ? "(no arguments)" : c.arguments[0]);
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(ServerSettings, ReadsSecretsOnlyFromFilesOthersCannotRead) {
    lbtest::TempDir dir;
    const auto secretFile = dir.path() / "secret";
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is parsed. The newline must not become part of the secret, as the comparisons below show.
    std::ofstream(secretFile) << "a-key-of-more-than-sixteen-bytes\n";
    struct Case {
        std::filesystem::perms mode;
        bool accepted;
    };
    using P = std::filesystem::perms;
    // In octal the modes are 0600 and 0440, accepted, then 0644, 0402 and 0420, refused: the group
    // may read but not write, and others may do neither. The owner can read in each row, so a
    // refusal comes from the mode and not from a failed open.
    for (const Case& c : {Case{P::owner_read | P::owner_write, true},
                          Case{P::owner_read | P::group_read, true},
                          Case{P::owner_read | P::owner_write | P::group_read | P::others_read, false},
                          Case{P::owner_read | P::others_write, false},
                          Case{P::owner_read | P::group_write, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::filesystem::permissions(secretFile, c.mode);
        const ParsedSettings key = parse({"--id-key-file", secretFile.string()}, {});
        EXPECT_EQ(key.settings.has_value(), c.accepted) << key.error;
        if (c.accepted) {
            EXPECT_EQ(key.settings->idKey, "a-key-of-more-than-sixteen-bytes");
        } else {
            EXPECT_NE(key.error.find("others no access"), std::string::npos) << key.error;
        }
        // The password file goes through the same modes, but it supplies no id key, so kKeyOnly
        // has to be added.
        const ParsedSettings password = parse({"--redis-password-file", secretFile.string()}, kKeyOnly);
        EXPECT_EQ(password.settings.has_value(), c.accepted) << password.error;
        if (c.accepted) {
            EXPECT_EQ(password.settings->redisPassword, "a-key-of-more-than-sixteen-bytes");
        }
    }
}

// Each level is shown by one setting: threads is 3 in the file and 5 by flag, max-score is 700 in
// the file and 800 in the environment, and port 9100 stands in the file alone.
TEST(ServerSettings, SettingsFileIsOverriddenByTheEnvironmentAndFlags) {
    lbtest::TempDir dir;
    const auto config = dir.path() / "leaderboard.conf";
    // The text also holds a comment, a blank line and spaces around names and values, which the
    // parser must pass over.
    std::ofstream(config) << "# the packaged settings\n"
                             "port = 9100\n"
                             "  app-ids = 1001, 2002 \n"
                             "\n"
                             "max-score = 700\n"
                             "threads = 3\n";
    auto env = kKeyOnly;
    env["SHARDLINE_SERVER_MAX_SCORE"] = "800";
    const ParsedSettings parsed = parse({"--config", config.string(), "--threads", "5"}, env);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->port, 9100);
    EXPECT_EQ(parsed.settings->limits.appIds, (std::vector<std::string>{"1001", "2002"}));
    EXPECT_EQ(parsed.settings->limits.maxScore, 800);
    EXPECT_EQ(parsed.settings->threads, 5);

    env["SHARDLINE_SERVER_CONFIG"] = config.string();
    EXPECT_EQ(parse({}, env).settings->port, 9100) << "the file may also be named in the environment";

    for (const char* bad : {"colour = blue\n", "port\n", "app-ids = 1001,,1002\n", "id-key = inline-secret-key\n"}) {
        std::ofstream(config) << bad;
        const ParsedSettings refused = parse({"--config", config.string()}, kKeyOnly);
        EXPECT_FALSE(refused.settings) << bad;
        EXPECT_NE(refused.error.find(":1:"), std::string::npos) << refused.error;
    }
}

}  // namespace
}  // namespace lbserver
