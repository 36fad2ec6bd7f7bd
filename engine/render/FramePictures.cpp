// Pictures of the software frame kept by the renderer itself (see FramePicture in SdlRender.h):
// plain row copies between the frame's own pixels and a buffer of the same layout.
#include <algorithm>
#include <cstring>

#include "engine/render/SdlRender.h"

namespace engine {
namespace {

// `part` within a w × h frame, or nothing.
bool within(const SDL_Rect& part, int w, int h, SDL_Rect& shown) {
    // The intersection also keeps the row pointers of the callers inside the frame.
    const SDL_Rect frame{0, 0, w, h};
    return SDL_IntersectRect(&part, &frame, &shown) == SDL_TRUE;
}

}  // namespace

// Does nothing when the frame's pixels cannot be written directly or the picture was taken at
// another width, as its rows would then start at the wrong places.
void Renderer::Impl::showPicture(const FramePicture& picture, const SDL_Rect& part) {
    SDL_Surface* frame = ownFrame();
    SDL_Rect shown;
    if (!frame || picture.width != width() || !within(part, width(), height(), shown)) return;
    // Draws still queued in SDL would otherwise land later, on top of the copied rows.
    SDL_RenderFlush(renderer);
    const std::size_t bytes = static_cast<std::size_t>(shown.w) * 4;
    for (int y = shown.y; y < shown.y + shown.h; ++y)
        std::memcpy(framePixels(frame, shown.x, y),
                    picture.pixels.data() + static_cast<std::size_t>(y) * picture.width + shown.x, bytes);
    ++counters.drawCalls;
}

// Only `part` is refreshed. After a change of frame size the whole buffer restarts as zeros, so
// the rest holds no frame pixels until it is kept too.
void Renderer::Impl::keepPicture(FramePicture& picture, const SDL_Rect& part) {
    SDL_Surface* frame = ownFrame();
    SDL_Rect shown;
    if (!frame || !within(part, width(), height(), shown)) return;
    if (picture.width != width() || picture.pixels.size() != static_cast<std::size_t>(width()) * height()) {
        picture.pixels.assign(static_cast<std::size_t>(width()) * height(), 0);
        picture.width = width();
    }
    // Queued draws must reach the surface before it is read, or the picture would miss them.
    SDL_RenderFlush(renderer);
    const std::size_t bytes = static_cast<std::size_t>(shown.w) * 4;
    for (int y = shown.y; y < shown.y + shown.h; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width + shown.x,
                    framePixels(frame, shown.x, y), bytes);
}

void Renderer::Impl::keepBands(FramePicture& picture, const std::vector<BandSpan>& bands) {
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].empty()) continue;
        const int top = static_cast<int>(b) * KeptCover::kBandRows;
        // The last band may be short: at height 1080, band 33 starts at row 1056 and has 24 rows.
        keepPicture(picture, {bands[b].x0, top, bands[b].x1 - bands[b].x0, std::min(KeptCover::kBandRows, height() - top)});
    }
}

// The clip is lifted so that the fill covers the whole target, and blending is off so that the
// colour's alpha replaces what was there. applyClip then restores the current clip.
void Renderer::Impl::clearFrame(Color4B colour) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, nullptr);
    applyClip();
}

}  // namespace engine
