// The software renderer's kept cover (see KeptCover in SdlRender.h). A dim over the whole frame
// costs a blend of every pixel each frame, though under it mostly the kept frame base shows. So
// the base is kept dimmed as well, in a layer: where no draw since the base can have reached, the
// frame under the dim is the base, so the dimmed base is what the frame shows there. A frame that
// is expected to end under the same cover holds all its draws back until the cover begins; then,
// knowing where they reach (in bands of 32 rows, each with the columns reached), it starts from
// the base there and from the layer elsewhere, and only the reached part is dimmed. Copying
// either layer costs the same as copying the base alone, so the dim of the rest is saved whole.
// Otherwise (the first frames, a cover that changed) the layer is copied over the unreached part
// after the draws. The layer is brought up to date only where it is used, so a base that grew
// costs one dim of what the new draws reach. The stencil's extent is always drawn as usual, but
// where the stencil hides every row of a band the content is left out (and nothing is put back).
// Only one-colour rectangles are kept this way: they blend each pixel on its own, so drawing
// them in parts draws the same pixels as drawing them whole.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/render/PixelOps.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

constexpr int kBandRows = KeptCover::kBandRows;
// Spans of columns begin and end on multiples of this many pixels (see `spread`).
constexpr int kSpanStep = 16;
// Beyond this, frame coordinates are left alone (the drawing code clips them itself).
constexpr float kFar = 1 << 24;

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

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

// Widens the spans of the bands a box meets to take its columns, widened to whole groups of
// sixteen: SDL's plain copy takes its fast loop only for rows that start and end on 16 bytes,
// and that loop writes past the cache, which costs far more for rows cut within 64 bytes.
void spread(std::vector<BandSpan>& bands, const SDL_Rect& box, int width, int height) {
    SDL_Rect shown;
    const SDL_Rect frame{0, 0, width, height};
    if (!SDL_IntersectRect(&box, &frame, &shown)) return;
    const BandSpan columns{shown.x / kSpanStep * kSpanStep,
                           std::min(width, (shown.x + shown.w + kSpanStep - 1) / kSpanStep * kSpanStep)};
    for (int b = shown.y / kBandRows; b <= (shown.y + shown.h - 1) / kBandRows; ++b) {
        BandSpan& band = bands[static_cast<std::size_t>(b)];
        band = band.empty() ? columns : BandSpan{std::min(band.x0, columns.x0), std::max(band.x1, columns.x1)};
    }
}

BandSpan joined(const BandSpan& x, const BandSpan& y) {
    if (x.empty()) return y;
    if (y.empty()) return x;
    return {std::min(x.x0, y.x0), std::max(x.x1, y.x1)};
}

BandSpan common(const BandSpan& x, const BandSpan& y) {
    const BandSpan both{std::max(x.x0, y.x0), std::min(x.x1, y.x1)};
    return both.empty() ? BandSpan{} : both;
}

// The columns of each band of rows where every mask pixel of `level` counts: the longest run of
// columns whose alpha is 255 in all the band's rows, for the bands wholly within its extent;
// and the rest of the extent as rectangles, with their mask pixels.
void findHidden(ClipLevel& level, std::size_t bandCount) {
    level.hidden.assign(bandCount, BandSpan{});
    level.around.clear();
    level.aroundMask.clear();
    level.hiddenKnown = true;
    const SDL_Rect& a = level.area;
    const auto maskRow = [&](int y) { return level.maskPixels.data() + static_cast<std::size_t>(y - a.y) * a.w * 4; };
    std::vector<bool> full;
    for (int top = a.y; top < a.y + a.h;) {
        const std::size_t b = static_cast<std::size_t>(top / kBandRows);
        const int bottom = std::min(a.y + a.h, static_cast<int>(b + 1) * kBandRows);
        BandSpan& best = level.hidden[b];
        if (top == static_cast<int>(b) * kBandRows && bottom == top + kBandRows) {
            full.assign(static_cast<std::size_t>(a.w), true);
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < a.w; ++x)
                    if (maskRow(y)[x * 4 + 3] != 255) full[static_cast<std::size_t>(x)] = false;
            for (int x = 0; x < a.w;) {
                if (!full[static_cast<std::size_t>(x)]) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < a.w && full[static_cast<std::size_t>(end)]) ++end;
                if (end - x > best.x1 - best.x0) best = {a.x + x, a.x + end};
                x = end;
            }
        }
        const BandSpan parts[2] = {best.empty() ? BandSpan{a.x, a.x + a.w} : BandSpan{a.x, best.x0},
                                   best.empty() ? BandSpan{} : BandSpan{best.x1, a.x + a.w}};
        for (const BandSpan& part : parts) {
            if (part.empty()) continue;
            level.around.push_back({part.x0, top, part.x1 - part.x0, bottom - top});
            for (int y = top; y < bottom; ++y) {
                const std::uint8_t* row = maskRow(y) + static_cast<std::size_t>(part.x0 - a.x) * 4;
                level.aroundMask.insert(level.aroundMask.end(), row, row + static_cast<std::size_t>(part.x1 - part.x0) * 4);
            }
        }
        top = bottom;
    }
}

// Bands of rows the frame has.
std::size_t bandsOf(int height) {
    return static_cast<std::size_t>((height + kBandRows - 1) / kBandRows);
}

// Columns x0 … x1 of the rows from `top` of a frame-sized layer, copied to the same place of
// what is bound.
void copyColumns(Renderer::Impl& r, SDL_Texture* from, int x0, int x1, int top, int rows) {
    if (x1 <= x0) return;
    const SDL_Rect part{x0, top, x1 - x0, rows};
    r.counted(from);
    SDL_RenderCopy(r.renderer, from, &part, &part);
}

// Where a frame's recorded draws from `from` on reach, by band.
void spreadReach(std::vector<BandSpan>& bands, const DrawRecording& frame, std::size_t from, const Transform& view,
                 int width, int height) {
    bands.assign(bandsOf(height), BandSpan{});
    for (std::size_t i = from; i < frame.commands.size(); ++i)
        spread(bands, reach(frame.commands[i], frame, view), width, height);
}

// Where the frame is drawn from the base: where its draws reach and where the layer is stale.
void joinBands(std::vector<BandSpan>& into, const std::vector<BandSpan>& reached, const std::vector<BandSpan>& stale) {
    into.resize(reached.size());
    for (std::size_t b = 0; b < reached.size(); ++b) into[b] = joined(reached[b], stale[b]);
}

}  // namespace

void Renderer::Impl::putBackAround(ClipLevel& level) {
    // Where the content was left out the frame still shows what was under it; around that, what
    // was read is weighed by the stencil and blended back, as over the whole extent otherwise.
    SDL_SetTextureBlendMode(level.patch, SDL_BLENDMODE_BLEND);
    std::size_t at = 0;
    for (const SDL_Rect& part : level.around) {
        const std::size_t bytes = static_cast<std::size_t>(part.w) * part.h * 4;
        const std::span<std::uint8_t> under(level.under.data() + at, bytes);
        weighByMask(under, std::span<const std::uint8_t>(level.aroundMask.data() + at, bytes), level.inverted);
        SDL_UpdateTexture(level.patch, &part, under.data(), part.w * 4);
        counted(level.patch);
        SDL_RenderCopy(renderer, level.patch, &part, &part);
        at += bytes;
    }
}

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

bool Renderer::Impl::startUnderCover(std::size_t from) {
    KeptCover& c = cover;
    const std::size_t bandCount = bandsOf(height());
    if (!c.valid || !c.layer || c.baseVersion != steady.baseVersion || c.stale.size() != bandCount) return false;
    // From the base where this frame's draws reach, where the group showed what was under it
    // last time, and where the layer is out of date.
    spreadReach(c.reached, steady.current, from, view, width(), height());
    joinBands(c.fromBase, c.reached, c.stale);
    spread(c.fromBase, c.lastArea, width(), height());
    SDL_SetTextureBlendMode(steady.base, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(c.layer, SDL_BLENDMODE_NONE);
    for (std::size_t b = 0; b < bandCount;) {
        std::size_t end = b + 1;
        while (end < bandCount && c.fromBase[end] == c.fromBase[b]) ++end;
        const int top = static_cast<int>(b) * kBandRows;
        const int rows = std::min(height(), static_cast<int>(end) * kBandRows) - top;
        const BandSpan base = c.fromBase[b];
        if (base.empty()) {
            copyColumns(*this, c.layer, 0, width(), top, rows);
        } else {
            copyColumns(*this, c.layer, 0, base.x0, top, rows);
            copyColumns(*this, steady.base, base.x0, base.x1, top, rows);
            copyColumns(*this, c.layer, base.x1, width(), top, rows);
        }
        b = end;
    }
    c.started = true;
    return true;
}

void Renderer::Impl::undoCoverStart() {
    KeptCover& c = cover;
    if (!c.started) return;
    c.started = false;
    // No draw reached past `fromBase`: there the frame is the base once more.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetTextureBlendMode(steady.base, SDL_BLENDMODE_NONE);
    for (std::size_t b = 0; b < c.fromBase.size(); ++b) {
        const int top = static_cast<int>(b) * kBandRows;
        const int rows = std::min(height(), top + kBandRows) - top;
        const BandSpan base = c.fromBase[b];
        if (base.empty()) {
            copyColumns(*this, steady.base, 0, width(), top, rows);
        } else {
            copyColumns(*this, steady.base, 0, base.x0, top, rows);
            copyColumns(*this, steady.base, base.x1, width(), top, rows);
        }
    }
    applyClip();
}

void Renderer::Impl::settleCoverStart(const ClipLevel& level) {
    KeptCover& c = cover;
    if (!c.started) return;
    bool within = holdsCover(level);
    const SDL_Rect& a = level.area;
    for (int top = a.y; within && top < a.y + a.h; top = (top / kBandRows + 1) * kBandRows) {
        const BandSpan base = c.fromBase[static_cast<std::size_t>(top / kBandRows)];
        within = base.x0 <= a.x && a.x + a.w <= base.x1;
    }
    // Its pixels under it are read next: they must be the frame as drawn.
    if (!within) undoCoverStart();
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
    const std::size_t bandCount = bandsOf(height());
    const bool layerFits =
        c.valid && c.baseVersion == steady.baseVersion && content.sameDraws(c.content) && c.stale.size() == bandCount;
    if (!(repeated && layerFits)) undoCoverStart();
    c.expected = false;
    if (repeated && !c.layer) c.layer = makeFrameTexture(SDL_TEXTUREACCESS_TARGET);
    const bool kept = repeated && c.layer;
    // What is under the group, before its content: around what it leaves out when kept.
    if (isEmpty(level.area)) {
        level.hidden.assign(bandCount, BandSpan{});  // no extent, nothing hidden
        level.hiddenKnown = false;
    } else {
        if (kept) {
            if (!level.hiddenKnown || level.hidden.size() != bandCount) findHidden(level, bandCount);
            level.hiddenLeftOut = true;
            level.under.resize(level.aroundMask.size());
            std::size_t at = 0;
            for (const SDL_Rect& part : level.around) {
                readRect(part, level.under.data() + at);
                at += static_cast<std::size_t>(part.w) * part.h * 4;
            }
        } else {
            readRect(level.area, level.under);
        }
    }
    if (!kept) {
        replay(content, 0, content.commands.size());
        return;
    }
    if (!layerFits) {
        c.stale.assign(bandCount, BandSpan{0, width()});
        c.content = content;
        c.baseVersion = steady.baseVersion;
        c.valid = true;
    }
    if (!c.started) {  // else known since the frame started
        spreadReach(c.reached, steady.current, steady.baseLength, view, width(), height());
    }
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
    // The frame: the layer where the frame is still the base and the layer up to date (already
    // there when the frame started from it), the content drawn elsewhere but for where the
    // stencil hides it whole.
    if (!c.started) joinBands(c.fromBase, c.reached, c.stale);
    const std::vector<BandSpan>& redrawn = c.fromBase;
    SDL_SetTextureBlendMode(c.layer, SDL_BLENDMODE_NONE);
    for (std::size_t b = 0; b < bandCount;) {
        std::size_t end = b + 1;
        while (end < bandCount && redrawn[end] == redrawn[b] && level.hidden[end] == level.hidden[b]) ++end;
        const int top = rowsOf(b).first;
        const int rows = rowsOf(end - 1).first + rowsOf(end - 1).second - top;
        const BandSpan reached = redrawn[b], hidden = level.hidden[b];
        if (reached.empty()) {
            if (!c.started) copyColumns(*this, c.layer, 0, width(), top, rows);
        } else {
            if (!c.started) {
                copyColumns(*this, c.layer, 0, reached.x0, top, rows);
                copyColumns(*this, c.layer, reached.x1, width(), top, rows);
            }
            if (hidden.empty()) {
                coverIn(reached.x0, reached.x1, top, rows);
            } else {
                coverIn(reached.x0, hidden.x0, top, rows);
                coverIn(hidden.x1, reached.x1, top, rows);
            }
            clip.reset();
            applyClip();
        }
        b = end;
    }
    // Then the layer, where it is out of date and no draw reached: the frame is the covered base
    // there now. Read back and written, a copy costs far less than blending the dim into it.
    for (std::size_t b = 0; b < bandCount; ++b) {
        const BandSpan stale = c.stale[b], reached = c.reached[b];
        if (stale.empty()) continue;
        const int top = rowsOf(b).first, rows = rowsOf(b).second;
        const BandSpan parts[2] = {reached.empty() ? stale : BandSpan{stale.x0, std::min(stale.x1, reached.x0)},
                                   reached.empty() ? BandSpan{} : BandSpan{std::max(stale.x0, reached.x1), stale.x1}};
        for (const BandSpan& part : parts) {
            if (part.empty()) continue;
            const SDL_Rect rect{part.x0, top, part.x1 - part.x0, rows};
            readRect(rect, c.scratch);
            SDL_UpdateTexture(c.layer, &rect, c.scratch.data(), rect.w * 4);
        }
        c.stale[b] = common(stale, reached);
    }
    c.started = false;
    c.expected = true;
    c.lastArea = level.area;
    ++counters.keptCovers;
}

}  // namespace engine
