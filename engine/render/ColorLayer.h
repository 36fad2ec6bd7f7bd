#pragma once
// A solid or vertically graded rectangle, by default covering the visible area.

#include "engine/core/Node.h"

namespace engine {

/// A filled rectangle of its content size. A solid layer takes its colour's alpha as the
/// node's opacity (so fades act on it); a gradient runs from `bottom` to `top`, each with
/// its own alpha, times the node's opacity.
class ColorLayer : public Node {
public:
    /// Solid, the size of the visible area.
    static RefPtr<ColorLayer> create(Color4B color);
    static RefPtr<ColorLayer> create(Color4B color, Size size);
    /// Vertical gradient, the size of the visible area.
    static RefPtr<ColorLayer> createGradient(Color4B top, Color4B bottom);
    static RefPtr<ColorLayer> createGradient(Color4B top, Color4B bottom, Size size);

    void setGradient(Color4B top, Color4B bottom);
    bool isGradient() const { return gradient_; }
    Color4B topColor() const { return top_; }
    Color4B bottomColor() const { return bottom_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

private:
    bool gradient_ = false;
    Color4B top_;
    Color4B bottom_;
};

}  // namespace engine
