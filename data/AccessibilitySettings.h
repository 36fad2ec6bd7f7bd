#pragma once
// The player's accessibility settings and their own small record file ("accessibility_rms"),
// apart from the game's two records, whose layouts stay as they are.

#include <optional>
#include <string>
#include <string_view>

/// How the game adapts to the player. The defaults are the game as designed.
struct AccessibilitySettings {
    /// Each jewel colour also carries a symbol of its own, so colour is never the only cue.
    bool colourSymbols = false;
    /// No screen shake, fewer and shorter particles, banners that appear without bouncing.
    bool reducedMotion = false;

    bool operator==(const AccessibilitySettings&) const = default;

    /// The record's name (file "accessibility_rms_db" in the writable directory).
    static constexpr const char* kRecord = "accessibility_rms";

    /// The file's bytes: a 4-byte version, then one byte per setting.
    std::string encode() const;
    /// The settings the bytes hold; nothing when they are not exactly a known version's record
    /// (wrong length, unknown version, a setting byte other than 0 or 1).
    static std::optional<AccessibilitySettings> decode(std::string_view bytes);

    /// The settings in the record; the defaults, with one log line, when the file is damaged;
    /// the defaults silently when there is none.
    static AccessibilitySettings load();
    /// Writes these settings crash-safely; false (logged) when they cannot be written.
    bool save() const;
};
