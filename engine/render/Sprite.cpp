/*
 * Each way of giving a sprite an image ends in setTextureRect, which keeps the shown part in
 * texture pixels and derives the content size in points from it; draw then maps that part onto the
 * content rectangle.
 */
#include "engine/render/Sprite.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::create() {
    return createInitialised<Sprite>();
}

RefPtr<Sprite> Sprite::create(std::string_view file) {
    return createInitialised<Sprite>(file);
}

RefPtr<Sprite> Sprite::createWithTexture(RefPtr<Texture> texture) {
    return createInitialised<Sprite>(std::move(texture));
}

bool Sprite::init(std::string_view file) {
    return setTexture(file);
}

bool Sprite::init(RefPtr<Texture> texture) {
    // Null fails here, though setTexture accepts it as no image.
    if (!texture) return false;
    setTexture(std::move(texture));
    return true;
}

bool Sprite::setTexture(std::string_view file) {
    RefPtr<Texture> loaded = TextureCache::shared().get(file);
    if (!loaded) return false;
    setTexture(std::move(loaded));
    return true;
}

void Sprite::setTexture(RefPtr<Texture> texture) {
    texture_ = std::move(texture);
    const Rect whole =
        texture_
            ? Rect{{0, 0},
                   {static_cast<float>(texture_->pixelWidth()), static_cast<float>(texture_->pixelHeight())}}
            : Rect{};
    // Drops any part chosen for the old texture, so a caller wanting a part sets it after the
    // texture.
    setTextureRect(whole);
}

void Sprite::setTextureRect(const Rect& pixels) {
    textureRect_ = pixels;
    // At 2 pixels per point, a part 200 pixels wide gives a content width of 100; without a
    // texture, pixels count as points.
    const float ppp = texture_ ? texture_->pixelsPerPoint() : 1.0f;
    setContentSize({pixels.size.width / ppp, pixels.size.height / ppp});
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t shownOpacity) {
    if (!texture_ || textureRect_.size.width <= 0 || textureRect_.size.height <= 0) return;
    const Color3B tint = color();
    renderer.drawTexture(*texture_, textureRect_, nodeToWorld, Rect{{0, 0}, contentSize()},
                         Color4B{tint.r, tint.g, tint.b, shownOpacity}, blend_, flipX_, flipY_);
}

}  // namespace engine
