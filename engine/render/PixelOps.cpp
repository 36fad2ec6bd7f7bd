#include "engine/render/PixelOps.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

// dst = src · a + dst · (1 − a) per channel, dst alpha = a + dstA · (1 − a): the same "over"
// the software renderer uses, so manual and SDL drawing mix seamlessly.
// v / 255 rounded, exact for 0 … 65535, without a division.
inline unsigned div255(unsigned v) {
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

inline void blendPixel(std::uint8_t* dst, unsigned r, unsigned g, unsigned b, unsigned a) {
    const unsigned inverse = 255 - a;
    dst[0] = static_cast<std::uint8_t>(div255(r * a + dst[0] * inverse));
    dst[1] = static_cast<std::uint8_t>(div255(g * a + dst[1] * inverse));
    dst[2] = static_cast<std::uint8_t>(div255(b * a + dst[2] * inverse));
    dst[3] = static_cast<std::uint8_t>(a + div255(dst[3] * inverse));
}

std::uint8_t* rowOf(SDL_Surface* s, int y) {
    return static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
}

}  // namespace

void flipPixels(SDL_Surface* surface, bool flipX, bool flipY) {
    const int width = surface->w, height = surface->h;
    if (flipY) {
        std::vector<std::uint8_t> spare(static_cast<std::size_t>(width) * 4);
        for (int y = 0; y < height / 2; ++y) {
            std::uint8_t* top = rowOf(surface, y);
            std::uint8_t* bottom = rowOf(surface, height - 1 - y);
            std::copy_n(top, spare.size(), spare.data());
            std::copy_n(bottom, spare.size(), top);
            std::copy_n(spare.data(), spare.size(), bottom);
        }
    }
    if (flipX) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(rowOf(surface, y));
            std::reverse(row, row + width);
        }
    }
}

void modulatePixels(SDL_Surface* surface, Color4B tint) {
    if (tint == Color4B{255, 255, 255, 255}) return;
    for (int y = 0; y < surface->h; ++y) {
        std::uint8_t* p = rowOf(surface, y);
        for (int x = 0; x < surface->w; ++x, p += 4) {
            p[0] = static_cast<std::uint8_t>(p[0] * tint.r / 255);
            p[1] = static_cast<std::uint8_t>(p[1] * tint.g / 255);
            p[2] = static_cast<std::uint8_t>(p[2] * tint.b / 255);
            p[3] = static_cast<std::uint8_t>(p[3] * tint.a / 255);
        }
    }
}

void unpremultiply(std::vector<std::uint8_t>& rgba) {
    // 255 / alpha in 16.16 fixed point, so the loop multiplies instead of dividing.
    static const std::array<std::uint32_t, 256> kScale = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t a = 1; a < 256; ++a) table[a] = (255u << 16) / a;
        return table;
    }();
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint32_t alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        const std::uint32_t scale = kScale[alpha];
        for (int c = 0; c < 3; ++c) {
            rgba[i + c] =
                static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (rgba[i + c] * scale) >> 16));
        }
    }
}

void blendFill(SDL_Surface* target, const SDL_Rect& area, Color4B top, Color4B bottom) {
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&area, &bounds, &clipped)) return;
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
        const float t = area.h > 1 ? static_cast<float>(y - area.y) / static_cast<float>(area.h - 1) : 0.0f;
        auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<unsigned>(a + (b - a) * t + 0.5f);
        };
        const unsigned r = mix(top.r, bottom.r), g = mix(top.g, bottom.g), b = mix(top.b, bottom.b),
                       a = mix(top.a, bottom.a);
        if (a == 0) continue;
        std::uint8_t* p = rowOf(target, y) + clipped.x * 4;
        for (int x = 0; x < clipped.w; ++x, p += 4) blendPixel(p, r, g, b, a);
    }
}

void compositeMasked(SDL_Surface* target, const std::vector<std::uint8_t>& content,
                     const std::vector<std::uint8_t>& mask, int alphaLimit, bool inverted) {
    const std::uint8_t* src = content.data();
    const std::uint8_t* m = mask.data();
    for (int y = 0; y < target->h; ++y) {
        std::uint8_t* p = rowOf(target, y);
        for (int x = 0; x < target->w; ++x, p += 4, src += 4, m += 4) {
            const unsigned a = src[3];
            if (a == 0 || (m[3] > alphaLimit) == inverted) continue;
            if (a == 255) {
                std::copy_n(src, 4, p);
                continue;
            }
            // The content is premultiplied (drawn onto transparency), so "over" adds it.
            const unsigned inverse = 255 - a;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::min(255u, src[c] + div255(p[c] * inverse)));
            p[3] = static_cast<std::uint8_t>(a + div255(p[3] * inverse));
        }
    }
}

}  // namespace engine
