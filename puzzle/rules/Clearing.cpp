/*
 * Empties completed lines tick by tick. A sequence holds entries of cell references, either
 * written out or pending as piece cells plus line bits, which written() expands on first use.
 * updateEngine consumes one further position of each entry per tick and reports what exploded,
 * while finishClearing empties the remaining cells at once. A consumed reference becomes −1, so
 * later ticks pass over it.
 */
#include "puzzle/rules/Clearing.h"

#include <algorithm>
#include <utility>

namespace rules {

void ClearingSequence::start(DisLines lines) {
    lines_ = std::move(lines);
    pendingCount_ = 0;
    clearing = true;
    tickCount = 0;
}

DisLines& ClearingSequence::written() {
    if (pendingCount_ != 0) {
        std::array<int8_t, ShapeMask::kPaddedCells> cells{};
        for (std::size_t u = 0; u < pendingCount_; ++u) {
            cells[u] = static_cast<int8_t>(pendingCorner_ + pendingOrder_[u]);
        }
        appendDisLines(std::span<const int8_t>(cells.data(), pendingCount_), pendingLines_, lines_);
        // finishClearing has already emptied these cells: the entries keep their number but refer
        // to nothing, so later ticks explode nothing through them.
        if (pendingSpent_) {
            std::fill(lines_.begin(), lines_.end(), DisLine{});
        }
        pendingCount_ = 0;
    }
    return lines_;
}

int32_t tickLimit(int32_t teachIndex) {
    return teachIndex < 3 ? 2 * kBoardCols : kBoardCols;
}

TickEvents updateEngine(ClearingSequence& sequence, Board& board, int32_t teachIndex) {
    TickEvents events;
    if (!sequence.clearing) {
        return events;
    }
    // With a limit of 8, ticks 0 to 7 consume the positions, tick 8 finds none left and tick 9
    // ends the sequence.
    if (sequence.tickCount > tickLimit(teachIndex)) {
        sequence.clearing = false;
        events.finished = true;
    }
    const int32_t last = std::min(sequence.tickCount, kBoardCols - 1);
    for (DisLine& line : sequence.written()) {
        for (int32_t p = 0; p <= last; ++p) {
            int8_t& ref = line.cells[static_cast<std::size_t>(p)];
            if (ref < 0) {
                continue;
            }
            const CellPos at = cellAt(ref);
            const Cell cell = board.at(at);
            // Entries can share a cell, as where a row and a column cross: the first explodes it,
            // the others find it empty and just drop their reference.
            if (cell.id != kEmptyColor) {
                events.exploded.push_back({at, cell.shadowID != kEmptyColor ? cell.shadowID : cell.id});
                board.clearCell(at);
            }
            ref = -1;
            sequence.clearing = true;
        }
    }
    if (sequence.tickCount < kSoundedTicks) {
        events.soundIndex = sequence.tickCount + 1;
    }
    ++sequence.tickCount;
    return events;
}

void finishClearing(ClearingSequence& sequence, Board& board) {
    if (!sequence.clearing) {
        return;
    }
    // Every referenced cell that holds a jewel ends empty, whatever the order of the ticks.
    if (sequence.pendingCount_ != 0) {
        // Not written yet, so no tick has run: the entries reference every cell of the lines.
        if (!sequence.pendingSpent_) {
            // Limited to jewels because clearCells would also wipe the shadow of an empty cell,
            // which the ticks leave alone.
            board.clearCells(lineCells(sequence.pendingLines_) & board.occupied());
            sequence.pendingSpent_ = true;
        }
        sequence.clearing = false;
        return;
    }
    // Without branches, each entry's eight references in one go.
    uint64_t referenced = 0;
    for (DisLine& line : sequence.lines_) {
#pragma GCC unroll 8
        for (int8_t& ref : line.cells) {
            const auto cell = static_cast<uint8_t>(ref);
            // A reference of −1 becomes 255, fails the range test and adds no bit; the mask keeps
            // the shift below 64.
            referenced |= uint64_t{cell < kBoardCells} << (cell & (kBoardCells - 1));
        }
        line = DisLine{};
    }
    board.clearCells(referenced & board.occupied());
    sequence.clearing = false;
}

// Covers rows 3 to 5 and columns 3 and 4, 34 cells in all. A cell's place in its entry is its
// column, so the ticks sweep from left to right; the last eight of the 16 entries stay empty.
DisLines centreBlastLines() {
    constexpr int32_t kMidRow = kBoardRows / 2;
    constexpr int32_t kMidCol = kBoardCols / 2;
    DisLines lines(2 * kBoardRows);
    for (int32_t r = 0; r < kBoardRows; ++r) {
        for (int32_t c = 0; c < kBoardCols; ++c) {
            const bool inRows = r >= kMidRow - 1 && r <= kMidRow + 1;
            const bool inCols = c >= kMidCol - 1 && c <= kMidCol;
            if (inRows || inCols) {
                lines[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)] =
                    static_cast<int8_t>(cellIndex({r, c}));
            }
        }
    }
    return lines;
}

std::string clearingSoundName(int32_t soundIndex) {
    return "sound/se00" + std::to_string(soundIndex) + ".ogg";
}

bool TickTimer::advance(double dt) {
    constexpr double kTolerance = 1e-6;
    accumulated_ += dt;
    if (accumulated_ + kTolerance >= kTickSeconds) {
        // Time beyond the tick is dropped, so a long step yields a single tick.
        accumulated_ = 0;
        return true;
    }
    return false;
}

}  // namespace rules
