#pragma once
// Private to engine/render: pixel loops over RGBA32 surfaces and buffers, used where the
// software renderer's own paths (modulated or blended fills) are slow.

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

// SDL's types by name only: SDL itself stays in the .cpp files that draw.
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

/// Mirrors the surface's pixels left-right and/or top-bottom in place.
void flipPixels(SDL_Surface* surface, bool flipX, bool flipY);
/// Multiplies every pixel by the tint (colour and alpha) in place.
void modulatePixels(SDL_Surface* surface, Color4B tint);
/// Divides colour by alpha in an RGBA buffer drawn onto transparency (see Renderer::toTexture).
void unpremultiply(std::vector<std::uint8_t>& rgba);
/// Blends a vertical gradient (straight alpha, `top` at the area's first row) over the area.
void blendFill(SDL_Surface* target, const SDL_Rect& area, Color4B top, Color4B bottom);
/// Composites a whole-surface layer drawn onto transparency (so premultiplied) over the
/// surface where the mask layer's alpha is above `alphaLimit` (or is not, when inverted).
void compositeMasked(SDL_Surface* target, const std::vector<std::uint8_t>& content,
                     const std::vector<std::uint8_t>& mask, int alphaLimit, bool inverted);

}  // namespace engine
