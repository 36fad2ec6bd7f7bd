#pragma once
// Private to engine/render: pixel loops over 32-bit buffers (row 0 at the top, 4 bytes a pixel,
// alpha the fourth: RGBA32 or, on little-endian machines, ARGB8888),
// for the few things SDL's renderers cannot do themselves.

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

/// Whether every pixel's alpha is 255 (`pitch` bytes from one row to the next).
bool isOpaque(const std::uint8_t* rgba, int width, int height, int pitch);
/// Turns an image into a stencil: white, alpha 255 where it was above `limit`, else 0.
void thresholdAlpha(std::uint8_t* rgba, int width, int height, int pitch, int limit);
/// Divides colour by alpha in an RGBA buffer drawn onto transparency (see Renderer::toTexture).
void unpremultiply(std::span<std::uint8_t> rgba);
/// The CPU's way of finishing a clipped group: `after` (the frame once the content was drawn
/// over it) keeps the content where the mask's alpha says so and goes back to `under`
/// elsewhere, the mask's alpha weighing the two (inverted: the other way round). In place.
void keepMasked(std::span<std::uint8_t> after, std::span<const std::uint8_t> under,
                std::span<const std::uint8_t> mask, bool inverted);
/// The same for an opaque frame, done by blending afterwards: `under` gets the weight it keeps
/// as its alpha (the mask's alpha, or its complement when not inverted), so that blending it
/// over the frame drawn with the content puts it back where the stencil says. In place.
void weighByMask(std::span<std::uint8_t> under, std::span<const std::uint8_t> mask, bool inverted);

}  // namespace engine
