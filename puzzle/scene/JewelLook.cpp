#include "puzzle/scene/JewelLook.h"

#include <memory>

#include "engine/ui/SceneLoader.h"

JewelLook JewelLook::create(int32_t colorId) {
    JewelLook look;
    // Looked up once for the node and its timeline: a piece makes a look for each of its cells.
    const std::shared_ptr<const engine::ScenePrototype> prototype = engine::SceneLoader::prototype(kJewelFile);
    look.node = prototype ? prototype->build() : nullptr;
    if (!look.node) {
        look.node = engine::Node::create();
        return look;
    }
    look.symbol = ColourSymbol::create();
    look.node->addChild(look.symbol.get(), 1);
    look.timeline = prototype->timeline();
    if (!look.timeline) {
        // Only to log what is wrong with the file, as loading its timeline by name does.
        look.timeline = engine::SceneLoader::loadTimeline(kJewelFile);
    }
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
