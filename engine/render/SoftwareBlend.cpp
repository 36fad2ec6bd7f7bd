// Written with the compiler's vector types rather than one instruction set's intrinsics, so the
// same code becomes SSE2 on x86-64 and NEON on arm64. Four pixels a step, each channel widened to
// 16 bits; rows narrower than a step take it through a zero-padded copy.
#include "engine/render/SoftwareBlend.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "the lanes below expect B, G, R, A in memory");

using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using I16x8 = std::int16_t __attribute__((vector_size(16)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));

constexpr int kStep = 4;  // pixels
constexpr U16x8 kAlphaLanes = {0, 0, 0, 0xffff, 0, 0, 0, 0xffff};
constexpr U16x8 kAlphaOnes = {0, 0, 0, 255, 0, 0, 0, 255};  // or-ed into a factor: alpha weighed by 255

// Pixels 0–1 and 2–3 of a step, lanes B, G, R, A, B, G, R, A.
struct Wide {
    U16x8 low, high;
};

using U16x16 = std::uint16_t __attribute__((vector_size(32)));

// Interleaving with zero bytes widens each byte to 16 bits (little-endian).
Wide widen(U8x16 v) {
    const U8x16 zero{};
    return {std::bit_cast<U16x8>(__builtin_shufflevector(v, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)),
            std::bit_cast<U16x8>(
                __builtin_shufflevector(v, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31))};
}

// Every lane is at most 255 here.
U8x16 narrow(U16x8 low, U16x8 high) {
    return __builtin_convertvector(
        __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), U8x16);
}

template <typename V>
V pick(V mask, V yes, V no) {
    return (yes & mask) | (no & ~mask);
}

// x / 255 rounded down, as SDL divides; exact for every x up to 65534 (255 · 255 = 65025).
U16x8 div255(U16x8 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

U16x8 alphaOf(U16x8 p) {
    return __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7);
}

// SDL's loop for copies that are tinted, faded or added: the tint first, then colour weighed by
// alpha (alpha itself kept, as weighing it by 255 does).
U16x8 tintedAndWeighed(U16x8 s, U16x8 tint) {
    s = div255(s * tint);
    return div255(s * (alphaOf(s) | kAlphaOnes));
}

U16x8 over(U16x8 weighed, U16x8 d) {
    return weighed + div255((255 - alphaOf(weighed)) * d);
}

U16x8 added(U16x8 weighed, U16x8 d) {
    const U16x8 sum = weighed + d;
    const U16x8 clamped = pick(std::bit_cast<U16x8>(std::bit_cast<I16x8>(sum) > 255), U16x8{} + 255, sum);
    return pick(kAlphaLanes, d, clamped);
}

#if defined(__x86_64__) || defined(__i386__)
// SDL's own loop for blending an image's own alpha, as it runs on x86 (its MMX form: each side
// weighed and shifted down by 8 on its own; opaque pixels copied, transparent ones skipped).
[[gnu::always_inline]] inline U8x16 plainOver(U8x16 src, U8x16 dst) {
    const auto step = [](U16x8 s, U16x8 d) {
        const U16x8 a = alphaOf(s);
        const U16x8 mixed = ((s * (a | kAlphaOnes)) >> 8) + ((d * (255 - a)) >> 8);
        return pick(std::bit_cast<U16x8>(a == 255), s, pick(std::bit_cast<U16x8>(a == 0), d, mixed));
    };
    const Wide s = widen(src), d = widen(dst);
    return narrow(step(s.low, d.low), step(s.high, d.high));
}
#else
// The same loop as SDL runs it elsewhere: red and blue worked out together in one word, then
// green, each moving the frame by (source − frame) · alpha / 256, and alpha on its own.
[[gnu::always_inline]] inline U8x16 plainOver(U8x16 src, U8x16 dst) {
    const U32x4 s = std::bit_cast<U32x4>(src), d = std::bit_cast<U32x4>(dst);
    const U32x4 a = s >> 24;
    U32x4 redBlue = d & 0xff00ff;
    redBlue = (redBlue + (((s & 0xff00ff) - redBlue) * a >> 8)) & 0xff00ff;
    U32x4 green = d & 0xff00;
    green = (green + (((s & 0xff00) - green) * a >> 8)) & 0xff00;
    const U32x4 alpha = a + ((d >> 24) * (a ^ 0xff) >> 8);
    const U32x4 mixed = redBlue | green | alpha << 24;
    const U32x4 out = pick(std::bit_cast<U32x4>(a == 255), s, pick(std::bit_cast<U32x4>(a == 0), d, mixed));
    return std::bit_cast<U8x16>(out);
}
#endif

// What a step can pass over: four source pixels that are all fully transparent leave the frame
// as it is when blended or added, and four opaque ones replace it when blended untinted.
enum class Shortcut { None, Clear, ClearOrSolid };

Shortcut shortcutFor(const std::uint32_t* src, Shortcut allowed) {
    if (allowed == Shortcut::None) return Shortcut::None;
    std::uint64_t pair[2];
    std::memcpy(pair, src, sizeof pair);
    constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
    if (((pair[0] | pair[1]) & kAlphas) == 0) return Shortcut::Clear;
    if (allowed == Shortcut::ClearOrSolid && (pair[0] & pair[1] & kAlphas) == kAlphas) return Shortcut::ClearOrSolid;
    return Shortcut::None;
}

U8x16 load(const std::uint32_t* p) {
    U8x16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(std::uint32_t* p, U8x16 v) {
    std::memcpy(p, &v, sizeof v);
}

// Runs `step(source pixels, frame pixels) → new frame pixels` over the rectangle, four pixels at a
// time, passing over what `allowed` lets it.
template <typename Step>
void eachStep(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
              int width, int height, Shortcut allowed, Step step) {
    const auto fourAt = [&](int x, U8x16 under) {
        switch (shortcutFor(src + x, allowed)) {
        case Shortcut::Clear:
            return under;
        case Shortcut::ClearOrSolid:
            return load(src + x);
        case Shortcut::None:
            break;
        }
        return step(load(src + x), under);
    };
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        if (width < kStep) {
            const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
            U8x16 s{}, d{};
            std::memcpy(&s, src, bytes);
            std::memcpy(&d, dst, bytes);
            const U8x16 out = step(s, d);
            std::memcpy(dst, &out, bytes);
            continue;
        }
        // A row's last four pixels, from the frame as it was: where they overlap the step before,
        // they come out as that step left them, each pixel depending only on its own two.
        const int last = width - kStep;
        const U8x16 lastUnder = load(dst + last);
        for (int x = 0; x < last; x += kStep) store(dst + x, fourAt(x, load(dst + x)));
        store(dst + last, fourAt(last, lastUnder));
    }
}

}  // namespace

void blendPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
                 int width, int height, Color4B tint, PixelBlend blend) {
    if (width <= 0 || height <= 0) return;
    const bool untinted = tint == Color4B{255, 255, 255, 255};
    const U16x8 t = {tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a};
    // Each side of a step goes through `f(source half, frame half)`.
    const auto halves = [](auto f) {
        return [f](U8x16 from, U8x16 onto) {
            const Wide s = widen(from), d = widen(onto);
            return narrow(f(s.low, d.low), f(s.high, d.high));
        };
    };
    switch (blend) {
    case PixelBlend::Copy:
        if (untinted) {
            for (int y = 0; y < height; ++y)
                std::memcpy(dst + y * dstPitch, src + y * srcPitch, static_cast<std::size_t>(width) * 4);
            return;
        }
        eachStep(dst, dstPitch, src, srcPitch, width, height, Shortcut::None,
                 halves([t](U16x8 s, U16x8) { return div255(s * t); }));
        return;
    case PixelBlend::Over:
        if (untinted) {
            eachStep(dst, dstPitch, src, srcPitch, width, height, Shortcut::ClearOrSolid,
                     [](U8x16 from, U8x16 onto) { return plainOver(from, onto); });
            return;
        }
        eachStep(dst, dstPitch, src, srcPitch, width, height, Shortcut::Clear,
                 halves([t](U16x8 s, U16x8 d) { return over(tintedAndWeighed(s, t), d); }));
        return;
    case PixelBlend::Add:
        eachStep(dst, dstPitch, src, srcPitch, width, height, Shortcut::Clear,
                 halves([t](U16x8 s, U16x8 d) { return added(tintedAndWeighed(s, t), d); }));
        return;
    }
}

void fillPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, int width, int height, Color4B colour) {
    if (width <= 0 || height <= 0) return;
    // Every source pixel is the colour: it is weighed by its alpha once, and the rows of the
    // shared loop all read one row of it.
    const std::uint32_t argb = std::uint32_t{colour.a} << 24 | std::uint32_t{colour.r} << 16 |
                               std::uint32_t{colour.g} << 8 | colour.b;
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(std::max(width, kStep)), argb);
    const U16x8 weighed = tintedAndWeighed(widen(load(row.data())).low, U16x8{} + 255);
    const U16x8 kept = 255 - alphaOf(weighed);
    eachStep(dst, dstPitch, row.data(), 0, width, height, Shortcut::None, [weighed, kept](U8x16, U8x16 onto) {
        const Wide d = widen(onto);
        return narrow(weighed + div255(kept * d.low), weighed + div255(kept * d.high));
    });
}

}  // namespace engine
