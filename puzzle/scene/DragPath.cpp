/*
 * Works out the touch points that drag a slot's piece to a chosen board cell.
 */
#include "puzzle/scene/DragPath.h"

#include "puzzle/scene/LayerMain.h"

namespace {

engine::Vec2 toVec(rules::Point p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

engine::Vec2 dragStartPoint(int32_t slot) {
    return toVec(LayerMain::MODE_XY[static_cast<std::size_t>(slot)]);
}

engine::Vec2 dragPointOver(const LayerMain& game, int32_t slot, rules::CellPos anchor) {
    const engine::Vec2 start = dragStartPoint(slot);
    // The start cancels out: the result is the cell's centre less kLiftHeight in y, whichever slot
    // is used.
    const engine::Vec2 lifted{start.x, start.y + LayerMain::kLiftHeight};
    // The finger carries the piece by its own movement.
    return start + (toVec(rules::cellCenter(game.geometry(), anchor)) - lifted);
}
