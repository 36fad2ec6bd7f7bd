/*
 * Gathers filled shapes as one list of coloured triangles in node space and draws them in a single
 * call. Every shape ends up in the polygon routine, which appends vertices and indices and drops
 * the cached picture. Drawing picks the path: upright and unmirrored, the triangles are rasterised
 * once at the current scale and then blitted; otherwise, or when no picture can be made, they go
 * to the renderer directly. Later shapes are painted over earlier ones, since the index order is
 * the order of adding.
 */
#include "engine/render/ShapeNode.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace engine {

RefPtr<ShapeNode> ShapeNode::create() {
    return makeRef<ShapeNode>();
}

// Splits the polygon into a fan around its first corner, which is why it must be convex. Four
// corners added after 10 existing vertices give triangles (10, 11, 12) and (10, 12, 13). Fewer
// than three corners add nothing and leave the picture valid.
void ShapeNode::addPolygon(std::span<const Vec2> corners, Color4B color) {
    if (corners.size() < 3) return;
    baked_ = nullptr;
    const int first = static_cast<int>(vertices_.size());
    for (Vec2 p : corners) vertices_.push_back(Vertex{p, color, {}});
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) {
        indices_.insert(indices_.end(), {first, first + i, first + i + 1});
    }
}

void ShapeNode::addRect(const Rect& rect, Color4B color) {
    const Vec2 corners[] = {{rect.minX(), rect.minY()},
                            {rect.maxX(), rect.minY()},
                            {rect.maxX(), rect.maxY()},
                            {rect.minX(), rect.maxY()}};
    addPolygon(corners, color);
}

void ShapeNode::addRoundedRect(const Rect& rect, float radius, Color4B color, int cornerSegments) {
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius <= 0) {
        addRect(rect, color);
        return;
    }
    cornerSegments = std::max(1, cornerSegments);
    const Vec2 centres[] = {{rect.maxX() - radius, rect.minY() + radius},
                            {rect.maxX() - radius, rect.maxY() - radius},
                            {rect.minX() + radius, rect.maxY() - radius},
                            {rect.minX() + radius, rect.minY() + radius}};
    std::vector<Vec2> outline;
    for (int corner = 0; corner < 4; ++corner) {
        // Arcs run counterclockwise from the bottom of the lower right corner, in the order of
        // `centres`; the straight sides come from joining one arc's end to the next one's start.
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
    // `along` turned a quarter and scaled to half the width; the length check above keeps this
    // from dividing by zero.
    const Vec2 side = Vec2{-along.y / length, along.x / length} * (width / 2);
    const Vec2 corners[] = {from - side, to - side, to + side, from + side};
    addPolygon(corners, color);
}

void ShapeNode::clear() {
    baked_ = nullptr;
    vertices_.clear();
    indices_.clear();
}

// Needs at least one vertex, which `draw` ensures by returning early without indices. On failure
// `baked_` stays null and the caller falls back to triangles.
void ShapeNode::bake(float scaleX, float scaleY) {
    baked_ = nullptr;
    bakedScale_ = {scaleX, scaleY};
    float minX = vertices_[0].position.x, maxX = minX, minY = vertices_[0].position.y, maxY = minY;
    for (const Vertex& v : vertices_) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // One spare pixel on each side so edges are not clipped by rounding.
    const int width = static_cast<int>(std::ceil((maxX - minX) * scaleX)) + 2;
    const int height = static_cast<int>(std::ceil((maxY - minY) * scaleY)) + 2;
    if (width > 4096 || height > 4096) return;  // too big to keep; drawn as triangles instead
    std::unique_ptr<Renderer> picture = Renderer::create(width, height);
    if (!picture) return;
    // Flips y and puts the shapes' top left at pixel (1, 1), inside the spare border: with scale 2
    // and maxY 30, the offset is 61 and y = 30 lands on row 1.
    picture->beginFrame({0, 0, 0, 0}, Transform{scaleX, 0, 0, -scaleY, 1 - minX * scaleX, 1 + maxY * scaleY});
    picture->drawTriangles(nullptr, Transform::identity(), vertices_, indices_);
    baked_ = picture->toTexture(1);
    // The same border in node units, so one picture pixel covers one frame pixel. For y from 0 to
    // 30 at scale 2, height is 62 and the quad spans -0.5 to 30.5.
    bakedQuad_ = {{minX - 1 / scaleX, maxY + 1 / scaleY - height / scaleY},
                  {width / scaleX, height / scaleY}};
}

void ShapeNode::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t shownOpacity) {
    if (indices_.empty() || shownOpacity == 0) return;
    const Transform toFrame = renderer.designToFrame() * nodeToWorld;
    if (toFrame.b == 0 && toFrame.c == 0 && toFrame.a > 0 && toFrame.d < 0) {
        const Vec2 scale{toFrame.a, -toFrame.d};
        // Only the scale is compared, so a node that merely moves keeps its picture.
        if (!baked_ || std::abs(scale.x - bakedScale_.x) > 1e-3f ||
            std::abs(scale.y - bakedScale_.y) > 1e-3f) {
            bake(scale.x, scale.y);
        }
        if (baked_) {
            const Rect whole{
                {0, 0},
                {static_cast<float>(baked_->pixelWidth()), static_cast<float>(baked_->pixelHeight())}};
            // Opacity is applied as a tint, so fading needs no new picture.
            renderer.drawTexture(*baked_, whole, nodeToWorld, bakedQuad_,
                                 Color4B{255, 255, 255, shownOpacity});
            return;
        }
    }
    if (shownOpacity == 255) {
        renderer.drawTriangles(nullptr, nodeToWorld, vertices_, indices_);
        return;
    }
    faded_ = vertices_;
    // Fades a copy, keeping the stored colours intact: alpha 200 at opacity 128 becomes 100.
    for (Vertex& v : faded_) v.color.a = static_cast<std::uint8_t>(unsigned{v.color.a} * shownOpacity / 255);
    renderer.drawTriangles(nullptr, nodeToWorld, faded_, indices_);
}

}  // namespace engine
