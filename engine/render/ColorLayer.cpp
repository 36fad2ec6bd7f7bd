/*
 * Fills the node's content rectangle with a single renderer call, solid or graded. A solid layer
 * lives in the node's own colour and opacity, while a gradient keeps its two colours apart and
 * takes the node's colour as a tint. The tint is worked out at each draw, so the stored colours
 * stay as they were given.
 */
#include "engine/render/ColorLayer.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ColorLayer> ColorLayer::create(Color4B color) {
    return create(color, Director::shared().visibleSize());
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color, Size size) {
    RefPtr<ColorLayer> layer = makeRef<ColorLayer>();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize(size);
    return layer;
}

RefPtr<ColorLayer> ColorLayer::createGradient(Color4B top, Color4B bottom) {
    return createGradient(top, bottom, Director::shared().visibleSize());
}

RefPtr<ColorLayer> ColorLayer::createGradient(Color4B top, Color4B bottom, Size size) {
    RefPtr<ColorLayer> layer = makeRef<ColorLayer>();
    layer->setGradient(top, bottom);
    layer->setContentSize(size);
    return layer;
}

void ColorLayer::setGradient(Color4B top, Color4B bottom) {
    gradient_ = true;
    top_ = top;
    bottom_ = bottom;
}

void ColorLayer::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t shownOpacity) {
    const Rect area{{0, 0}, contentSize()};
    const Color3B tint = color();
    if (!gradient_) {
        const Color4B solid{tint.r, tint.g, tint.b, shownOpacity};
        renderer.fillRect(nodeToWorld, area, solid, solid);
        return;
    }
    // Multiplies as int, so the product does not overflow eight bits, and rounds down: 200 under a
    // tint of 128 gives 25600 / 255 = 100. A tint of 255 changes nothing.
    auto shade = [&](Color4B c) {
        return Color4B{static_cast<std::uint8_t>(c.r * tint.r / 255),
                       static_cast<std::uint8_t>(c.g * tint.g / 255),
                       static_cast<std::uint8_t>(c.b * tint.b / 255),
                       static_cast<std::uint8_t>(unsigned{c.a} * shownOpacity / 255)};
    };
    renderer.fillRect(nodeToWorld, area, shade(bottom_), shade(top_));
}

}  // namespace engine
