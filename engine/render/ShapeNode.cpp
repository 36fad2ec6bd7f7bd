#include "engine/render/ShapeNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

RefPtr<ShapeNode> ShapeNode::create() { return makeRef<ShapeNode>(); }

void ShapeNode::addPolygon(std::span<const Vec2> corners, Color4B color) {
    if (corners.size() < 3) return;
    const int first = static_cast<int>(vertices_.size());
    for (Vec2 p : corners) vertices_.push_back(Vertex{p, color, {}});
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) {
        indices_.insert(indices_.end(), {first, first + i, first + i + 1});
    }
}

void ShapeNode::addRect(const Rect& rect, Color4B color) {
    const Vec2 corners[] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()},
                            {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}};
    addPolygon(corners, color);
}

void ShapeNode::addRoundedRect(const Rect& rect, float radius, Color4B color, int cornerSegments) {
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius <= 0) {
        addRect(rect, color);
        return;
    }
    cornerSegments = std::max(1, cornerSegments);
    const Vec2 centres[] = {{rect.maxX() - radius, rect.minY() + radius}, {rect.maxX() - radius, rect.maxY() - radius},
                            {rect.minX() + radius, rect.maxY() - radius}, {rect.minX() + radius, rect.minY() + radius}};
    std::vector<Vec2> outline;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -std::numbers::pi_v<float> / 2 + corner * std::numbers::pi_v<float> / 2;
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a = start + (std::numbers::pi_v<float> / 2) * static_cast<float>(s) / cornerSegments;
            outline.push_back(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    addPolygon(outline, color);
}

void ShapeNode::addCircle(Vec2 centre, float radius, Color4B color, int segments) {
    segments = std::max(3, segments);
    std::vector<Vec2> outline;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
        outline.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    addPolygon(outline, color);
}

void ShapeNode::addLine(Vec2 from, Vec2 to, float width, Color4B color) {
    const Vec2 along = to - from;
    const float length = along.length();
    if (length <= 0 || width <= 0) return;
    const Vec2 side = Vec2{-along.y / length, along.x / length} * (width / 2);
    const Vec2 corners[] = {from - side, to - side, to + side, from + side};
    addPolygon(corners, color);
}

void ShapeNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void ShapeNode::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t shownOpacity) {
    if (indices_.empty() || shownOpacity == 0) return;
    if (shownOpacity == 255) {
        renderer.drawTriangles(nullptr, nodeToWorld, vertices_, indices_);
        return;
    }
    faded_ = vertices_;
    for (Vertex& v : faded_) v.color.a = static_cast<std::uint8_t>(unsigned{v.color.a} * shownOpacity / 255);
    renderer.drawTriangles(nullptr, nodeToWorld, faded_, indices_);
}

}  // namespace engine
