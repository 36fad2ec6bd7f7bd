#pragma once
// Where a finger goes to drag an offered piece onto the board: the path the keyboard player
// and the autoplay player take, the same a real finger would.

#include <cstdint>

#include "engine/core/Geometry.h"
#include "puzzle/rules/Board.h"

class LayerMain;

/// Where a finger takes slot `slot`'s piece: the slot's position.
engine::Vec2 dragStartPoint(int32_t slot);

/// Where that finger must be for the lifted piece's cell (0, 0) to stand over `anchor`.
engine::Vec2 dragPointOver(const LayerMain& game, int32_t slot, rules::CellPos anchor);
