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
#include <span>
#include <vector>

#include "engine/render/PixelOps.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

constexpr int kBandRows = KeptCover::kBandRows;

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Drawn in parts, exactly what drawn whole: plain one-colour rectangles.
bool drawsInParts(const DrawRecording& content, const Transform& view) {
    return std::all_of(content.commands.begin(), content.commands.end(), [&](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Fill && c.tint == c.bottom && uprightInFrame(view * c.nodeToWorld);
    });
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

// Columns x0 … x1 of the rows from `top` of a picture, copied onto the frame.
void copyColumns(Renderer::Impl& r, const FramePicture& from, int x0, int x1, int top, int rows) {
    if (x1 > x0) r.showPicture(from, {x0, top, x1 - x0, rows});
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

void Renderer::Impl::baseChanged(const std::vector<SDL_Rect>& where) {
    KeptCover& c = cover;
    if (!c.valid) return;
    for (const SDL_Rect& box : where) spread(c.stale, box, width(), height());
}

bool Renderer::Impl::startUnderCover(std::size_t from) {
    KeptCover& c = cover;
    const std::size_t bandCount = bandsOf(height());
    if (!c.valid || c.layer.empty() || c.baseVersion != steady.baseVersion || c.stale.size() != bandCount) return false;
    // From the base where this frame's draws reach, where the group showed what was under it
    // last time, and where the layer is out of date.
    spreadReach(c.reached, steady.current, from, steady.current.commands.size(), view, width(), height());
    joinBands(c.fromBase, c.reached, c.stale);
    spread(c.fromBase, c.lastArea, width(), height());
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
    const bool kept = repeated && ownFrame();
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
        spreadReach(c.reached, steady.current, steady.baseLength, steady.current.commands.size(), view, width(),
                    height());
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
    // there now. A copy of it costs far less than blending the dim into the layer.
    for (std::size_t b = 0; b < bandCount; ++b) {
        const BandSpan stale = c.stale[b], reached = c.reached[b];
        if (stale.empty()) continue;
        const int top = rowsOf(b).first, rows = rowsOf(b).second;
        const BandSpan parts[2] = {reached.empty() ? stale : BandSpan{stale.x0, std::min(stale.x1, reached.x0)},
                                   reached.empty() ? BandSpan{} : BandSpan{std::max(stale.x0, reached.x1), stale.x1}};
        for (const BandSpan& part : parts) {
            if (part.empty()) continue;
            keepPicture(c.layer, {part.x0, top, part.x1 - part.x0, rows});
        }
        c.stale[b] = common(stale, reached);
    }
    c.started = false;
    c.expected = true;
    c.lastArea = level.area;
    ++counters.keptCovers;
}

}  // namespace engine
