#pragma once
// A node showing an image (or a part of one), tinted by the node's colour and opacity.

#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

/// Shows a texture, or the part of it set by `setTextureRect`. Its content size is the
/// shown part's size in points; its anchor point defaults to the centre.
class Sprite : public Node {
public:
    /// A sprite without an image (draws nothing until one is set).
    static RefPtr<Sprite> create();
    /// A sprite showing the image file (through FileUtils and the texture cache); null when
    /// the file cannot be loaded.
    static RefPtr<Sprite> create(std::string_view file);
    static RefPtr<Sprite> createWithTexture(RefPtr<Texture> texture);

    using Node::init;
    bool init(std::string_view file);
    bool init(RefPtr<Texture> texture);

    /// Swaps the image for the file's; the whole image is shown. False (and the old image
    /// kept) when the file cannot be loaded.
    bool setTexture(std::string_view file);
    bool setShownImage(std::string_view image) override { return setTexture(image); }
    /// Shows the whole texture (null: nothing).
    void setTexture(RefPtr<Texture> texture);
    Texture* texture() const { return texture_.get(); }
    /// The shown part in texture pixels (origin top-left); the content size follows it.
    void setTextureRect(const Rect& pixels);
    const Rect& textureRect() const { return textureRect_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode blendMode() const { return blend_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

    Sprite();

private:
    RefPtr<Texture> texture_;
    Rect textureRect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
