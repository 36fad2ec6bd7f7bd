/*
 * Swaps the sprite's texture to match a colour id and decides at each draw whether it shows.
 * showColour records the id even when no image belongs to it, and visit tests that recorded id, so
 * an id outside 1 to 6 leaves the last texture set but undrawn.
 */
#include "puzzle/scene/ColourSymbol.h"

#include <array>

#include "data/uiData.h"

namespace {
constexpr int32_t kFirstColour = 1;
constexpr int32_t kLastColour = 6;
// By colour from kFirstColour: a jewel changes colour every few frames while a piece is dragged.
constexpr std::array<const char*, kLastColour - kFirstColour + 1> kSymbolImages{
    "res/enginegame/symbol_1.png", "res/enginegame/symbol_2.png", "res/enginegame/symbol_3.png",
    "res/enginegame/symbol_4.png", "res/enginegame/symbol_5.png", "res/enginegame/symbol_6.png",
};
}  // namespace

engine::RefPtr<ColourSymbol> ColourSymbol::create() {
    return engine::createInitialised<ColourSymbol>();
}

void ColourSymbol::showColour(int32_t colorId) {
    if (colorId == colorId_) return;
    colorId_ = colorId;
    if (colorId < kFirstColour || colorId > kLastColour) return;
    // Colour 1 reads entry 0 and colour 6 entry 5.
    setTexture(kSymbolImages[static_cast<size_t>(colorId - kFirstColour)]);
}

void ColourSymbol::visit(engine::Renderer& renderer, const engine::Transform& parentToWorld,
                         std::uint8_t parentOpacity) {
    if (!uiData::accessibility.colourSymbols || colorId_ < kFirstColour || colorId_ > kLastColour) return;
    Sprite::visit(renderer, parentToWorld, parentOpacity);
}
