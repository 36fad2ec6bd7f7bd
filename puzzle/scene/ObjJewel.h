#pragma once
// One board cell on screen. The board's rules live in rules::Board; an ObjJewel mirrors one
// cell's content and shadow and shows them.

#include <cstdint>

#include "engine/core/Node.h"
#include "puzzle/scene/JewelLook.h"

/// A plain object owned by the game scene for its whole life; its node is a child of the
/// scene. Starts with id 1 and shadowID −1 and shows colour 1 until the board sets it.
class ObjJewel {
public:
    ObjJewel();
    ObjJewel(const ObjJewel&) = delete;
    ObjJewel& operator=(const ObjJewel&) = delete;

    /// Builds the node and shows the look of the current id.
    void loadRes();
    /// Content colour; the look changes and the node settles to full size in 0.06 s.
    void setID(int32_t id);
    /// Shadow colour (preview and line tint); only the look changes.
    void setShadowID(int32_t shadowID);
    /// Moves the cell's centre (and node) there.
    void setXY(int32_t x, int32_t y);
    int32_t getCenterX() const { return centerX; }
    int32_t getCenterY() const { return centerY; }
    int32_t getID() const { return id; }
    int32_t getShadowID() const { return shadowID; }
    /// Explodes the cell: in its shadow colour when one is set (above 0), else its id; the cell becomes empty
    /// and an explosion effect of that colour is added to `bursts` (a node in the same space as
    /// the jewel's parent) where the cell is.
    void setDisExp(engine::Node& bursts);
    engine::Node* node() const { return look.node.get(); }

private:
    int32_t id = 1;
    int32_t shadowID = -1;
    int32_t centerX = 0;
    int32_t centerY = 0;
    JewelLook look;
};
