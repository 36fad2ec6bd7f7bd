// Clipped groups. The stencil is drawn first into a layer of its own, so its extent is known
// before the content is drawn. Backends with custom blend modes draw the content into a
// second layer, multiply it by the stencil's alpha and composite it; the software renderer
// has none, so the content is drawn in place and, inside the stencil's extent only, what the
// stencil hides is put back from the pixels read before the content (buffers kept from frame
// to frame).
#include <algorithm>

#include "engine/render/PixelOps.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    if (!SDL_IntersectRect(&a, &b, &both)) return {a.x, a.y, 0, 0};
    return both;
}

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

bool sameArea(const std::optional<SDL_Rect>& x, const std::optional<SDL_Rect>& y) {
    return x.has_value() == y.has_value() && (!x || SDL_RectEquals(&*x, &*y));
}

}  // namespace

void Renderer::Impl::bind(SDL_Texture* target) {
    if (target == boundTarget) return;
    SDL_SetRenderTarget(renderer, target);
    if (!target && windowed) SDL_RenderSetViewport(renderer, &area);
    boundTarget = target;
    ++counters.targetSwitches;
}

void Renderer::Impl::applyClip() {
    // SDL forgets the clip rectangle when the target changes, so it is set every time.
    const bool drawable = clip && !isEmpty(*clip);
    SDL_RenderSetClipRect(renderer, drawable ? &*clip : nullptr);
    clippedAway = clip && !drawable;
}

void Renderer::Impl::refreshTarget() {
    // Content outside a normal group's stencil can never show, so it is not drawn at all.
    clip.reset();
    for (int i = 0; i < depth; ++i) {
        const ClipLevel& level = *levels[static_cast<std::size_t>(i)];
        if (level.phase == ClipLevel::Phase::Content && !level.inverted)
            clip = clip ? intersection(*clip, level.area) : level.area;
    }
    SDL_Texture* target = frameTarget;
    stencilLevel = nullptr;
    for (int i = depth - 1; i >= 0; --i) {
        ClipLevel& level = *levels[static_cast<std::size_t>(i)];
        if (level.phase == ClipLevel::Phase::Stencil) {
            target = level.mask;
            stencilLevel = &level;
            break;
        }
        if (customBlend) {
            target = level.content;
            break;
        }
    }
    bind(target);
    applyClip();
}

void Renderer::Impl::readRect(const SDL_Rect& rect, std::vector<std::uint8_t>& out) {
    out.resize(static_cast<std::size_t>(rect.w) * rect.h * 4);
    readRect(rect, out.data());
}

void Renderer::Impl::readRect(const SDL_Rect& rect, std::uint8_t* out) {
    // SDL reads the window in its own pixels, not the frame's viewport within it.
    SDL_Rect read = rect;
    if (!boundTarget && windowed) {
        read.x += area.x;
        read.y += area.y;
    }
    SDL_RenderReadPixels(renderer, &read, format, out, rect.w * 4);
}

void Renderer::beginStencil(float alphaThreshold, bool inverted) {
    Impl& r = *impl_;
    if (r.depth == 0) {
        r.cover.frameRecorded = r.steady.recording;
        r.stopSteadyRecording();
    } else {
        r.settleInnermostGroup();
    }
    if (r.depth == static_cast<int>(r.levels.size())) r.levels.push_back(std::make_unique<ClipLevel>());
    ClipLevel& level = *r.levels[static_cast<std::size_t>(r.depth++)];
    level.phase = ClipLevel::Phase::Stencil;
    level.inverted = inverted;
    level.limit = alphaThreshold >= 1.0f ? 0 : static_cast<int>(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f);
    level.drawn.reset();
    level.held.clear();
    level.heldWhole = true;
    level.holding = false;
    if (!level.mask) {
        level.mask = r.makeFrameTexture(SDL_TEXTUREACCESS_TARGET);
        level.maskDirty = {0, 0, r.width(), r.height()};
        level.maskKept = false;
        level.maskPixelsKept = false;
    }
    r.refreshTarget();
    if (!level.mask) {
        r.clippedAway = true;  // no layer for the stencil: it counts nowhere
        return;
    }
    if (r.steady.enabled) {
        // Held back until the stencil is known: if it draws what the mask holds, nothing is drawn.
        level.holding = true;
        return;
    }
    SDL_RenderSetClipRect(r.renderer, nullptr);
    SDL_SetRenderDrawColor(r.renderer, 0, 0, 0, 0);
    if (r.customBlend) {
        SDL_RenderClear(r.renderer);
    } else if (!isEmpty(level.maskDirty)) {
        // Only the last stencil's extent holds anything; clearing just that is far cheaper.
        SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r.renderer, &level.maskDirty);
    }
    level.maskDirty = {};
    r.applyClip();
}

void Renderer::Impl::drawHeldStencil(ClipLevel& level) {
    level.holding = false;
    if (level.heldWhole && level.maskKept && level.maskLimit == level.limit && sameArea(level.maskClip, clip) &&
        sameTransform(level.maskView, view) && level.held.sameDraws(level.maskDraws)) {
        level.drawn = level.maskDrawn;
        ++counters.keptStencils;
        return;
    }
    level.maskKept = false;
    level.maskPixelsKept = false;
    if (!isEmpty(level.maskDirty)) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, &level.maskDirty);
        level.maskDirty = {};
        applyClip();
    }
    replay(level.held, 0, level.held.commands.size());
    if (!level.heldWhole) return;  // drawn in part by a nested group: nothing to compare with
    std::swap(level.maskDraws, level.held);
    level.maskKept = true;
    level.maskLimit = level.limit;
    level.maskClip = clip;
    level.maskView = view;
    level.maskDrawn = level.drawn;
}

void Renderer::Impl::settleInnermostGroup() {
    ClipLevel& level = *levels[static_cast<std::size_t>(depth - 1)];
    if (!level.holding) return;
    level.heldWhole = false;
    if (level.phase == ClipLevel::Phase::Stencil) {
        drawHeldStencil(level);
    } else {
        drawHeldContent(level);
    }
}

void Renderer::beginClippedContent() {
    Impl& r = *impl_;
    if (r.depth == 0) return;
    ClipLevel& level = *r.levels[static_cast<std::size_t>(r.depth - 1)];
    if (level.holding) r.drawHeldStencil(level);
    const SDL_Rect frame{0, 0, r.width(), r.height()};
    const SDL_Rect drawn = level.drawn && level.mask ? intersection(*level.drawn, frame) : SDL_Rect{};
    level.area = r.clip ? intersection(drawn, *r.clip) : drawn;
    SDL_UnionRect(&level.maskDirty, &drawn, &level.maskDirty);
    const bool cpu = !r.customBlend;
    if (cpu && !isEmpty(level.area) &&
        !(level.maskPixelsKept && level.maskKept && SDL_RectEquals(&level.maskPixelsArea, &level.area))) {
        r.readRect(level.area, level.maskPixels);
        level.maskPixelsKept = level.maskKept;
        level.maskPixelsArea = level.area;
        level.hiddenKnown = false;
    }
    if (!cpu && !level.content) level.content = r.makeFrameTexture(SDL_TEXTUREACCESS_TARGET);
    level.phase = ClipLevel::Phase::Content;
    r.refreshTarget();
    if (!cpu) {
        SDL_RenderSetClipRect(r.renderer, nullptr);
        SDL_SetRenderDrawColor(r.renderer, 0, 0, 0, 0);
        SDL_RenderClear(r.renderer);
        r.applyClip();
    }
    level.held.clear();
    level.heldWhole = true;
    level.holding = cpu && r.holdsCover(level);
    level.hiddenLeftOut = false;
    if (cpu) {
        if (r.depth == 1) r.settleCoverStart(level);
        // Held content is drawn when the group ends, and what is under it read then.
        if (!level.holding && !isEmpty(level.area)) r.readRect(level.area, level.under);
    }
}

void Renderer::endClip() {
    Impl& r = *impl_;
    if (r.depth == 0) return;
    ClipLevel& level = *r.levels[static_cast<std::size_t>(r.depth - 1)];
    if (level.phase == ClipLevel::Phase::Stencil) beginClippedContent();
    const bool changesSomething = level.inverted || !isEmpty(level.area);
    // An inverted group shows its content everywhere outside the stencil; a normal one only
    // inside the stencil's extent.
    const SDL_Rect* part = level.inverted ? nullptr : &level.area;
    if (r.customBlend) {
        if (changesSomething && level.content) {
            SDL_RenderSetClipRect(r.renderer, nullptr);
            SDL_SetTextureBlendMode(level.mask, level.inverted ? r.keepOutside : r.keepInside);
            r.counted(level.mask);
            SDL_RenderCopy(r.renderer, level.mask, part, part);
        }
        --r.depth;
        r.refreshTarget();
        if (changesSomething && level.content && !r.clippedAway) {
            SDL_SetTextureBlendMode(level.content, r.premultipliedOver);
            r.counted(level.content);
            SDL_RenderCopy(r.renderer, level.content, part, part);
        }
        return;
    }
    if (level.holding) r.drawHeldContent(level);
    const bool restore = !isEmpty(level.area);
    // On an opaque frame SDL's blending puts the pixels under the group back (a stencil's alpha
    // is 0 or 255, so it copies them or leaves the frame); elsewhere alpha is worked out here.
    const bool blendBack = r.opaqueFrame;
    if (restore && !blendBack) {
        r.readRect(level.area, level.after);
        keepMasked(level.after, level.under, level.maskPixels, level.inverted);
    }
    --r.depth;
    r.refreshTarget();
    if (!restore) return;
    if (!level.patch) level.patch = r.makeFrameTexture(SDL_TEXTUREACCESS_STREAMING);
    if (!level.patch) return;
    if (level.hiddenLeftOut) {
        r.putBackAround(level);
        return;
    }
    if (blendBack) weighByMask(level.under, level.maskPixels, level.inverted);
    SDL_UpdateTexture(level.patch, &level.area, (blendBack ? level.under : level.after).data(), level.area.w * 4);
    SDL_SetTextureBlendMode(level.patch, blendBack ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    r.counted(level.patch);
    SDL_RenderCopy(r.renderer, level.patch, &level.area, &level.area);
}

}  // namespace engine
