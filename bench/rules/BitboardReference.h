#pragma once
// A 64-bit bitboard version of the fit, any-fit and completed-line tests, used only as a speed
// reference for the rules: bit (row × 8 + column) set = occupied.

#include <cstdint>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/Offer.h"

namespace bitref {

/// A shape as a mask anchored at its bounding box's top-left, with the box's extent.
struct Piece {
    uint64_t mask = 0;
    int32_t minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
};

Piece pieceOf(const rules::Shape& shape);
uint64_t occupancy(const rules::Board& board);

/// Fit of the piece with its (0, 0) on (row, col).
bool fits(uint64_t occupied, const Piece& piece, int32_t row, int32_t col);

/// Total of the end-of-game check (each piece counted up to 2), same scan order as the rules.
int32_t anyFitTotal(uint64_t occupied, const Piece* pieces, int32_t count);

/// Places the piece and returns the completed-line bits (rows 0 … 7, columns at 8 … 15).
uint16_t placeAndFindLines(uint64_t& occupied, const Piece& piece, int32_t row, int32_t col);

}  // namespace bitref
