/*
 * Loads the three images of a button, draws the one its state calls for over the content box, and
 * keeps the title as a child label. The images come first when a button is made, because the size
 * is taken from the normal one. Later size changes move the label back to the centre. A press only
 * alters the transform handed to Widget::visit, so the node's own scale and position stay as they
 * were.
 */
#include "engine/ui/Button.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

RefPtr<Texture> optionalTexture(std::string_view file, const RefPtr<Texture>& fallback) {
    if (file.empty()) return fallback;
    // A named image that fails to load also gives the fallback, so only the normal image can make
    // loading fail.
    RefPtr<Texture> texture = TextureCache::shared().get(file);
    return texture ? texture : fallback;
}

}  // namespace

RefPtr<Button> Button::create(std::string_view normal, std::string_view pressed, std::string_view disabled) {
    return createInitialised<Button>(normal, pressed, disabled);
}

bool Button::init(std::string_view normal, std::string_view pressed, std::string_view disabled) {
    if (!Widget::init() || !loadTextures(normal, pressed, disabled)) return false;
    Widget::setContentSize(normal_.image()->size());
    setTouchEnabled(true);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Button::loadTextures(std::string_view normal, std::string_view pressed, std::string_view disabled) {
    RefPtr<Texture> normalImage = TextureCache::shared().get(normal);
    if (!normalImage) return false;
    // The normal image is stored last: it is the fallback for the other two, and the move leaves
    // normalImage empty.
    pressed_.setImage(optionalTexture(pressed, normalImage));
    disabled_.setImage(optionalTexture(disabled, normalImage));
    normal_.setImage(std::move(normalImage));
    return true;
}

void Button::setContentSize(Size size) {
    Widget::setContentSize(size);
    if (titleLabel_) titleLabel_->setPosition(size.width / 2, size.height / 2);
}

void Button::setTitle(std::string_view text, const FontStyle& style) {
    // Stored before a label is made, so title() returns this text even when no label results.
    title_ = std::string(text);
    titleStyle_ = style;
    if (titleLabel_) {
        titleLabel_->removeFromParent();
        titleLabel_ = nullptr;
    }
    if (title_.empty()) return;
    titleLabel_ = TextLabel::create(title_, style);
    if (!titleLabel_) return;
    titleLabel_->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(titleLabel_.get(), 1);
}

void Button::setSliceInsets(SliceInsets insets) {
    for (SlicedImage* image : {&normal_, &pressed_, &disabled_}) image->setInsets(insets);
}

SlicedImage& Button::currentImage() {
    // Disabled is tested first and wins over a highlight.
    if (!isEnabled()) return disabled_;
    return isHighlighted() ? pressed_ : normal_;
}

void Button::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) {
    if (const Texture* texture = currentImage().textureFor(contentSize()))
        drawTextureInBox(renderer, *texture, nodeToWorld, contentSize(), color(), opacity);
}

void Button::visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) {
    if (!isHighlighted() || !isEnabled() || pressedScale_ == 1)
        return Widget::visit(renderer, parentToWorld, parentOpacity);
    // Scale the drawing about the anchor point, which sits at the position in parent space.
    const Vec2 at = position();
    // Read right to left: move the anchor to the origin, scale, move back. With the position at x
    // = 100 and a scale of 0.92, a point at x = 200 lands on 100 + 0.92 * 100 = 192, while x = 100
    // stays put.
    const Transform press = Transform::translation(at.x, at.y) *
                            Transform::scaling(pressedScale_, pressedScale_) *
                            Transform::translation(-at.x, -at.y);
    Widget::visit(renderer, parentToWorld * press, parentOpacity);
}

}  // namespace engine
