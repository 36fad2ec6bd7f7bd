#include "puzzle/scene/JewelLook.h"

#include "engine/ui/SceneLoader.h"

JewelLook JewelLook::create(int32_t colorId) {
    JewelLook look;
    look.node = engine::SceneLoader::load(kJewelFile);
    if (!look.node) {
        look.node = engine::Node::create();
        return look;
    }
    look.symbol = ColourSymbol::create();
    look.node->addChild(look.symbol.get(), 1);
    look.timeline = engine::SceneLoader::loadTimeline(kJewelFile);
    if (look.timeline) {
        look.node->runAction(look.timeline);
    }
    look.show(colorId);
    return look;
}

void JewelLook::show(int32_t colorId) {
    if (colorId == shownColor_) return;
    shownColor_ = colorId;
    if (timeline) {
        timeline->gotoFrameAndPause(5 * colorId);
    }
    if (symbol) symbol->showColour(colorId);
}
