// Where recorded draws can reach, in bands of frame rows (see BandSpan in SdlRender.h): the kept
// frame base and the kept cover copy and redraw the frame only there.
#include <algorithm>
#include <cmath>

#include "engine/render/SdlRender.h"

namespace engine {
namespace {

constexpr int kBandRows = KeptCover::kBandRows;
// Spans of columns begin and end on multiples of this many pixels (see `spread`).
constexpr int kSpanStep = 16;
// Beyond this, frame coordinates are left alone (the drawing code clips them itself).
constexpr float kFar = 1 << 24;

}  // namespace

// World y points up and frame y down, so an unmirrored draw has a negative d; rotation or skew
// would show in b or c.
bool uprightInFrame(const Transform& t) {
    return t.b == 0 && t.c == 0 && t.a > 0 && t.d < 0;
}

// Rounds up so that a partial last band counts: with bands of 32 rows, a height of 1080 gives 34.
std::size_t bandsOf(int height) {
    return static_cast<std::size_t>((height + kBandRows - 1) / kBandRows);
}

// The box may be larger than what is drawn but must not be smaller, since rows and columns outside
// it are taken as untouched. A mesh without vertices leaves the minimum above the maximum, which
// gives a negative size that `spread` ignores.
SDL_Rect reach(const DrawCommand& c, const DrawRecording& recording, const Transform& view) {
    const Transform toFrame = view * c.nodeToWorld;
    float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
    const auto take = [&](Vec2 p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    if (c.kind == DrawCommand::Kind::Mesh) {
        for (std::uint32_t i = 0; i < c.vertexCount; ++i) take(toFrame.apply(recording.vertices[c.firstVertex + i].position));
    } else {
        const Vec2 corners[4] = {toFrame.apply(Vec2{c.rect.minX(), c.rect.minY()}),
                                 toFrame.apply(Vec2{c.rect.maxX(), c.rect.minY()}),
                                 toFrame.apply(Vec2{c.rect.maxX(), c.rect.maxY()}),
                                 toFrame.apply(Vec2{c.rect.minX(), c.rect.maxY()})};
        for (const Vec2& p : corners) take(p);
        // A turned or flipped texture gets the square around the circle through its corners, which
        // holds it at any angle: 30 by 40 pixels has radius 25, so 50 by 50.
        if (c.kind == DrawCommand::Kind::Texture && (!uprightInFrame(toFrame) || c.flipX || c.flipY)) {
            const Vec2 centre{(minX + maxX) / 2, (minY + maxY) / 2};
            float radius = 0;
            for (const Vec2& p : corners) radius = std::max(radius, std::hypot(p.x - centre.x, p.y - centre.y));
            minX = centre.x - radius;
            maxX = centre.x + radius;
            minY = centre.y - radius;
            maxY = centre.y + radius;
        }
    }
    // Clamped before the cast, because converting a float beyond the range of int is undefined.
    const auto clamped = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    // One spare pixel on each side: 10.3 to 20.2 becomes x0 = 9 and width 13, columns 9 to 21.
    const int x0 = clamped(std::floor(minX)) - 1, y0 = clamped(std::floor(minY)) - 1;
    return {x0, y0, clamped(std::ceil(maxX)) + 1 - x0, clamped(std::ceil(maxY)) + 1 - y0};
}

// `bands` must already hold bandsOf(height) entries; the box is cut to the frame first, so the
// indices stay within them.
void spread(std::vector<BandSpan>& bands, const SDL_Rect& box, int width, int height) {
    SDL_Rect shown;
    const SDL_Rect frame{0, 0, width, height};
    if (!SDL_IntersectRect(&box, &frame, &shown)) return;
    // Rounded outwards: x = 37 with width 10 gives columns 32 to 48. Coarse steps make
    // neighbouring bands equal more often, and equal bands can be copied together.
    const BandSpan columns{shown.x / kSpanStep * kSpanStep,
                           std::min(width, (shown.x + shown.w + kSpanStep - 1) / kSpanStep * kSpanStep)};
    for (int b = shown.y / kBandRows; b <= (shown.y + shown.h - 1) / kBandRows; ++b) {
        BandSpan& band = bands[static_cast<std::size_t>(b)];
        // A band keeps a single span, so two distant boxes also take in the gap between them.
        band = band.empty() ? columns : BandSpan{std::min(band.x0, columns.x0), std::max(band.x1, columns.x1)};
    }
}

void spreadReach(std::vector<BandSpan>& bands, const DrawRecording& frame, std::size_t from, std::size_t to,
                 const Transform& view, int width, int height) {
    bands.assign(bandsOf(height), BandSpan{});
    for (std::size_t i = from; i < to; ++i) spread(bands, reach(frame.commands[i], frame, view), width, height);
}

BandSpan joined(const BandSpan& x, const BandSpan& y) {
    if (x.empty()) return y;
    if (y.empty()) return x;
    return {std::min(x.x0, y.x0), std::max(x.x1, y.x1)};
}

// Spans that don't meet would leave x0 beyond x1; the default span stands for empty instead, so
// empty results compare equal.
BandSpan common(const BandSpan& x, const BandSpan& y) {
    const BandSpan both{std::max(x.x0, y.x0), std::min(x.x1, y.x1)};
    return both.empty() ? BandSpan{} : both;
}

}  // namespace engine
