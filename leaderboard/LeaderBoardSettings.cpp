/*
 * Resolves the server address and application id from JSON text and environment variables. The
 * file's values are read first, non-empty variables then replace them, and trailing slashes are
 * cut last so that this holds for either source. A missing or unusable file only sets `problem`;
 * the variables still apply, so both values can be filled in even when a problem is reported.
 */
#include "leaderboard/LeaderBoardSettings.h"

#include <rapidjson/document.h>

namespace tesk {
namespace {

// A member that is missing or not text leaves the target as it was and does not set `problem`.
void readStringMember(const rapidjson::Value& object, const char* name, std::string& target) {
    const auto member = object.FindMember(name);
    if (member != object.MemberEnd() && member->value.IsString()) {
        target.assign(member->value.GetString(), member->value.GetStringLength());
    }
}

void overrideFromEnvironment(const EnvironmentLookup& environment, const char* name, std::string& target) {
    // Calling an empty std::function would throw, so no lookup means no overrides.
    if (!environment) return;
    const char* value = environment(name);
    if (value != nullptr && *value != '\0') target = value;
}

}  // namespace

LeaderBoardSettings resolveLeaderBoardSettings(std::optional<std::string_view> configText,
                                               const EnvironmentLookup& environment) {
    LeaderBoardSettings settings;
    if (!configText) {
        settings.problem = "leaderboard config file not found";
    } else {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(configText->data(), configText->size());
        if (document.HasParseError() || !document.IsObject()) {
            settings.problem = "leaderboard config file is not a JSON object";
        } else {
            readStringMember(document, "baseUrl", settings.baseUrl);
            readStringMember(document, "appId", settings.appId);
        }
    }
    overrideFromEnvironment(environment, kLeaderBoardUrlVariable, settings.baseUrl);
    overrideFromEnvironment(environment, kLeaderBoardAppIdVariable, settings.appId);
    // Paths are appended with their own '/', so a configured trailing one would double it.
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    return settings;
}

}  // namespace tesk
