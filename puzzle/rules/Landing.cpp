/*
 * Maps a dragged piece's point to a board cell and tests whether its shape fits there, while
 * holding real drops to the tutorial's fixed anchors. The point passes through hitCell, then the
 * anchor rule, then canFill. The caller owns teachIndex, which selects both the tutorial board and
 * the anchor, so the two switches must stay in step.
 */
#include "puzzle/rules/Landing.h"

namespace rules {

// clang-format off
const std::array<int32_t, kBoardCells> TeachMap1{
    0, 0, 1, 1, 1, 0, 0, 0,
    0, 0, 2, 2, 2, 0, 0, 0,
    0, 0, 2, 2, 2, 0, 0, 0,
    0, 0, 2, 2, 2, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 3, 3, 3, 0, 0, 0,
    0, 0, 3, 3, 4, 0, 0, 0,
    0, 0, 4, 4, 4, 0, 0, 0,
};
// Rows 2 to 4 each lack only column 4, and the top cell of that gap is the anchor tutorialAnchor
// gives for index 1.
const std::array<int32_t, kBoardCells> TeachMap2{
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 2, 2, 0, 2, 2, 2,
    1, 1, 4, 4, 0, 4, 3, 3,
    1, 1, 4, 5, 0, 5, 4, 4,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};
const std::array<int32_t, kBoardCells> TeachMap3{
    0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 3, 3, 0, 0, 0,
    1, 1, 3, 0, 0, 3, 1, 1,
    1, 1, 3, 0, 0, 3, 1, 1,
    0, 0, 0, 3, 3, 0, 0, 0,
    0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 0, 1, 1, 0, 0, 0,
};
// clang-format on

const std::array<int32_t, kBoardCells>* teachMapFor(int32_t teachIndex) {
    switch (teachIndex) {
        case 0:
            return &TeachMap1;
        case 1:
            return &TeachMap2;
        case 2:
            return &TeachMap3;
        default:
            return nullptr;
    }
}

std::optional<CellPos> tutorialAnchor(int32_t teachIndex) {
    switch (teachIndex) {
        case 0:
            return CellPos{4, 2};
        case 1:
            return CellPos{2, 4};
        // Index 2 has a board but no fixed anchor, so checkIsIn never advances the index from
        // there.
        default:
            return std::nullopt;
    }
}

Landing checkIsIn(const Board& board, const BoardGeometry& geometry, const Shape& shape, Point piecePos,
                  bool drop, int32_t& teachIndex) {
    Landing landing;
    const std::optional<CellPos> hit = hitCell(geometry, piecePos);
    if (!hit) {
        return landing;
    }
    const std::optional<CellPos> required = drop ? tutorialAnchor(teachIndex) : std::nullopt;
    // At teachIndex 0, a drop on (4, 3) returns the default Landing: no fit, anchor (0, 0).
    if (required && *required != *hit) {
        return landing;
    }
    landing.anchor = *hit;
    landing.fits = canFill(board, shape, *hit);
    // The tutorial only moves on when its drop really lands.
    if (required && landing.fits) {
        ++teachIndex;
    }
    return landing;
}

}  // namespace rules
