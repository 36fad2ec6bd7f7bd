#pragma once
// Widgets that show images: an image view, and the colour panel.

#include <optional>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

namespace engine {

/// Draws `texture` stretched over the content box of a node, tinted and faded.
void drawTextureInBox(Renderer& renderer, const Texture& texture, const Transform& nodeToWorld, Size box,
                      Color3B tint, std::uint8_t opacity);

/// An image widget. Its content size follows the image unless a size was set explicitly.
class ImageView : public Widget {
public:
    static RefPtr<ImageView> create();
    /// Null when the image cannot be loaded.
    static RefPtr<ImageView> create(std::string_view file);

    /// Swaps the image; false (and the old image kept) when the file cannot be loaded.
    bool loadTexture(std::string_view file);
    bool setShownImage(std::string_view image) override { return loadTexture(image); }
    Texture* texture() const { return image_.image().get(); }
    /// Nine-slice borders: the image then stretches to the content size without distorting
    /// its corners. Empty insets draw it plainly.
    void setSliceInsets(SliceInsets insets) { image_.setInsets(insets); }
    const SliceInsets& sliceInsets() const { return image_.insets(); }
    void setContentSize(Size size) override;

    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

private:
    SlicedImage image_;
    bool sizeFixed_ = false;
};

/// A filled rectangle widget (solid or a vertical gradient from bottom to top) that can
/// clip its children to its box.
class Panel : public Widget {
public:
    static RefPtr<Panel> create();

    /// `alpha` is the fill's own alpha, apart from the node's opacity.
    void setFill(Color3B bottom, std::optional<Color3B> top, std::uint8_t alpha);
    void setClippingEnabled(bool clipping) { clipping_ = clipping; }
    bool clipsChildren() const override { return clipping_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) override;

private:
    Color3B bottom_{0, 0, 0};
    Color3B top_{0, 0, 0};
    std::uint8_t alpha_ = 0;
    bool clipping_ = false;
};

/// Draws `visitInside` clipped to the content box of `node` (in the node's parent space).
void visitClipped(Renderer& renderer, const Node& node, const Transform& parentToWorld,
                  const std::function<void()>& visitInside);

}  // namespace engine
