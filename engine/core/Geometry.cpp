/*
 * Builds rotations, inverts affine transforms and computes the bounding box of a transformed
 * rectangle.
 */
#include "engine/core/Geometry.h"

#include <algorithm>
#include <numbers>

namespace engine {

Transform Transform::rotation(float degrees) {
    // At 90 degrees the point (1, 0) goes to (0, -1).
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // Clockwise in a y-up space.
    return {cosine, -sine, sine, cosine, 0, 0};
}

Transform Transform::inverted() const {
    const float determinant = a * d - b * c;
    // Avoids a division by zero; the result maps every point to (0, 0).
    if (determinant == 0) return {0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / determinant;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect Transform::apply(const Rect& r) const {
    // Rotation can carry any corner to an extreme, so all four are mapped: a 100x50 rectangle
    // turned by 90 degrees has a 50x100 box.
    const Vec2 corners[] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                            apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

}  // namespace engine
