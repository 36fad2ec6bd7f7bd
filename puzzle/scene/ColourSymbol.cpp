#include "puzzle/scene/ColourSymbol.h"

#include <string>

#include "data/uiData.h"

namespace {
constexpr int32_t kFirstColour = 1;
constexpr int32_t kLastColour = 6;
}  // namespace

engine::RefPtr<ColourSymbol> ColourSymbol::create() {
    return engine::createInitialised<ColourSymbol>();
}

void ColourSymbol::showColour(int32_t colorId) {
    if (colorId == colorId_) return;
    colorId_ = colorId;
    if (colorId < kFirstColour || colorId > kLastColour) return;
    setTexture("res/enginegame/symbol_" + std::to_string(colorId) + ".png");
}

void ColourSymbol::visit(engine::Renderer& renderer, const engine::Transform& parentToWorld,
                         std::uint8_t parentOpacity) {
    if (!uiData::accessibility.colourSymbols || colorId_ < kFirstColour || colorId_ > kLastColour) return;
    Sprite::visit(renderer, parentToWorld, parentOpacity);
}
