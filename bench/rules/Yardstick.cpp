#include "Yardstick.h"

#include <bit>

namespace yardstick {
namespace {

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Anchors whose probe cell is empty: the candidates worth the full test.
uint64_t candidates(uint64_t occupied, const Piece& piece) {
    const uint64_t empty = ~occupied;
    const int32_t p = piece.probe;
    return piece.valid & (p >= 0 ? empty >> p : empty << -p);
}

}  // namespace

Piece compile(const std::vector<RowColData>& cells) {
    Piece piece;
    if (!cells.empty()) piece.probe = cells[0].row * 8 + cells[0].col;
    for (int32_t a = 0; a < 64; ++a) {
        uint64_t mask = 0;
        bool onBoard = true;
        for (const RowColData& c : cells) {
            const int64_t row = int64_t{a / 8} + c.row;
            const int64_t col = int64_t{a % 8} + c.col;
            if (row < 0 || row > 7 || col < 0 || col > 7) {
                onBoard = false;
                break;
            }
            mask |= uint64_t{1} << (row * 8 + col);
        }
        if (onBoard) {
            piece.placed[static_cast<std::size_t>(a)] = mask;
            piece.valid |= uint64_t{1} << a;
        }
    }
    if (piece.valid == 0) piece.probe = 0;
    return piece;
}

bool anyFits(uint64_t occupied, const Piece* const* pieces, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const Piece& piece = *pieces[k];
        for (uint64_t c = candidates(occupied, piece); c != 0; c &= c - 1) {
            if ((piece.placed[static_cast<std::size_t>(std::countr_zero(c))] & occupied) == 0) return true;
        }
    }
    return false;
}

Count countUpToTwo(uint64_t occupied, const Piece& piece) {
    Count count;
    for (uint64_t c = candidates(occupied, piece); c != 0; c &= c - 1) {
        const int32_t a = std::countr_zero(c);
        if ((piece.placed[static_cast<std::size_t>(a)] & occupied) == 0) {
            count.lastAnchor = a;
            if (++count.places == 2) break;
        }
    }
    return count;
}

uint16_t placeAndFindLines(uint64_t& occupied, const Piece& piece, int32_t a) {
    occupied |= piece.placed[static_cast<std::size_t>(a)];
    // Row bytes: the high bit of each byte of `full` is set exactly where the row's byte is 0xFF.
    const uint64_t holes = ~occupied;
    const uint64_t full = ~(((holes & ~kHighBits) + ~kHighBits) | holes | ~kHighBits);
    const uint64_t rows = (((full >> 7) & kLowBits) * 0x0102040810204080ull) >> 56;
    // Columns: fold the eight rows onto one.
    uint64_t cols = occupied & (occupied >> 32);
    cols &= cols >> 16;
    cols &= cols >> 8;
    return static_cast<uint16_t>(rows | (cols & 0xFF) << 8);
}

}  // namespace yardstick
