// The software renderer's translucent one-colour rectangles (dimmed screens, flashes). SDL's
// loop for a blended fill works a pixel at a time at about 4 ns a pixel; on the frame the
// renderer writes itself (see FrameBlends.cpp) such a fill is blended by its own vector loop,
// with SDL's formula, so a fill drawn into a layer by SDL gives the same pixels.
#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"
#include "engine/render/SoftwareBlend.h"

namespace engine {

bool Renderer::Impl::fillTranslucent(const SDL_Rect& rect, Color4B colour) {
    if (stencilLevel || colour.a == 255) return false;
    SDL_Surface* frame = ownFrame();
    if (!frame) return false;
    const std::optional<SDL_Rect> shown = shownOnFrame(rect);
    if (!shown) return true;
    fillPixels(framePixels(frame, shown->x, shown->y), frame->pitch / 4, shown->w, shown->h, colour);
    ++counters.drawCalls;
    ++counters.ownBlends;
    return true;
}

}  // namespace engine
