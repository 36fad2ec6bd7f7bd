#pragma once
// What the desktop stand-in SDK answers: remote configuration, configuration texts and which
// ads it has. Read from "res/config/sdk_desktop.json" over built-in defaults.

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Answers of the desktop stand-in. Default member values are the built-in defaults.
struct DesktopSdkSettings {
    /// Remote-configuration switches and integers by key.
    std::map<std::string, bool, std::less<>> booleans = {
        {"homeads", true},  {"gameoverads", true},  {"gameoverads_3rounds", true},
        {"pauseads", true}, {"passlevelads", true}, {"reviveable", true},
    };
    std::map<std::string, int, std::less<>> integers = {
        {"start", 600},
        {"step", 600},
        {"end", 3000},
        {"revive_bonus", 500},
    };
    std::string country = "US";   ///< configuration 7
    std::string version = "1.0";  ///< configuration 8
    bool hasFull = true;          ///< a full-screen ad is always ready
    bool hasRewardAd = true;      ///< a rewarded video is always ready
    bool hasNative = false;       ///< no native ads on the desktop
    int rewardSeconds = 5;        ///< length of the stand-in rewarded video
};

/// The defaults with the file's values laid over them. Keys of the wrong type are ignored
/// with a log line; a text that is not a JSON object gives nothing (the caller keeps defaults).
std::optional<DesktopSdkSettings> parseDesktopSdkSettings(std::string_view json);

/// Reads the settings file through the content search paths; defaults when it is missing or bad.
DesktopSdkSettings loadDesktopSdkSettings();
