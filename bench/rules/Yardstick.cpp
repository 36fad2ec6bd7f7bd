#include "Yardstick.h"

#include <bit>

namespace yardstick {
namespace {

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

}  // namespace

Piece compile(const std::vector<RowColData>& cells) {
    Piece piece;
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
    if (piece.valid == 0 || cells.empty()) {
        piece.corners = piece.valid;
        return piece;
    }
    // The box's corner for the first valid anchor is the lowest cell it covers on each axis.
    const int32_t a = std::countr_zero(piece.valid);
    const uint64_t placed = piece.placed[static_cast<std::size_t>(a)];
    uint64_t rowsUsed = 0, colsUsed = 0;
    for (uint64_t bits = placed; bits != 0; bits &= bits - 1) {
        rowsUsed |= uint64_t{1} << (std::countr_zero(bits) / 8);
        colsUsed |= uint64_t{1} << (std::countr_zero(bits) % 8);
    }
    const int32_t top = std::countr_zero(rowsUsed), left = std::countr_zero(colsUsed);
    piece.cornerOffset = top * 8 + left - a;
    for (uint64_t bits = placed >> (top * 8 + left); bits != 0; bits &= bits - 1)
        piece.cellBits[static_cast<std::size_t>(piece.cellCount++)] = static_cast<uint8_t>(std::countr_zero(bits));
    // Small pieces are eroded a fixed number of times: repeating a shift changes nothing, and
    // a loop whose length varies from piece to piece costs a mispredicted exit.
    for (int32_t k = piece.cellCount; k < kFixedShifts; ++k)
        piece.cellBits[static_cast<std::size_t>(k)] = piece.cellBits[0];
    // The corners of the valid anchors only: a shape need not hold (0, 0), and then a box on
    // the board may still put the anchor off it.
    piece.corners = piece.cornerOffset >= 0 ? piece.valid << piece.cornerOffset : piece.valid >> -piece.cornerOffset;
    return piece;
}

namespace {

// The box corners at which the piece fits (corner index = anchor index + cornerOffset).
inline uint64_t fitCorners(uint64_t occupied, const Piece& piece) {
    if (piece.cellCount > 0 && piece.cellCount <= kFixedShifts) {
        // Written out, in a tree: a loop of nine is not unrolled and its exit is mispredicted.
        static_assert(kFixedShifts == 9, "nine shifts");
        const auto& d = piece.cellBits;
        const uint64_t blocked = ((occupied >> d[0] | occupied >> d[1]) | (occupied >> d[2] | occupied >> d[3])) |
                                 ((occupied >> d[4] | occupied >> d[5]) | (occupied >> d[6] | occupied >> d[7])) |
                                 occupied >> d[8];
        return piece.corners & ~blocked;
    }
    uint64_t blocked = 0;
    for (int32_t k = 0; k < piece.cellCount; ++k) {
        blocked |= occupied >> piece.cellBits[static_cast<std::size_t>(k)];
        if ((piece.corners & ~blocked) == 0) return 0;
    }
    return piece.corners & ~blocked;
}

}  // namespace

uint64_t fitSet(uint64_t occupied, const Piece& piece) {
    // Both shifts, one of them by 0: the offset's sign differs from piece to piece.
    const int32_t s = piece.cornerOffset;
    const int32_t right = s > 0 ? s : 0;
    return fitCorners(occupied, piece) >> right << (right - s);
}

bool anyFits(uint64_t occupied, const Piece* const* pieces, int32_t count) {
    // A fitting corner is a fitting anchor: no shift back needed.
    for (int32_t k = 0; k < count; ++k) {
        if (fitCorners(occupied, *pieces[k]) != 0) return true;
    }
    return false;
}

Count countUpToTwo(uint64_t occupied, const Piece& piece) {
    // Counted in corners (the same order as anchors), without a branch on the count.
    uint64_t fits = fitCorners(occupied, piece);
    const uint64_t rest = fits & (fits - 1);
    const uint64_t last = rest != 0 ? rest : fits;
    Count count;
    count.places = (fits != 0 ? 1 : 0) + (rest != 0 ? 1 : 0);
    count.lastAnchor = last != 0 ? std::countr_zero(last) - piece.cornerOffset : 0;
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
