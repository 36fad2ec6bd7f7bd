#pragma once
// The record "game_rms": the game in progress, replaced whole (temporary, sync, rename) like
// the other records but from a thread of its own, read back only when every check passes.

#include <optional>

#include "data/RecordWriter.h"
#include "data/RowColData.h"
#include "puzzle/progress/SavedGame.h"

namespace progress {

/// The record's writer (one per game scene: started with it, joined when it goes) and its
/// static reader.
class GameRecord {
public:
    static constexpr const char* kRecordName = "game_rms";
    /// Larger files are not read at all: a settled game is a few hundred bytes, and its proof
    /// at most a few thousand.
    static constexpr long kMaxBytes = 1 << 20;

    GameRecord();

    /// Encodes the game on the calling thread and hands its bytes to the writer; returns at
    /// once. Saves handed over while one is being written collapse into the newest.
    void save(const SavedGame& game);
    /// Deletes the record (the game ended) after whatever was handed over before.
    void remove();
    /// Waits until the last save or removal is on disk; false (logged) when it failed.
    bool flush();

    /// The saved game when there is one that fits this catalogue and passes every check.
    /// Nothing when there is no record; one log line and nothing when there is one that
    /// cannot be used (damaged, another format or catalogue, unreadable).
    static std::optional<SavedGame> load(const ShapeCatalogue& catalogue);

private:
    RecordWriter writer_;
};

}  // namespace progress
