// The software renderer's translucent one-colour rectangles (dimmed screens, flashes). Its loop
// for a blended fill works pixel by pixel at about 4 ns a pixel; copying an image without an
// alpha channel faded by a whole-image alpha takes its vector loop at under half that. So such
// a fill is drawn as copies of a strip of its colour, kept for the few colours in use.
#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

constexpr int kStripHeight = 32;
constexpr std::size_t kKeptStrips = 8;

}  // namespace

SDL_Texture* Renderer::Impl::stripOf(Color4B colour) {
    const std::uint32_t rgb = std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
    for (SolidStrip& strip : strips) {
        if (strip.rgb == rgb && strip.width == width()) {
            strip.lastUsed = frameNumber;
            return strip.texture;
        }
    }
    if (strips.size() >= kKeptStrips) {
        auto oldest = std::min_element(strips.begin(), strips.end(), [](const SolidStrip& x, const SolidStrip& y) {
            return x.lastUsed < y.lastUsed;
        });
        SDL_DestroyTexture(oldest->texture);
        strips.erase(oldest);
    }
    SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width(),
                                          kStripHeight);
    if (!made) return nullptr;
    SDL_Texture* const drawingInto = boundTarget;
    bind(made);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
    SDL_RenderClear(renderer);
    bind(drawingInto);
    applyClip();
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    strips.push_back({rgb, width(), made, frameNumber});
    return made;
}

bool Renderer::Impl::fillTranslucent(const SDL_Rect& rect, Color4B colour) {
    // The strip's copy leaves the frame's alpha alone, which is right only where it is opaque.
    if (kind != RendererKind::Software || stencilLevel || !opaqueFrame || colour.a == 255) return false;
    // Only the drawable part: a fill cut short by the clip draws no strips it would lose whole.
    const SDL_Rect drawable = clip.value_or(SDL_Rect{0, 0, width(), height()});
    SDL_Rect shown;
    if (!SDL_IntersectRect(&rect, &drawable, &shown)) return true;
    SDL_Texture* strip = stripOf(colour);
    if (!strip) return false;
    SDL_SetTextureAlphaMod(strip, colour.a);
    for (int y = shown.y; y < shown.y + shown.h; y += kStripHeight) {
        const SDL_Rect part{0, 0, shown.w, std::min(kStripHeight, shown.y + shown.h - y)};
        const SDL_Rect to{shown.x, y, part.w, part.h};
        counted(strip);
        SDL_RenderCopy(renderer, strip, &part, &to);
    }
    return true;
}

}  // namespace engine
