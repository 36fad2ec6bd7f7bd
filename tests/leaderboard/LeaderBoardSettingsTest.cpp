/*
 * Runs one table of cases through resolveLeaderBoardSettings and compares the base URL, the app id
 * and whether a problem was reported. Each case supplies the text of a settings file, or none, and
 * a map that stands in for the environment, so the real process environment is not touched. The
 * cases fix the precedence: a non-empty variable beats the file, and each value is settled
 * separately.
 */
#include "leaderboard/LeaderBoardSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace tesk {
namespace {

TEST(LeaderBoardSettings, FileValuesWithEnvironmentOverrides) {
    using Environment = std::map<std::string, std::string>;
    const std::string shipped = R"({"baseUrl":"http://127.0.0.1:8080","appId":"1001"})";
    struct Case {
        const char* what;
        std::optional<std::string> file;
        Environment environment;
        const char* baseUrl;
        const char* appId;
        bool problem;
    };
    const Case cases[] = {
        {"file only", shipped, {}, "http://127.0.0.1:8080", "1001", false},
        {"environment wins",
         shipped,
         {{kLeaderBoardUrlVariable, "https://lb.example:9"}, {kLeaderBoardAppIdVariable, "4242"}},
         "https://lb.example:9",
         "4242",
         false},
        {"an empty variable does not override",
         shipped,
         {{kLeaderBoardUrlVariable, ""}},
         "http://127.0.0.1:8080",
         "1001",
         false},
        {"trailing slashes are dropped",
         R"({"baseUrl":"http://h:1//","appId":"1"})",
         {},
         "http://h:1",
         "1",
         false},
        {"no file, environment only",
         std::nullopt,
         {{kLeaderBoardUrlVariable, "http://e:2/"}},
         "http://e:2",
         "",
         true},
        {"malformed file", "{\"baseUrl\":", {{kLeaderBoardAppIdVariable, "77"}}, "", "77", true},
        {"file that is not an object", "[\"http://x\"]", {}, "", "", true},
        {"members of the wrong type are ignored", R"({"baseUrl":5,"appId":1001})", {}, "", "", false},
    };
    for (const Case& c : cases) {
        // Returns null for a name the case does not list, which keeps an unset variable distinct
        // from one set to an empty string. The pointer borrows from the case's map, which outlives
        // the call.
        const EnvironmentLookup lookup = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        // A missing file stays nullopt and does not become empty text. The view refers to the
        // string held in the case, so nothing is copied.
        const std::optional<std::string_view> file =
            c.file ? std::optional<std::string_view>(*c.file) : std::nullopt;
        const LeaderBoardSettings settings = resolveLeaderBoardSettings(file, lookup);
        EXPECT_EQ(settings.baseUrl, c.baseUrl) << c.what;
        EXPECT_EQ(settings.appId, c.appId) << c.what;
        // Only the presence of a problem is compared, not its wording. Empty values alone are no
        // problem: members of the wrong type leave both empty without one.
        EXPECT_EQ(!settings.problem.empty(), c.problem) << c.what;
    }
}

}  // namespace
}  // namespace tesk
