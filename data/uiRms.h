#pragma once
// The two record files: "engine_ui_rms" (scores, tutorial, counters, progression extras) and
// "music_rms" (sound switches and the leaderboard identity). No header, version or checksum:
// the field order is the whole contract, the same for reader and writer.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

/// The two sound switches kept in "music_rms". They belong to the sound front (`MusicHelper`);
/// it hands them in to `writeMusicRMS` and applies what `readMusicRMS` returns, so this folder
/// needs nothing of the audio code.
struct MusicSwitches {
    bool music = true;
    bool effects = true;
    bool operator==(const MusicSwitches&) const = default;
};

/// Static operations on the record files (no data of its own).
class uiRms {
public:
    static constexpr const char* kEngineRecord = "engine_ui_rms";
    static constexpr const char* kMusicRecord = "music_rms";
    static constexpr size_t kEngineRecordSize = 1255;
    /// "music_rms" is this many bytes plus the bytes of the player name.
    static constexpr size_t kMusicRecordFixedSize = 811;

    /// Restores the saved `uiData` values from "engine_ui_rms". A missing or unreadable file (not a
    /// regular file, or a read error) logs and changes nothing (false). Fields the file is too short
    /// for become 0.
    static bool readRMS();
    /// Replaces "engine_ui_rms" with the current values; false (record unchanged) on failure.
    static bool writeRMS();

    /// Restores the leaderboard identity from "music_rms" and returns the saved switches. A missing
    /// file (or one that is not a regular file) logs "file isNULL", clears `uiData::isHaveOnLineRMS`
    /// and returns nothing; a read error changes nothing and returns nothing.
    static std::optional<MusicSwitches> readMusicRMS();
    /// Replaces "music_rms" with the given switches and the current identity; false on failure.
    static bool writeMusicRMS(const MusicSwitches& switches);

    /// The readers and writers on open files and byte buffers, shared by the operations above and
    /// the fuzz target. A read error (not a short file) puts every field back as it was and fails.
    static bool readRMSFrom(FILE* file);
    static std::optional<MusicSwitches> readMusicRMSFrom(FILE* file);
    static std::string encodeRMS();
    static std::string encodeMusicRMS(const MusicSwitches& switches);
};
