/*
 * Works through 32-bit pixels on the CPU, writing its results into the caller's buffer. Two loops
 * take a pitch and go row by row; the others take tightly packed spans, stop at the shortest one
 * and skip an incomplete last pixel. They allocate nothing and keep no state between calls except
 * a constant table of reciprocals.
 */
#include "engine/render/PixelOps.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// v / 255 rounded, exact for 0 … 65535, without a division.
inline unsigned div255(unsigned v) {
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

}  // namespace

// An area without pixels counts as opaque, since no alpha contradicts it.
bool isOpaque(const std::uint8_t* rgba, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = rgba + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            if (p[x * 4 + 3] != 255) return false;
    }
    return true;
}

void thresholdAlpha(std::uint8_t* rgba, int width, int height, int pitch, int limit) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rgba + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4) {
            const std::uint8_t alpha = p[3] > limit ? 255 : 0;
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha;
        }
    }
}

void unpremultiply(std::span<std::uint8_t> rgba) {
    // 255 / alpha in 16.16 fixed point, so the loop multiplies instead of dividing.
    static const std::array<std::uint32_t, 256> kScale = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t a = 1; a < 256; ++a) table[a] = (255u << 16) / a;
        return table;
    }();
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint32_t alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        // Alpha 128 gives a scale of 130560, so colour 64 becomes 127. The largest product, 255
        // times 255 << 16, still fits 32 bits; the clamp catches colours above their alpha.
        const std::uint32_t scale = kScale[alpha];
        for (int c = 0; c < 3; ++c) {
            rgba[i + c] =
                static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (rgba[i + c] * scale) >> 16));
        }
    }
}

void keepMasked(std::span<std::uint8_t> after, std::span<const std::uint8_t> under,
                std::span<const std::uint8_t> mask, bool inverted) {
    const std::size_t bytes = std::min({after.size(), under.size(), mask.size()});
    for (std::size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned kept = inverted ? 255u - mask[i + 3] : mask[i + 3];
        if (kept == 255) continue;
        if (kept == 0) {
            std::copy_n(&under[i], 4, &after[i]);
            continue;
        }
        // The weights add up to 255, so the sum stays within div255's range: 200 over 100 with 64
        // kept gives 125.
        for (int c = 0; c < 4; ++c)
            after[i + c] = static_cast<std::uint8_t>(div255(after[i + c] * kept + under[i + c] * (255 - kept)));
    }
}

void weighByMask(std::span<std::uint8_t> under, std::span<const std::uint8_t> mask, bool inverted) {
    const std::size_t bytes = std::min(under.size(), mask.size());
    // Not inverted, a mask alpha of 200 leaves the old frame a weight of 55.
    const std::uint8_t flip = inverted ? 0 : 255;  // m ^ 255 is 255 - m
    for (std::size_t i = 3; i < bytes; i += 4) under[i] = mask[i] ^ flip;
}

}  // namespace engine
