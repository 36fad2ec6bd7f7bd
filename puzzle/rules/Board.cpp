#include "puzzle/rules/Board.h"

#include <bit>

namespace rules {

void Board::shadeLines(uint16_t lines, int32_t shadowID) {
    const auto shadow = static_cast<int8_t>(shadowID);
    uint64_t shaded = 0;
    for (int32_t r = 0; r < kBoardRows; ++r) {
        if ((lines >> r & 1u) == 0) continue;
        for (int32_t c = 0; c < kBoardCols; ++c) cells.cells_[static_cast<std::size_t>(r * kBoardCols + c)].shadowID = shadow;
        shaded |= uint64_t{0xFF} << (r * kBoardCols);
    }
    for (int32_t c = 0; c < kBoardCols; ++c) {
        if ((lines >> (kBoardRows + c) & 1u) == 0) continue;
        for (int32_t r = 0; r < kBoardRows; ++r) cells.cells_[static_cast<std::size_t>(r * kBoardCols + c)].shadowID = shadow;
        shaded |= uint64_t{0x0101010101010101} << c;
    }
    shadowed_ = shadow != kEmptyColor ? shadowed_ | shaded : shadowed_ & ~shaded;
}

Board boardFromColors(const std::array<int32_t, kBoardCells>& colors) {
    Board board;
    for (int32_t i = 0; i < kBoardCells; ++i) {
        board.setId(cellAt(i), colors[static_cast<std::size_t>(i)]);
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
    if (onBoard(anchor.row, anchor.col)) {
        const ShapeMask& mask = shape.mask();
        const int32_t a = cellIndex(anchor);
        // A valid anchor puts the bounding box's corner on the board, so the shift is ≥ 0.
        return (mask.anchors >> a & 1) != 0 && ((mask.cells << (a + mask.cornerOffset)) & board.occupied()) == 0;
    }
    // An anchor off the board may still put every cell of an odd shape on it.
    CellPos p;
    for (const RowColData& cell : shape) {
        if (!cellUnder(anchor, cell, p) || board.at(p).id != kEmptyColor) {
            return false;
        }
    }
    return true;
}

uint64_t fitAnchors(const Board& board, const Shape& shape) {
    return fitAnchors(board.occupied(), shape);
}

uint64_t fitAnchors(uint64_t occupied, const Shape& shape) {
    const ShapeMask& mask = shape.mask();
    if (mask.anchors == 0) {
        return 0;
    }
    // Corners whose box would cover a jewel: each cell of the shape blocks the corners that
    // lie its distance from a jewel.
    uint64_t blocked = 0;
    for (int32_t k = 0; k < mask.cellCount; ++k) {
        blocked |= occupied >> mask.cellBits[static_cast<std::size_t>(k)];
        if ((mask.corners & ~blocked) == 0) {
            return 0;
        }
    }
    const uint64_t corners = mask.corners & ~blocked;
    const int32_t offset = mask.cornerOffset;
    return (offset >= 0 ? corners >> offset : corners << -offset) & mask.anchors;
}

bool canFillToBlank(const Board& board, const ShapeCatalogue& catalogue, int32_t pieceId, CellPos anchor) {
    const Shape* shape = shapeFor(catalogue, pieceId);
    return shape != nullptr && canFill(board, *shape, anchor);
}

void setModeToMap(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    const ShapeMask& mask = shape.mask();
    if (onBoard(anchor.row, anchor.col) && (mask.anchors >> cellIndex(anchor) & 1) != 0) {
        // Every cell lands on the board: write them all at once.
        board.setIds(mask.cells << (cellIndex(anchor) + mask.cornerOffset), colorId);
        return;
    }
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

LineScan checkDisLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record) {
    LineScan scan;
    // The shadows this test adds land only on complete lines, so the lines found first stay true.
    const uint16_t full = board.fullLines();
    if (full == 0) {
        return scan;
    }
    for (std::size_t u = 0; u < shape.size(); ++u) {
        CellPos p;
        if (!cellUnder(anchor, shape[u], p)) {
            continue;
        }
        const uint64_t litBit = u < 64 ? uint64_t{1} << u : 0;
        const auto rowLine = static_cast<std::size_t>(p.row);
        const auto colLine = static_cast<std::size_t>(kBoardRows + p.col);
        if ((full >> rowLine & 1u) != 0) {
            scan.litBits |= litBit;
            scan.lineBits |= static_cast<uint16_t>(1u << rowLine);
            if (record != nullptr) {
                record->push_back(kLineOrders[rowLine][static_cast<std::size_t>(p.col)]);
            }
        }
        if ((full >> colLine & 1u) != 0) {
            scan.litBits |= litBit;
            scan.lineBits |= static_cast<uint16_t>(1u << colLine);
            if (record != nullptr) {
                record->push_back(kLineOrders[colLine][static_cast<std::size_t>(p.row)]);
            }
        }
    }
    scan.any = scan.lineBits != 0;
    board.shadeLines(scan.lineBits, colorId);
    return scan;
}

}  // namespace rules
