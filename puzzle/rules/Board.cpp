#include "puzzle/rules/Board.h"

#include <bit>

namespace rules {

Board boardFromColors(const std::array<int32_t, kBoardCells>& colors) {
    Board board;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        board.cells[i].id = static_cast<int8_t>(colors[i]);
    }
    return board;
}

const Shape* shapeFor(const ShapeCatalogue& catalogue, int32_t pieceId) {
    if (pieceId < 0 || static_cast<std::size_t>(pieceId) >= catalogue.size()) {
        return nullptr;
    }
    return &catalogue[static_cast<std::size_t>(pieceId)];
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

bool canFill(const Board& board, const Shape& shape, CellPos anchor) {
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

void setModeToMap(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    CellPos p;
    for (const RowColData& cell : shape) {
        if (!cellUnder(anchor, cell, p)) {
            return;
        }
        board.at(p).id = static_cast<int8_t>(colorId);
    }
}

void setColorShadow(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    CellPos p;
    for (const RowColData& cell : shape) {
        if (cellUnder(anchor, cell, p)) {
            board.at(p).shadowID = static_cast<int8_t>(colorId);
        }
    }
}

void clearColorShadow(Board& board) {
    for (Cell& cell : board.cells) {
        if (cell.shadowID != kEmptyColor) {
            cell.shadowID = cell.id;
        }
    }
}

int32_t LineScan::lineCount() const {
    return std::popcount(lineBits);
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

// Row `row` in explosion order outwards from column `centre`.
DisLine rowLine(int32_t row, int32_t centre) {
    DisLine line;
    for (std::size_t k = 0; k < kBoardCols; ++k) {
        line.cells[k] =
            static_cast<int8_t>(row * kBoardCols + kOutwardOrders[static_cast<std::size_t>(centre)][k]);
    }
    return line;
}

// Column `col` in explosion order outwards from row `centre`.
DisLine colLine(int32_t col, int32_t centre) {
    DisLine line;
    for (std::size_t k = 0; k < kBoardRows; ++k) {
        line.cells[k] =
            static_cast<int8_t>(kOutwardOrders[static_cast<std::size_t>(centre)][k] * kBoardCols + col);
    }
    return line;
}

// Completeness of each row and column, tested on first use. Shadows that the line test adds
// land only on complete lines, whose cells are filled already, so a cached answer stays true.
class LineCache {
public:
    explicit LineCache(const Board& board) : board_(board) {}
    bool rowFull(int32_t row) {
        return full(row, [this, row](int32_t c) { return board_.at({row, c}).filled(); });
    }
    bool colFull(int32_t col) {
        return full(kBoardRows + col, [this, col](int32_t r) { return board_.at({r, col}).filled(); });
    }

private:
    template <typename Filled>
    bool full(int32_t line, Filled filled) {
        const uint32_t bit = 1u << line;
        if ((tested_ & bit) == 0) {
            tested_ |= bit;
            bool all = true;
            for (int32_t k = 0; k < kBoardCols && all; ++k) all = filled(k);
            full_ |= all ? bit : 0;
        }
        return (full_ & bit) != 0;
    }

    const Board& board_;
    uint32_t tested_ = 0;
    uint32_t full_ = 0;
};

}  // namespace

LineScan checkDisLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record) {
    LineScan scan;
    LineCache lines(board);
    for (std::size_t u = 0; u < shape.size(); ++u) {
        CellPos p;
        if (!cellUnder(anchor, shape[u], p)) {
            continue;
        }
        const int32_t row = p.row;
        const int32_t col = p.col;
        const uint64_t litBit = u < 64 ? uint64_t{1} << u : 0;
        if (lines.rowFull(row)) {
            scan.litBits |= litBit;
            for (int32_t c = 0; c < kBoardCols; ++c) {
                board.at({row, c}).shadowID = static_cast<int8_t>(colorId);
            }
            scan.lineBits |= static_cast<uint16_t>(1u << row);
            if (record != nullptr) {
                record->push_back(rowLine(row, col));
            }
            scan.any = true;
        }
        if (lines.colFull(col)) {
            scan.litBits |= litBit;
            for (int32_t r = 0; r < kBoardRows; ++r) {
                board.at({r, col}).shadowID = static_cast<int8_t>(colorId);
            }
            scan.lineBits |= static_cast<uint16_t>(1u << (kBoardRows + col));
            if (record != nullptr) {
                record->push_back(colLine(col, row));
            }
            scan.any = true;
        }
    }
    return scan;
}

}  // namespace rules
