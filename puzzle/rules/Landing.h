#pragma once
// The landing test of a dragged piece, with the tutorial's fixed drops, and the tutorial boards.

#include <array>
#include <cstdint>
#include <optional>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/Geometry.h"

namespace rules {

/// Tutorial progress at which play is normal (0 … 2 are the three tutorial boards).
inline constexpr int32_t kTeachDone = 3;

/// Result of a landing test: whether the piece fits and the anchor cell under its cell (0, 0)
/// ((0, 0) when the point is off the board).
struct Landing {
    bool fits = false;
    CellPos anchor{};
};

/// Landing test for a piece whose cell (0, 0) is at `piecePos`. With `drop`, the tutorial
/// rules apply: at teachIndex 0 only anchor (4, 2) and at 1 only (2, 4) are accepted, and a
/// drop that lands there and fits advances `teachIndex` by one. A drop that fails leaves
/// `teachIndex` as it was. Without `drop`, `teachIndex` is only read.
Landing checkIsIn(const Board& board, const BoardGeometry& geometry, const Shape& shape, Point piecePos,
                  bool drop, int32_t& teachIndex);

/// The required anchor of the tutorial drop at this progress (0 → (4, 2), 1 → (2, 4)), if any.
std::optional<CellPos> tutorialAnchor(int32_t teachIndex);

/// The tutorial boards as colour ids, row-major: the player drops piece 3 on (4, 2) of the
/// first, piece 4 on (2, 4) of the second and piece 17 anywhere on the third.
extern const std::array<int32_t, kBoardCells> TeachMap1;
extern const std::array<int32_t, kBoardCells> TeachMap2;
extern const std::array<int32_t, kBoardCells> TeachMap3;

/// The tutorial board for progress 0 … 2, or nullptr once the tutorial is done.
const std::array<int32_t, kBoardCells>* teachMapFor(int32_t teachIndex);

}  // namespace rules
