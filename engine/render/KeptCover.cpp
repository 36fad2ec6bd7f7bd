// The software renderer's kept cover (see KeptCover in SdlRender.h). A dim over the whole frame
// costs a blend of every pixel each frame, though under it mostly the kept frame base shows. So
// the base is kept dimmed as well: where no draw since the base's copy can have reached, the
// frame is the base, and the dimmed base is copied there; only the columns the moving draws
// reach in each band of rows, and the stencil's extent, are dimmed again. The dimmed base is
// brought up to date only where it is copied from, so a base that changed costs one dim of the
// parts that changed. Only one-colour rectangles are kept this way: they blend each pixel on its
// own, so drawing them in parts draws the same pixels as drawing them whole.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

// The frame is looked at in bands of this many rows, each with the columns drawn over in it.
constexpr int kBandRows = 32;
// Beyond this, frame coordinates are left alone (the drawing code clips them itself).
constexpr float kFar = 1 << 24;

bool upright(const Transform& t) {
    return t.b == 0 && t.c == 0 && t.a > 0 && t.d < 0;
}

// Drawn in parts, exactly what drawn whole: plain one-colour rectangles.
bool drawsInParts(const DrawRecording& content, const Transform& view) {
    return std::all_of(content.commands.begin(), content.commands.end(), [&](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Fill && c.tint == c.bottom && upright(view * c.nodeToWorld);
    });
}

// The frame pixels a recorded draw can touch, a pixel more all round: its corners' box, and
// for a turned or mirrored image (drawn from a copy turned to the nearest step) the box of the
// circle through its corners.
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
        if (c.kind == DrawCommand::Kind::Texture && (!upright(toFrame) || c.flipX || c.flipY)) {
            const Vec2 centre{(minX + maxX) / 2, (minY + maxY) / 2};
            float radius = 0;
            for (const Vec2& p : corners) radius = std::max(radius, std::hypot(p.x - centre.x, p.y - centre.y));
            minX = centre.x - radius;
            maxX = centre.x + radius;
            minY = centre.y - radius;
            maxY = centre.y + radius;
        }
    }
    const auto clamped = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const int x0 = clamped(std::floor(minX)) - 1, y0 = clamped(std::floor(minY)) - 1;
    return {x0, y0, clamped(std::ceil(maxX)) + 1 - x0, clamped(std::ceil(maxY)) + 1 - y0};
}

// Widens the spans of the bands a box meets to take its columns.
void spread(std::vector<BandSpan>& bands, const SDL_Rect& box, int width, int height) {
    SDL_Rect shown;
    const SDL_Rect frame{0, 0, width, height};
    if (!SDL_IntersectRect(&box, &frame, &shown)) return;
    for (int b = shown.y / kBandRows; b <= (shown.y + shown.h - 1) / kBandRows; ++b) {
        BandSpan& band = bands[static_cast<std::size_t>(b)];
        band = band.empty() ? BandSpan{shown.x, shown.x + shown.w}
                            : BandSpan{std::min(band.x0, shown.x), std::max(band.x1, shown.x + shown.w)};
    }
}

BandSpan common(const BandSpan& x, const BandSpan& y) {
    const BandSpan both{std::max(x.x0, y.x0), std::min(x.x1, y.x1)};
    return both.empty() ? BandSpan{} : both;
}

}  // namespace

bool Renderer::Impl::holdsCover(const ClipLevel& level) const {
    // The first group of a frame that began with the kept base, an inverted one at the top
    // level on an opaque frame: what it covers is the base wherever nothing was drawn since.
    return steady.enabled && !customBlend && depth == 1 && level.inverted && opaqueFrame && steady.baseShown &&
           cover.frameRecorded;
}

void Renderer::Impl::baseExtended(std::size_t from, std::size_t to) {
    KeptCover& c = cover;
    if (!c.valid) return;
    for (std::size_t i = from; i < to; ++i)
        spread(c.stale, reach(steady.current.commands[i], steady.current, view), width(), height());
}

void Renderer::Impl::drawHeldContent(ClipLevel& level) {
    level.holding = false;
    KeptCover& c = cover;
    const DrawRecording& content = level.held;
    const bool inParts = level.heldWhole && drawsInParts(content, view);
    // Kept once the same content repeats: a cover that changes every frame is not worth it.
    const bool repeated = inParts && content.sameDraws(c.lastContent);
    if (inParts) {
        c.lastContent = content;
    } else {
        c.lastContent.clear();
    }
    if (repeated && !c.layer) c.layer = makeFrameTexture(SDL_TEXTUREACCESS_TARGET);
    if (!repeated || !c.layer) {
        replay(content, 0, content.commands.size());
        return;
    }
    const std::size_t bandCount = static_cast<std::size_t>((height() + kBandRows - 1) / kBandRows);
    if (!c.valid || c.baseVersion != steady.baseVersion || !content.sameDraws(c.content) ||
        c.stale.size() != bandCount) {
        c.stale.assign(bandCount, BandSpan{0, width()});
        c.content = content;
        c.baseVersion = steady.baseVersion;
        c.valid = true;
    }
    c.reached.assign(bandCount, BandSpan{});
    const DrawRecording& frame = steady.current;
    for (std::size_t i = steady.baseLength; i < frame.commands.size(); ++i)
        spread(c.reached, reach(frame.commands[i], frame, view), width(), height());
    spread(c.reached, level.area, width(), height());
    const auto rowsOf = [&](std::size_t b) {
        const int top = static_cast<int>(b) * kBandRows;
        return std::pair{top, std::min(height(), top + kBandRows) - top};
    };
    const auto coverIn = [&](int x0, int x1, int top, int rows) {
        if (x1 <= x0) return;
        clip = SDL_Rect{x0, top, x1 - x0, rows};
        applyClip();
        replay(content, 0, content.commands.size());
    };
    const auto copyFrom = [&](SDL_Texture* from, int x0, int x1, int top, int rows) {
        if (x1 <= x0) return;
        const SDL_Rect part{x0, top, x1 - x0, rows};
        counted(from);
        SDL_RenderCopy(renderer, from, &part, &part);
    };
    // The layer first, where this frame copies from it and it is out of date.
    bind(c.layer);
    SDL_SetTextureBlendMode(steady.base, SDL_BLENDMODE_NONE);
    for (std::size_t b = 0; b < bandCount; ++b) {
        const BandSpan stale = c.stale[b], reached = c.reached[b];
        if (stale.empty()) continue;
        const auto [top, rows] = rowsOf(b);
        const BandSpan parts[2] = {reached.empty() ? stale : BandSpan{stale.x0, std::min(stale.x1, reached.x0)},
                                   reached.empty() ? BandSpan{} : BandSpan{std::max(stale.x0, reached.x1), stale.x1}};
        for (const BandSpan& part : parts) {
            if (part.empty()) continue;
            clip.reset();
            applyClip();
            copyFrom(steady.base, part.x0, part.x1, top, rows);
            coverIn(part.x0, part.x1, top, rows);
        }
        c.stale[b] = common(stale, reached);
    }
    clip.reset();
    bind(frameTarget);
    applyClip();
    // Then the frame: the layer where the frame is still the base, the content drawn elsewhere.
    SDL_SetTextureBlendMode(c.layer, SDL_BLENDMODE_NONE);
    for (std::size_t b = 0; b < bandCount;) {
        std::size_t end = b + 1;
        while (end < bandCount && c.reached[end] == c.reached[b]) ++end;
        const int top = rowsOf(b).first;
        const int rows = rowsOf(end - 1).first + rowsOf(end - 1).second - top;
        const BandSpan reached = c.reached[b];
        if (reached.empty()) {
            copyFrom(c.layer, 0, width(), top, rows);
        } else {
            copyFrom(c.layer, 0, reached.x0, top, rows);
            copyFrom(c.layer, reached.x1, width(), top, rows);
            coverIn(reached.x0, reached.x1, top, rows);
            clip.reset();
            applyClip();
        }
        b = end;
    }
    ++counters.keptCovers;
}

}  // namespace engine
