#pragma once
// A node drawing filled shapes: rectangles, rounded rectangles, circles, polygons, lines.

#include <span>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

/// Collects filled shapes in node space and draws them, faded by the node's opacity.
/// Shapes stay until `clear`. Drawn upright, the shapes are rasterised once into a picture
/// (again when they or the scale change) and blitted, which keeps big boards cheap.
class ShapeNode : public Node {
public:
    static RefPtr<ShapeNode> create();

    void addRect(const Rect& rect, Color4B color);
    void addRoundedRect(const Rect& rect, float radius, Color4B color, int cornerSegments = 6);
    void addCircle(Vec2 centre, float radius, Color4B color, int segments = 32);
    /// A convex polygon, corners in order.
    void addPolygon(std::span<const Vec2> corners, Color4B color);
    void addLine(Vec2 from, Vec2 to, float width, Color4B color);
    void clear();
    bool isEmpty() const { return indices_.empty(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

private:
    void bake(float scaleX, float scaleY);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vertex> faded_;  // reused when drawing rotated below full opacity
    RefPtr<Texture> baked_;
    Rect bakedQuad_;
    Vec2 bakedScale_;
};

}  // namespace engine
