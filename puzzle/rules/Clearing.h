#pragma once
// The clearing sequence as a tick model: which cells explode at each 0.06 s tick, the rising
// sound series and the end of clearing; the revive's centre blast; the tick timer.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/rules/Board.h"

namespace rules {

struct TickEvents;

/// Length of one clearing tick in seconds.
inline constexpr double kTickSeconds = 0.06;
/// Ticks that play a sound of the rising series (se001 … se008).
inline constexpr int32_t kSoundedTicks = 8;

/// State of a running clearing sequence.
struct ClearingSequence {
    bool clearing = false;
    int32_t tickCount = 0;

    /// Starts clearing the given lines from tick 0.
    void start(DisLines lines);
    /// Starts clearing, from tick 0, the completed `lines` (bits as in `fullLines`) of a piece
    /// dropped with its (0, 0) on `anchor`: one entry per (piece cell, line) pair, as
    /// `checkDisLines` records them.
    void startDrop(const Shape& shape, CellPos anchor, uint16_t lines);
    /// The same for a piece that `smallAndOnBoard` accepts, with its box's corner on `corner`,
    /// its entries written only when first read.
    void startSmallPieceDrop(const ShapeMask& mask, int32_t corner, uint16_t lines);
    /// Forgets every entry; the clearing flag and tick stay.
    void clearLines() {
        lines_.clear();
        pendingCount_ = 0;
    }
    /// The entries, in explosion order.
    const DisLines& lines() { return written(); }

private:
    friend TickEvents updateEngine(ClearingSequence& sequence, Board& board, int32_t teachIndex);
    friend void finishClearing(ClearingSequence& sequence, Board& board);

    // A drop's entries are written out when first read: the rules-only game never reads them
    // (finishing needs only the lines' cells), and the scene reads them at the next tick.
    DisLines& written();

    DisLines lines_;
    // The entries not yet written: the piece's cells in catalogue order (their places from the
    // box's corner, as the shape's mask lists them, and the corner) and the lines.
    std::array<uint8_t, ShapeMask::kPaddedCells> pendingOrder_{};
    int8_t pendingCorner_ = 0;
    uint8_t pendingCount_ = 0;
    uint16_t pendingLines_ = 0;
    // Finished before written: every entry is written with all its references spent.
    bool pendingSpent_ = false;
};

// Inline: a drop that completes a line starts the clearing, and is otherwise a few word operations.
inline void ClearingSequence::startSmallPieceDrop(const ShapeMask& mask, int32_t corner, uint16_t lines) {
    lines_.clear();
    // Copied as they stand: the cells are added up only if the entries are ever read.
    pendingOrder_ = mask.orderBits;
    pendingCorner_ = static_cast<int8_t>(corner);
    pendingCount_ = static_cast<uint8_t>(mask.orderCount);
    pendingLines_ = lines;
    pendingSpent_ = false;
    clearing = true;
    tickCount = 0;
}

inline void ClearingSequence::startDrop(const Shape& shape, CellPos anchor, uint16_t lines) {
    clearLines();
    appendDisLines(shape, anchor, lines, lines_);
    clearing = true;
    tickCount = 0;
}

/// One cell cleared in a tick, with the colour it explodes in (its shadow, else its id).
struct Explosion {
    CellPos cell;
    int32_t color = 0;
    bool operator==(const Explosion&) const = default;
};

/// What one tick did.
struct TickEvents {
    std::vector<Explosion> exploded;
    int32_t soundIndex = 0;  ///< 1 … 8: play "sound/se00N.ogg"; 0: no sound
    bool finished = false;   ///< clearing ended at this tick: run the tutorial step and game-over check
};

/// The tick limit: 8, or 16 while the tutorial runs (teachIndex < 3).
int32_t tickLimit(int32_t teachIndex);

/// One clearing tick (nothing while not clearing). Explodes the position equal to the tick
/// count in every entry (a cell already empty only drops its reference), plays the sound for
/// ticks 0 … 7 and ends once the tick count exceeds the limit.
TickEvents updateEngine(ClearingSequence& sequence, Board& board, int32_t teachIndex);

/// Runs a clearing sequence to its end at once, leaving the board as the ticks would, without
/// their events (the rules-only game).
void finishClearing(ClearingSequence& sequence, Board& board);

/// The revive's blast: entry r holds, at position c, cell (r, c) for every cell of rows 3 … 5
/// and columns 3 … 4, so the rows sweep left to right while the columns go at ticks 3 and 4.
DisLines centreBlastLines();

/// "sound/se00N.ogg" for N = 1 … 8.
std::string clearingSoundName(int32_t soundIndex);

/// Accumulates frame time and says when a tick is due. The sum is kept in double and compared
/// with a small tolerance, so frames that add up to 0.06 s on paper (3 × 0.02) make a tick.
class TickTimer {
public:
    /// Adds dt; true (and the sum restarts at 0, the excess dropped) when a tick is due.
    bool advance(double dt);
    void reset() { accumulated_ = 0; }

private:
    double accumulated_ = 0;
};

}  // namespace rules
