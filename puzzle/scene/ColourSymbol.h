#pragma once
// The symbol a jewel colour carries in the colour-symbol mode, so that colour is never the
// only cue telling pieces apart.

#include <cstdint>

#include "engine/render/Sprite.h"

/// A jewel's symbol overlay: the image of its colour (1 … 6), drawn only while the player has
/// colour symbols on, so switching the setting shows on every jewel at once.
class ColourSymbol : public engine::Sprite {
public:
    static engine::RefPtr<ColourSymbol> create();
    /// Follows the jewel's look: a colour's symbol, nothing for the empty, hint or grey looks.
    void showColour(int32_t colorId);
    void visit(engine::Renderer& renderer, const engine::Transform& parentToWorld,
               std::uint8_t parentOpacity) override;

private:
    int32_t colorId_ = 0;
};
