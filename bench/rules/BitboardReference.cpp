#include "BitboardReference.h"

#include <algorithm>

namespace bitref {

Piece pieceOf(const rules::Shape& shape) {
    Piece p;
    for (const RowColData& c : shape) {
        p.minRow = std::min(p.minRow, c.row);
        p.maxRow = std::max(p.maxRow, c.row);
        p.minCol = std::min(p.minCol, c.col);
        p.maxCol = std::max(p.maxCol, c.col);
    }
    for (const RowColData& c : shape) {
        p.mask |= uint64_t{1} << ((c.row - p.minRow) * 8 + (c.col - p.minCol));
    }
    return p;
}

uint64_t occupancy(const rules::Board& board) {
    uint64_t occupied = 0;
    for (int32_t i = 0; i < rules::kBoardCells; ++i) {
        if (board.cells[static_cast<size_t>(i)].id != 0) occupied |= uint64_t{1} << i;
    }
    return occupied;
}

bool fits(uint64_t occupied, const Piece& piece, int32_t row, int32_t col) {
    const int32_t top = row + piece.minRow;
    const int32_t left = col + piece.minCol;
    if (top < 0 || left < 0 || row + piece.maxRow > 7 || col + piece.maxCol > 7) return false;
    return ((piece.mask << (top * 8 + left)) & occupied) == 0;
}

int32_t anyFitTotal(uint64_t occupied, const Piece* pieces, int32_t count) {
    int32_t counts[3] = {0, 0, 0};
    int32_t total = 0;
    uint64_t empty = ~occupied;
    while (empty != 0) {
        const int32_t i = __builtin_ctzll(empty);
        empty &= empty - 1;
        for (int32_t k = 0; k < count; ++k) {
            if (counts[k] < 2 && fits(occupied, pieces[k], i / 8, i % 8)) {
                ++counts[k];
                ++total;
            }
        }
    }
    return total;
}

uint16_t placeAndFindLines(uint64_t& occupied, const Piece& piece, int32_t row, int32_t col) {
    occupied |= piece.mask << ((row + piece.minRow) * 8 + (col + piece.minCol));
    constexpr uint64_t kColumn = 0x0101010101010101ull;
    uint16_t lines = 0;
    for (int32_t r = 0; r < 8; ++r) {
        if (((occupied >> (r * 8)) & 0xFF) == 0xFF) lines |= static_cast<uint16_t>(1u << r);
    }
    for (int32_t c = 0; c < 8; ++c) {
        if ((occupied & (kColumn << c)) == (kColumn << c)) lines |= static_cast<uint16_t>(1u << (8 + c));
    }
    return lines;
}

}  // namespace bitref
