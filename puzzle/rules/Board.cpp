#include "puzzle/rules/Board.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace rules {

void Board::shadeLines(uint16_t lines, int32_t shadowID) {
    const auto shadow = static_cast<int8_t>(shadowID);
    const uint64_t shaded = lineCells(lines);
    shadowed_ = shadow != kEmptyColor ? shadowed_ | shaded : shadowed_ & ~shaded;
    // Line by line, eight cells each, a crossing written twice: a drop completes one or two lines,
    // a count the processor guesses well, where a loop over the cells would end at 8 to 16.
    for (uint32_t bits = lines; bits != 0; bits &= bits - 1) {
        const auto line = static_cast<std::size_t>(std::countr_zero(bits));
        const bool row = line < kBoardRows;
        Cell* const first = cells.cells_.data() + (row ? line * kBoardCols : line - kBoardRows);
        const std::size_t step = row ? 1 : kBoardCols;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < kBoardCols; ++k) {
            first[k * step].shadowID = shadow;
        }
    }
}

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
        if (cellUnder(anchor, cell, p)) {
            board.setShadow(p, colorId);
        }
    }
}

void clearColorShadow(Board& board) {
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
    LineScan scan;
    if (smallAndOnBoard(shape, anchor)) {
        // Every cell is on the board: the lines from the piece's mask, then each cell in
        // catalogue order looked up on them, a fixed nine times without a branch.
        const ShapeMask& mask = shape.mask();
        const int32_t corner = cellIndex(anchor) + mask.cornerOffset;
        scan.lineBits = full & linesThrough(mask.cells << corner);
        const uint64_t onLines = lineCells(scan.lineBits) >> corner;
        uint64_t lit = 0;
#pragma GCC unroll 9
        for (std::size_t u = 0; u < mask.orderBits.size(); ++u) {
            lit |= (onLines >> mask.orderBits[u] & 1) << u;
        }
        scan.litBits = lit & ((uint64_t{1} << mask.orderCount) - 1);
    } else {
        for (std::size_t u = 0; u < shape.size(); ++u) {
            CellPos p;
            if (!cellUnder(anchor, shape[u], p)) {
                continue;
            }
            const auto rowLine = static_cast<uint32_t>(p.row);
            const auto colLine = static_cast<uint32_t>(kBoardRows + p.col);
            const uint32_t hits = (full >> rowLine & 1u) << rowLine | (full >> colLine & 1u) << colLine;
            if (hits != 0 && u < 64) {
                scan.litBits |= uint64_t{1} << u;
            }
            scan.lineBits |= static_cast<uint16_t>(hits);
        }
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
