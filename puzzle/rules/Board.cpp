/*
 * Does the board work that the header's inline paths hand on: anchors off the board, shapes too
 * large for the quick line test, preview shadows and the lists of cells to explode. One
 * bounds-checked helper turns shape cells into board cells, and writes go through Board so that
 * its occupancy words stay in step. checkDisLines calls scanCompletedLines once some line is full;
 * that finds the lines through the piece, shades them and, when asked, records entries copied from
 * order tables built at compile time.
 */
#include "puzzle/rules/Board.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace rules {

Board boardFromColors(const std::array<int32_t, kBoardCells>& colors) {
    Board board;
    for (int32_t i = 0; i < kBoardCells; ++i) {
        board.setId(cellAt(i), colors[static_cast<std::size_t>(i)]);
    }
    return board;
}

namespace {

// The board cell under shape cell `d` with the shape's (0, 0) on `anchor`; false when off the
// board. Summed in 64 bits: offsets come from a content file and may be anything.
inline bool cellUnder(CellPos anchor, const RowColData& d, CellPos& out) {
    const int64_t row = int64_t{anchor.row} + d.row;
    const int64_t col = int64_t{anchor.col} + d.col;
    if (row < 0 || col < 0 || row >= kBoardRows || col >= kBoardCols) {
        return false;
    }
    out = {static_cast<int32_t>(row), static_cast<int32_t>(col)};
    return true;
}

}  // namespace

// Only the cells must lie on the board, not the anchor: with the anchor at row −1, a shape whose
// cells all have row offset 1 can still fit on row 0.
bool canFillFromOffBoard(const Board& board, const Shape& shape, CellPos anchor) {
    CellPos p;
    for (const RowColData& cell : shape) {
        if (!cellUnder(anchor, cell, p) || board.at(p).id != kEmptyColor) {
            return false;
        }
    }
    return true;
}

bool canFillToBlank(const Board& board, const ShapeCatalogue& catalogue, int32_t pieceId, CellPos anchor) {
    const Shape* shape = shapeFor(catalogue, pieceId);
    return shape != nullptr && canFill(board, *shape, anchor);
}

void setModeToMapPartly(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    CellPos p;
    for (const RowColData& cell : shape) {
        if (!cellUnder(anchor, cell, p)) {
            return;
        }
        board.setId(p, colorId);
    }
}

void setColorShadow(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    CellPos p;
    for (const RowColData& cell : shape) {
        // Cells off the board are skipped rather than ending the loop, so the rest of the shape
        // still shows its preview.
        if (cellUnder(anchor, cell, p)) {
            board.setShadow(p, colorId);
        }
    }
}

void clearColorShadow(Board& board) {
    // Walks a copy of the shadow bits, dropping the lowest each turn. The board's own word might
    // not run out: a jewel cell gets its own id as shadow, so its bit stays set, while an empty
    // cell gets 0 and loses it.
    for (uint64_t shadows = board.shadowed(); shadows != 0; shadows &= shadows - 1) {
        const CellPos p = cellAt(std::countr_zero(shadows));
        board.setShadow(p, board.at(p).id);
    }
}

namespace {

// Explosion order along a line of 8 from each centre: centre−1, centre, centre−2, centre+1, …
// leaving out positions off the line, so each position comes once.
constexpr std::array<std::array<int8_t, kBoardCols>, kBoardCols> makeOutwardOrders() {
    std::array<std::array<int8_t, kBoardCols>, kBoardCols> orders{};
    for (int32_t centre = 0; centre < kBoardCols; ++centre) {
        std::size_t next = 0;
        for (int32_t step = 0; next < kBoardCols; ++step) {
            // Even steps go left, odd steps go right starting at the centre itself. Centre 2 gives
            // 1, 2, 0, 3, then −1, which is skipped, and later 4, 5, 6, 7.
            const int32_t pos = centre + ((step % 2 == 0) ? -(step / 2) - 1 : step / 2);
            if (pos >= 0 && pos < kBoardCols) {
                orders[static_cast<std::size_t>(centre)][next++] = static_cast<int8_t>(pos);
            }
        }
    }
    return orders;
}
constexpr auto kOutwardOrders = makeOutwardOrders();
static_assert(kBoardRows == kBoardCols, "one order table serves rows and columns");

// Every line in explosion order from every centre: rows 0 … 7, then columns 0 … 7.
constexpr std::array<std::array<DisLine, kBoardCols>, kBoardRows + kBoardCols> makeLineOrders() {
    std::array<std::array<DisLine, kBoardCols>, kBoardRows + kBoardCols> lines{};
    for (int32_t line = 0; line < kBoardRows; ++line) {
        for (std::size_t centre = 0; centre < kBoardCols; ++centre) {
            for (std::size_t k = 0; k < kBoardCols; ++k) {
                const int32_t along = kOutwardOrders[centre][k];
                lines[static_cast<std::size_t>(line)][centre].cells[k] =
                    static_cast<int8_t>(line * kBoardCols + along);
                lines[static_cast<std::size_t>(kBoardRows + line)][centre].cells[k] =
                    static_cast<int8_t>(along * kBoardCols + line);
            }
        }
    }
    return lines;
}
constexpr auto kLineOrders = makeLineOrders();

}  // namespace

void appendDisLines(std::span<const int8_t> cells, uint16_t lines, DisLines& out) {
    // A chunk of cells at a time: each (cell, line) pair is written to its next place and kept
    // by counting it, so which lines a cell hits decides nothing the processor must guess.
    constexpr std::size_t kChunk = ShapeMask::kPaddedCells;
    // Two places per cell are enough even for writes that are not kept: before the ninth cell
    // count is at most 16, so its writes reach index 17 at most.
    std::array<DisLine, 2 * kChunk> found;
    for (std::size_t first = 0; first < cells.size(); first += kChunk) {
        const std::size_t end = std::min(cells.size(), first + kChunk);
        std::size_t count = 0;
        for (std::size_t u = first; u < end; ++u) {
            const auto row = static_cast<std::size_t>(cells[u] / kBoardCols);
            const auto col = static_cast<std::size_t>(cells[u] % kBoardCols);
            found[count] = kLineOrders[row][col];
            count += lines >> row & 1u;
            found[count] = kLineOrders[kBoardRows + col][row];
            count += lines >> (kBoardRows + col) & 1u;
        }
        out.insert(out.end(), found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count));
    }
}

void appendDisLines(const Shape& shape, CellPos anchor, uint16_t lines, DisLines& out) {
    std::vector<int8_t> cells;
    cells.reserve(shape.size());
    CellPos p;
    for (const RowColData& d : shape) {
        if (cellUnder(anchor, d, p)) cells.push_back(static_cast<int8_t>(cellIndex(p)));
    }
    appendDisLines(cells, lines, out);
}

LineScan scanCompletedLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record,
                            uint16_t full) {
    if (smallAndOnBoard(shape, anchor)) {
        const LineScan scan =
            scanSmallPieceLines(board, shape.mask(), cellIndex(anchor) + shape.mask().cornerOffset, colorId, full);
        if (record != nullptr) {
            appendDisLines(shape, anchor, scan.lineBits, *record);
        }
        return scan;
    }
    LineScan scan;
    for (std::size_t u = 0; u < shape.size(); ++u) {
        CellPos p;
        if (!cellUnder(anchor, shape[u], p)) {
            continue;
        }
        const auto rowLine = static_cast<uint32_t>(p.row);
        const auto colLine = static_cast<uint32_t>(kBoardRows + p.col);
        // Keeps a line's bit only if the line is complete and passes through this cell. For cell
        // (2, 5) the candidates are bits 2 and 13; with only column 5 complete, hits is 1 << 13.
        const uint32_t hits = (full >> rowLine & 1u) << rowLine | (full >> colLine & 1u) << colLine;
        // A shift by 64 or more is undefined, so cells past the first 64 get no lit bit, though
        // their lines still count.
        if (hits != 0 && u < 64) {
            scan.litBits |= uint64_t{1} << u;
        }
        scan.lineBits |= static_cast<uint16_t>(hits);
    }
    // Each piece cell's lines are complete exactly when they are among the lines found.
    if (record != nullptr) {
        appendDisLines(shape, anchor, scan.lineBits, *record);
    }
    scan.any = scan.lineBits != 0;
    board.shadeLines(scan.lineBits, colorId);
    return scan;
}

}  // namespace rules
