#pragma once
// An independent bitboard of the same fit, any-fit and completed-line tests, as fast as we know
// how to make them, used only to judge the rules' speed and to cross-check their answers.
// Bit (row × 8 + column) set = occupied.

#include <array>
#include <cstdint>

#include "data/RowColData.h"

namespace yardstick {

/// Pieces of up to this many cells are eroded exactly this many times (`cellBits` padded).
inline constexpr int32_t kFixedShifts = 9;

/// A shape compiled for every anchor at once.
struct Piece {
    /// Cells covered with the shape's (0, 0) on anchor a; 0 where it leaves the board.
    std::array<uint64_t, 64> placed{};
    /// Anchors at which every cell lies on the board.
    uint64_t valid = 0;
    /// The same anchors seen from the top-left corner of the shape's bounding box: the valid
    /// anchors' corners, corner index minus anchor index, and the cells' distances from the
    /// corner, for testing every anchor at once.
    uint64_t corners = 0;
    int32_t cornerOffset = 0;
    std::array<uint8_t, 64> cellBits{};
    int32_t cellCount = 0;
};

Piece compile(const std::vector<RowColData>& cells);

/// Fit of the piece with its (0, 0) on anchor a (0 … 63).
inline bool fits(uint64_t occupied, const Piece& piece, int32_t a) {
    return (piece.valid >> a & 1) != 0 && (piece.placed[static_cast<std::size_t>(a)] & occupied) == 0;
}

/// Every anchor at which the piece fits.
uint64_t fitSet(uint64_t occupied, const Piece& piece);

/// Whether any of the pieces fits anywhere, stopping at the first that does.
bool anyFits(uint64_t occupied, const Piece* const* pieces, int32_t count);

/// Places counted per piece, up to two, in row-major order, with the last one counted.
struct Count {
    int32_t places = 0;
    int32_t lastAnchor = 0;
};
Count countUpToTwo(uint64_t occupied, const Piece& piece);

/// Places the piece on anchor a and returns the completed lines: bit r row r, bit 8 + c column c.
uint16_t placeAndFindLines(uint64_t& occupied, const Piece& piece, int32_t a);

}  // namespace yardstick
