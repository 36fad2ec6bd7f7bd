#pragma once
// Where the leaderboard server is and which game it is asked about: a content config file with
// environment overrides, resolved by a pure function so it can be tested without files.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

/// The content file holding the defaults, found through the content search paths.
inline constexpr std::string_view kLeaderBoardConfigFile = "config/leaderboard.json";
/// Environment variables that override the file's "baseUrl" and "appId".
inline constexpr const char* kLeaderBoardUrlVariable = "SHARDLINE_LEADERBOARD_URL";
inline constexpr const char* kLeaderBoardAppIdVariable = "SHARDLINE_LEADERBOARD_APPID";

/// The server's address and the game's application id, as resolved.
struct LeaderBoardSettings {
    std::string baseUrl;  // scheme and host, trailing '/' removed
    std::string appId;
    std::string problem;  // why the file could not be used; empty when it could
};

/// Reads a variable of the environment; nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

/// The settings from the config file's text (absent when the file is missing), each value
/// overridden by a non-empty environment variable.
LeaderBoardSettings resolveLeaderBoardSettings(std::optional<std::string_view> configText,
                                               const EnvironmentLookup& environment);

}  // namespace tesk
