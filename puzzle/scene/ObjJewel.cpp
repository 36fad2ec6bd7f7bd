/*
 * Shows one board cell through a single look, which displays the content colour or the shadow
 * colour, whichever was set last.
 */
#include "puzzle/scene/ObjJewel.h"

#include "engine/core/Actions.h"
#include "screens/base/ObjEffectExp.h"

namespace {
constexpr float kSettleSeconds = 0.06f;
}

ObjJewel::ObjJewel() {
    loadRes();
}

void ObjJewel::loadRes() {
    look = JewelLook::create(id);
}

void ObjJewel::setID(int32_t newId) {
    id = newId;
    look.show(id);
    look.node->runAction(engine::ScaleTo::create(kSettleSeconds, 1.0f));
}

// The content id is left as it is, so getID still answers for the cell while the look shows the
// tint.
void ObjJewel::setShadowID(int32_t newShadow) {
    shadowID = newShadow;
    look.show(shadowID);
}

void ObjJewel::setXY(int32_t x, int32_t y) {
    centerX = x;
    centerY = y;
    look.node->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void ObjJewel::setDisExp(engine::Node& bursts) {
    // A cell whose shadow was never set (−1 from construction) explodes in its own colour.
    const int32_t effectColor = shadowID > 0 ? shadowID : id;
    // Cleared only after effectColor is taken: id 3 with shadow 5 bursts in colour 5, and both
    // fields end at 0.
    id = 0;
    shadowID = 0;
    look.show(0);
    look.node->runAction(engine::ScaleTo::create(kSettleSeconds, 1.0f));
    if (auto effect = ObjEffectExp::create(effectColor)) {
        effect->setPosition(look.node->position());
        bursts.addChild(effect);
    }
}
