#pragma once
// Private to engine/render: the software frame's own loops for unscaled copies (see
// FrameBlends.cpp for where and why they are used) and translucent fills. Pixels are 32-bit words 0xAARRGGBB
// (ARGB8888; a window's frame may leave the top byte unused), straight alpha. The results are
// the ones SDL's software renderer gives for the same copy, to the bit, so a draw looks the same
// whichever of the two made it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// How a copy meets the frame: replaces it, is blended over it, or added to it.
enum class PixelBlend : std::uint8_t { Copy, Over, Add };

/// Draws `width × height` pixels from `src` onto `dst` (pitches in pixels), each source pixel's
/// colour and alpha first multiplied by `tint` (x · tint / 255). Over blends with the source's
/// alpha (dst alpha too); Add adds colour weighed by alpha and keeps dst alpha.
void blendPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
                 int width, int height, Color4B tint, PixelBlend blend);

/// Where one row of an image can change the frame: every texel outside [begin, end) is fully
/// transparent, which blending or adding leaves the frame as it was, and every texel in
/// [solidBegin, solidEnd) fully opaque, which an untinted blend copies (empty when the row has
/// no run of them long enough to be worth it). Columns of the image.
struct RowSpan {
    std::int32_t begin = 0, end = 0;
    std::int32_t solidBegin = 0, solidEnd = 0;
};

/// The spans of each row of a `width × height` image (pitch `width` pixels), worked out once
/// when the image is made, so that its draws need not look at what they pass over; no opaque
/// runs yet.
std::vector<RowSpan> rowSpans(const std::uint32_t* pixels, int width, int height);

/// Adds the opaque runs to the spans `rowSpans` gave. Only untinted blends use them, so an
/// image most often tinted (a particle's) may leave this until one first draws it.
void findSolidRuns(const std::uint32_t* pixels, int width, std::span<RowSpan> rows);

/// As above, for a part of an image whose rows' spans are known: `rows` holds those of the
/// part's rows from its first, and `column` is the image column `src` starts at. It draws the
/// same pixels, only over the texels that can change them.
void blendPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
                 int width, int height, Color4B tint, PixelBlend blend, const RowSpan* rows, int column);

/// Blends `colour` over `width × height` pixels of `dst` as SDL's blended fill does (colour and
/// alpha both: c · a / 255 + d · (255 − a) / 255, each rounded down).
void fillPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, int width, int height, Color4B colour);

}  // namespace engine
