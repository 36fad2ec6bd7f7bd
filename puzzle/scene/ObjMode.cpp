/*
 * Builds an offered piece from its catalogue shape, one jewel node per cell, and lets its user dim
 * or scale those jewels afterwards. Both create functions end in the two-argument init, which
 * turns down an unknown id before any jewel is made.
 */
#include "puzzle/scene/ObjMode.h"

#include "data/uiData.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/Offer.h"

int32_t ObjMode::COLOR_BASE = 0;

namespace {
constexpr float kGrowSeconds = 0.1f;
constexpr float kWaitingScale = 0.5f;
constexpr uint8_t kBright = 255;
constexpr uint8_t kDim = 100;
}  // namespace

engine::RefPtr<ObjMode> ObjMode::create(int32_t modeId) {
    return engine::createInitialised<ObjMode>(modeId);
}

engine::RefPtr<ObjMode> ObjMode::create(int32_t modeId, int32_t colorId) {
    return engine::createInitialised<ObjMode>(modeId, colorId);
}

// The colour is worked out once, here, so a later change of COLOR_BASE leaves existing pieces as
// they are. With base 4, id 3 gives (4 + 3) mod 6 + 1 = 2.
bool ObjMode::init(int32_t id) {
    return init(id, rules::pieceColor(COLOR_BASE, id));
}

bool ObjMode::init(int32_t id, int32_t color) {
    if (!Node::init()) {
        return false;
    }
    const rules::Shape* shape = rules::shapeFor(uiData::getInstance()->modeShapes, id);
    if (!shape) {
        engine::logFormat(engine::LogLevel::Error, "main", "no piece %d in the catalogue", id);
        return false;
    }
    modeId = id;
    colorId = color;
    const float pitch = static_cast<float>(uiData::engineSpaceW);
    jewels.reserve(shape->size());
    for (const RowColData& cell : *shape) {
        JewelLook look = JewelLook::create(colorId);
        // Rows count downwards while y grows upwards, hence the minus: at a pitch of 80, row 2,
        // column 1 lands at (80, −160).
        look.node->setPosition(static_cast<float>(cell.col) * pitch, -static_cast<float>(cell.row) * pitch);
        addChild(look.node);
        jewels.push_back(std::move(look));
    }
    setScale(0);
    auto grow = engine::ScaleTo::create(kGrowSeconds, kWaitingScale);
    grow->setTag(kGrowActionTag);
    runAction(grow);
    return true;
}

void ObjMode::setJewelsBright(bool bright) {
    for (const JewelLook& jewel : jewels) {
        jewel.node->setOpacity(bright ? kBright : kDim);
    }
}

void ObjMode::setJewelsScale(float scale) {
    for (const JewelLook& jewel : jewels) {
        jewel.node->setScale(scale);
    }
}

// An index past the last jewel is ignored.
void ObjMode::setJewelScale(size_t k, float scale) {
    if (k < jewels.size()) {
        jewels[k].node->setScale(scale);
    }
}
