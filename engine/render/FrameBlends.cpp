// The software backend draws unscaled image copies onto the frame with its own loops
// (SoftwareBlend.h) instead of SDL's. Every other draw still goes through SDL_Renderer calls;
// this one departs from that on purpose: SDL 2.26's software renderer has a fast loop only for
// blending an image by its own alpha, and any tint or fade (the shards, glows and rings of every
// busy frame) takes its generic loop, a pixel at a time at several times the cost, which no
// drawing order or caching brings within a frame's budget. It is done only where the pixels are
// ours to write: the offscreen frame surface, or the window's surface, which SDL's software
// renderer itself draws into and shows with SDL_UpdateWindowSurface. Layers (stencils, the kept
// frame base, prepared copies) stay SDL's targets. What SDL holds queued is flushed first, so
// draws land in the order asked; the loops give SDL's own results, so it makes no difference
// to a pixel which of the two drew a copy.
#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"
#include "engine/render/SoftwareBlend.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

bool pixelBlend(SDL_BlendMode mode, PixelBlend& blend) {
    switch (mode) {
    case SDL_BLENDMODE_NONE:
        blend = PixelBlend::Copy;
        return true;
    case SDL_BLENDMODE_BLEND:
        blend = PixelBlend::Over;
        return true;
    case SDL_BLENDMODE_ADD:
        blend = PixelBlend::Add;
        return true;
    default:
        return false;
    }
}

}  // namespace

SDL_Surface* Renderer::Impl::ownFrame() {
    if (kind != RendererKind::Software || boundTarget != frameTarget) return nullptr;
    // A window's software renderer draws into the surface SDL_GetWindowSurface gives (it asks
    // for it the same way, again after every resize).
    SDL_Surface* frame = windowed ? SDL_GetWindowSurface(SDL_RenderGetWindow(renderer)) : frameSurface;
    if (!frame || SDL_MUSTLOCK(frame)) return nullptr;
    const Uint32 layout = frame->format->format;
    if (layout != SDL_PIXELFORMAT_ARGB8888 && layout != SDL_PIXELFORMAT_RGB888) return nullptr;
    if (area.x < 0 || area.y < 0 || area.x + area.w > frame->w || area.y + area.h > frame->h) return nullptr;
    return frame;
}

std::uint32_t* Renderer::Impl::framePixels(SDL_Surface* frame, int x, int y) const {
    auto* row = static_cast<std::uint8_t*>(frame->pixels) + static_cast<std::ptrdiff_t>(area.y + y) * frame->pitch;
    return reinterpret_cast<std::uint32_t*>(row) + area.x + x;
}

std::optional<SDL_Rect> Renderer::Impl::shownOnFrame(const SDL_Rect& rect) {
    const SDL_Rect whole{0, 0, width(), height()};
    SDL_Rect drawable = whole;
    if (clip && !SDL_IntersectRect(&*clip, &whole, &drawable)) return std::nullopt;
    SDL_Rect shown;
    if (!SDL_IntersectRect(&rect, &drawable, &shown)) return std::nullopt;
    SDL_RenderFlush(renderer);
    return shown;
}

bool Renderer::Impl::blendOntoFrame(const FramePixelSource& image, const SDL_Rect& source, const SDL_Rect& to,
                                    Color4B tint, SDL_BlendMode mode) {
    PixelBlend blend{};
    if (!image.pixels || source.w != to.w || source.h != to.h || !pixelBlend(mode, blend)) return false;
    // SDL scales a part reaching past its image into the rest: not this loop's kind of draw.
    if (source.x < 0 || source.y < 0 || source.x + source.w > image.width || source.y + source.h > image.height)
        return false;
    SDL_Surface* frame = ownFrame();
    if (!frame) return false;
    const std::optional<SDL_Rect> shown = shownOnFrame(to);
    if (!shown) return true;
    const int fromX = source.x + shown->x - to.x, fromY = source.y + shown->y - to.y;
    blendPixels(framePixels(frame, shown->x, shown->y), frame->pitch / 4,
                image.pixels + static_cast<std::ptrdiff_t>(fromY) * image.width + fromX, image.width, shown->w, shown->h,
                tint, blend, image.rows ? image.rows + fromY : nullptr, fromX);
    ++counters.drawCalls;
    ++counters.ownBlends;
    return true;
}

Renderer::Impl::FramePixelSource Renderer::Impl::argbPixels(const Texture& texture) {
    Texture::Impl& t = texture.impl();
    const SDL_Surface* s = t.surface;
    if (t.argb.empty()) {
        t.argb.resize(static_cast<std::size_t>(s->w) * s->h);
        if (SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                              t.argb.data(), s->w * 4) != 0) {
            t.argb.clear();
            return {nullptr, 0, 0, nullptr};
        }
        t.argbRows = rowSpans(t.argb.data(), s->w, s->h);
        findSolidRuns(t.argb.data(), s->w, t.argbRows);
    }
    return {t.argb.data(), s->w, s->h, t.argbRows.data()};
}

}  // namespace engine
