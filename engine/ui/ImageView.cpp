/*
 * Draws images and colour fills over a widget's content box, and clips a panel's subtree to that
 * box. An image view takes its size from each image it loads until setContentSize is called on it,
 * which fixes the size for good. A clipping panel wraps its ordinary visit in visitClipped, which
 * marks the box as the mask before the content is drawn.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Renderer.h"

namespace engine {

void drawTextureInBox(Renderer& renderer, const Texture& texture, const Transform& nodeToWorld, Size box,
                      Color3B tint, std::uint8_t opacity) {
    if (box.width <= 0 || box.height <= 0) return;
    // The source is the whole texture in its own pixels; the box alone decides the drawn size.
    const Rect source{{0, 0},
                      {static_cast<float>(texture.pixelWidth()), static_cast<float>(texture.pixelHeight())}};
    renderer.drawTexture(texture, source, nodeToWorld, Rect{{0, 0}, box},
                         Color4B{tint.r, tint.g, tint.b, opacity});
}

void visitClipped(Renderer& renderer, const Node& node, const Transform& parentToWorld,
                  const std::function<void()>& visitInside) {
    // The order matters: what is filled between beginStencil and beginClippedContent forms the
    // mask, and endClip must follow the content or later drawing would stay clipped.
    renderer.beginStencil(0.5f, false);
    const Color4B opaque{255, 255, 255, 255};
    renderer.fillRect(parentToWorld * node.nodeToParentTransform(), {{0, 0}, node.contentSize()}, opaque,
                      opaque);
    renderer.beginClippedContent();
    visitInside();
    renderer.endClip();
}

RefPtr<ImageView> ImageView::create() {
    return createInitialised<ImageView>();
}

RefPtr<ImageView> ImageView::create(std::string_view file) {
    RefPtr<ImageView> view = create();
    if (!view || !view->loadTexture(file)) return nullptr;
    return view;
}

bool ImageView::loadTexture(std::string_view file) {
    RefPtr<Texture> loaded = TextureCache::shared().get(file);
    if (!loaded) return false;
    // Calls the base version, as the override would set sizeFixed_ and stop later images from
    // setting the size.
    if (!sizeFixed_) Widget::setContentSize(loaded->size());
    image_.setImage(std::move(loaded));
    return true;
}

void ImageView::setContentSize(Size size) {
    sizeFixed_ = true;
    Widget::setContentSize(size);
}

void ImageView::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) {
    if (const Texture* texture = image_.textureFor(contentSize()))
        drawTextureInBox(renderer, *texture, nodeToWorld, contentSize(), color(), opacity);
}

RefPtr<Panel> Panel::create() {
    return createInitialised<Panel>();
}

void Panel::setFill(Color3B bottom, std::optional<Color3B> top, std::uint8_t alpha) {
    bottom_ = bottom;
    top_ = top.value_or(bottom);
    alpha_ = alpha;
}

void Panel::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) {
    // Both alphas multiply, rounding down: 128 with opacity 128 gives 16384 / 255 = 64. A panel
    // whose fill was never set has alpha 0 and draws nothing.
    const auto alpha = static_cast<std::uint8_t>(unsigned{alpha_} * opacity / 255);
    if (alpha == 0) return;
    renderer.fillRect(nodeToWorld, {{0, 0}, contentSize()}, {bottom_.r, bottom_.g, bottom_.b, alpha},
                      {top_.r, top_.g, top_.b, alpha});
}

void Panel::visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) {
    if (!clipping_ || !isVisible()) return Widget::visit(renderer, parentToWorld, parentOpacity);
    // The parent's transform is passed on unchanged, since visitClipped applies the node's own
    // transform to the mask only. The qualified call keeps Panel::visit from calling itself.
    visitClipped(renderer, *this, parentToWorld,
                 [&] { Widget::visit(renderer, parentToWorld, parentOpacity); });
}

}  // namespace engine
