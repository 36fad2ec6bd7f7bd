#pragma once
// One offered piece on screen: a node with one jewel per cell of its catalogue shape.

#include <cstdint>
#include <vector>

#include "engine/core/Node.h"
#include "puzzle/scene/JewelLook.h"

/// Cell (dr, dc) of the shape stands at (dc × 80, −dr × 80) from the node's origin, so the
/// origin is the centre of cell (0, 0). A new piece grows from scale 0 to 0.5 in 0.1 s.
class ObjMode : public engine::Node {
public:
    /// Colour base of the running game, drawn as rand(6) at set-up and on every restart.
    static int32_t COLOR_BASE;
    /// Action tag of the new piece's grow animation.
    static constexpr int kGrowActionTag = 817;

    /// A piece of the catalogue id, coloured (COLOR_BASE + id) mod 6 + 1; null for an id the
    /// catalogue lacks.
    static engine::RefPtr<ObjMode> create(int32_t modeId);
    /// The same in a given colour (10 is the hint ghost).
    static engine::RefPtr<ObjMode> create(int32_t modeId, int32_t colorId);
    bool init(int32_t modeId);
    bool init(int32_t modeId, int32_t colorId);

    /// Opacity 255 on every jewel (fits somewhere) or 100 (fits nowhere).
    void setJewelsBright(bool bright);
    /// Scale of every jewel node; the piece's own scale stays.
    void setJewelsScale(float scale);
    /// Scale of jewel k (a lit cell of the drag preview grows to 1.0).
    void setJewelScale(size_t k, float scale);

    int32_t getModeId() const { return modeId; }
    int32_t getColorId() const { return colorId; }
    size_t jewelCount() const { return jewels.size(); }
    engine::Node* jewelNode(size_t k) const { return jewels[k].node.get(); }

private:
    int32_t modeId = 0;
    int32_t colorId = 1;
    std::vector<JewelLook> jewels;
};
