#pragma once
// The record "game_rms": the game in progress, replaced whole (temporary, sync, rename) like
// the other records, read back only when every check passes.

#include <optional>

#include "data/RowColData.h"
#include "puzzle/progress/SavedGame.h"

namespace progress {

/// Static operations on the record (no data of its own).
class GameRecord {
public:
    static constexpr const char* kRecordName = "game_rms";
    /// Larger files are not read at all: a settled game is a few hundred bytes, and its proof
    /// at most a few thousand.
    static constexpr long kMaxBytes = 1 << 20;

    /// Replaces the record with this game; false (record unchanged) on failure.
    static bool save(const SavedGame& game);

    /// The saved game when there is one that fits this catalogue and passes every check.
    /// Nothing when there is no record; one log line and nothing when there is one that
    /// cannot be used (damaged, another format or catalogue, unreadable).
    static std::optional<SavedGame> load(const ShapeCatalogue& catalogue);

    /// Deletes the record (the game ended or was restarted).
    static void remove();
};

}  // namespace progress
