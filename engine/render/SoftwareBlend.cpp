// Written with the compiler's vector types rather than one instruction set's intrinsics, so the
// same code becomes SSE2 on x86-64 and NEON on arm64; only the division by 255 and the narrowing
// back to bytes use SSE2's own instructions, where they save several. Four pixels a step, each
// channel widened to 16 bits; rows narrower than a step take it through a zero-padded copy.
#include "engine/render/SoftwareBlend.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "the lanes below expect B, G, R, A in memory");

using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));

constexpr int kStep = 4;  // pixels
constexpr U16x8 kAlphaLanes = {0, 0, 0, 0xffff, 0, 0, 0, 0xffff};
constexpr U16x8 kAlphaOnes = {0, 0, 0, 255, 0, 0, 0, 255};  // or-ed into a factor: alpha weighed by 255

// Pixels 0–1 and 2–3 of a step, lanes B, G, R, A, B, G, R, A.
struct Wide {
    U16x8 low, high;
};

template <typename V>
V pick(V mask, V yes, V no) {
    return (yes & mask) | (no & ~mask);
}

// Interleaving with zero bytes widens each byte to 16 bits (little-endian).
Wide widen(U8x16 v) {
    const U8x16 zero{};
    return {std::bit_cast<U16x8>(__builtin_shufflevector(v, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23)),
            std::bit_cast<U16x8>(
                __builtin_shufflevector(v, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31))};
}

// Back to bytes, lanes above 255 taken as 255 (a sum of two bytes at most: positive as signed).
U8x16 narrow(U16x8 low, U16x8 high) {
#if defined(__SSE2__)
    return std::bit_cast<U8x16>(_mm_packus_epi16(std::bit_cast<__m128i>(low), std::bit_cast<__m128i>(high)));
#else
    const auto atMost255 = [](U16x8 v) { return pick(std::bit_cast<U16x8>(v > 255), U16x8{} + 255, v); };
    return __builtin_convertvector(
        __builtin_shufflevector(atMost255(low), atMost255(high), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
        U8x16);
#endif
}

// x / 255 rounded down, as SDL divides; exact for every x up to 65535. On x86 as the high half
// of x · 0x8081 shifted by 7 (two instructions instead of four).
U16x8 div255(U16x8 x) {
#if defined(__SSE2__)
    const __m128i high = _mm_mulhi_epu16(std::bit_cast<__m128i>(x), _mm_set1_epi16(static_cast<short>(0x8081)));
    return std::bit_cast<U16x8>(high) >> 7;
#else
    return (x + 1 + (x >> 8)) >> 8;
#endif
}

U16x8 alphaOf(U16x8 p) {
    return __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7);
}

// SDL's loop for copies that are tinted, faded or added: the tint first, then colour weighed by
// alpha (alpha itself kept, as weighing it by 255 does).
struct Weighed {
    U16x8 colour;  // and alpha
    U16x8 alpha;   // in every lane of its pixel
};

Weighed tintedAndWeighed(U16x8 s, U16x8 tint) {
    s = div255(s * tint);
    const U16x8 a = alphaOf(s);
    return {div255(s * (a | kAlphaOnes)), a};
}

U16x8 over(Weighed w, U16x8 d) {
    return w.colour + div255((255 - w.alpha) * d);
}

// Colour summed (clamped when narrowed), the frame's alpha kept.
U16x8 added(Weighed w, U16x8 d) {
    return (w.colour & ~kAlphaLanes) + d;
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

U8x16 load(const std::uint32_t* p) {
    U8x16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(std::uint32_t* p, U8x16 v) {
    std::memcpy(p, &v, sizeof v);
}

// Runs `step(source pixels, frame pixels) → new frame pixels` over `count` ≥ kStep pixels, four
// at a time. The last four start at `count − kStep` and use the frame as it was: where they
// overlap the step before, they come out as that step left them, each pixel depending only on
// its own two.
template <typename Step>
[[gnu::always_inline]] inline void eachStep(std::uint32_t* dst, const std::uint32_t* src, int count, Step step) {
    const int last = count - kStep;
    const U8x16 lastUnder = load(dst + last);
    for (int x = 0; x < last; x += kStep) store(dst + x, step(load(src + x), load(dst + x)));
    store(dst + last, step(load(src + last), lastUnder));
}

// A row narrower than a step, through a zero-padded copy.
template <typename Step>
void narrowRow(std::uint32_t* dst, const std::uint32_t* src, int width, Step step) {
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    U8x16 s{}, d{};
    std::memcpy(&s, src, bytes);
    std::memcpy(&d, dst, bytes);
    const U8x16 out = step(s, d);
    std::memcpy(dst, &out, bytes);
}

// The columns [begin, end) of a row `width` ≥ kStep wide, widened to a whole step where they
// are narrower. The texels it takes in lie outside the row's span (transparent: drawn, they
// leave the frame as it was) or inside its opaque run (copied either way).
void widenedRun(int& begin, int& end, int width) {
    if (end - begin >= kStep) return;
    begin = std::min(begin, width - kStep);
    end = std::max(end, begin + kStep);
}

// Opaque runs shorter than this are blended with the rest of the row. At least a step, so that
// an edge widened into the run never reaches the edge on its other side.
constexpr int kShortestSolidRun = 16;
static_assert(kShortestSolidRun >= kStep);

// A sprite's rows lie a frame's width apart, too far and too few for the processor to fetch
// them ahead by itself: most of a narrow copy's time went in waiting for each row's first
// pixels. The rows this many ahead are asked for while one is drawn.
constexpr int kRowsAhead = 2;

void askForRow(const std::uint32_t* dst, const std::uint32_t* src, int width) {
    constexpr int kLine = 64 / sizeof(std::uint32_t);  // pixels in a cache line
    for (int x = 0; x < width; x += kLine) {
        __builtin_prefetch(dst + x, 1);
        __builtin_prefetch(src + x, 0);
    }
    __builtin_prefetch(dst + width - 1, 1);
    __builtin_prefetch(src + width - 1, 0);
}

// Draws the rectangle row by row, each through `step` over the columns its span says can change
// the frame (all of them without spans), and the opaque run copied when `copiesSolid`.
template <typename Step>
void eachRow(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
             int width, int height, const RowSpan* rows, int column, bool copiesSolid, Step step) {
    for (int y = 0; y < height; ++y, dst += dstPitch, src += srcPitch) {
        if (y + kRowsAhead < height) askForRow(dst + kRowsAhead * dstPitch, src + kRowsAhead * srcPitch, width);
        int begin = 0, end = width, solidBegin = 0, solidEnd = 0;
        if (rows) {
            const RowSpan& r = rows[y];
            const auto inPart = [&](std::int32_t x) { return std::clamp(x - column, 0, width); };
            begin = inPart(r.begin);
            end = inPart(r.end);
            if (begin >= end) continue;
            if (copiesSolid) {
                solidBegin = inPart(r.solidBegin);
                solidEnd = inPart(r.solidEnd);
            }
        }
        if (width < kStep) {
            narrowRow(dst, src, width, step);
            continue;
        }
        if (solidEnd - solidBegin < kShortestSolidRun) {
            widenedRun(begin, end, width);
            eachStep(dst + begin, src + begin, end - begin, step);
            continue;
        }
        // The edges first, each widened into the opaque run if need be, then the run itself.
        if (begin < solidBegin) {
            int edgeEnd = solidBegin;
            widenedRun(begin, edgeEnd, width);
            eachStep(dst + begin, src + begin, edgeEnd - begin, step);
        }
        if (solidEnd < end) {
            int edgeBegin = solidEnd;
            widenedRun(edgeBegin, end, width);
            eachStep(dst + edgeBegin, src + edgeBegin, end - edgeBegin, step);
        }
        std::memcpy(dst + solidBegin, src + solidBegin,
                    static_cast<std::size_t>(solidEnd - solidBegin) * sizeof(std::uint32_t));
    }
}

}  // namespace

std::vector<RowSpan> rowSpans(const std::uint32_t* pixels, int width, int height) {
    std::vector<RowSpan> rows(static_cast<std::size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
        // Clear texels passed over four at a time, then one by one.
        const auto clear4 = [row](int x) { return (row[x] | row[x + 1] | row[x + 2] | row[x + 3]) >> 24 == 0; };
        int begin = 0, end = width;
        while (begin + 4 <= end && clear4(begin)) begin += 4;
        while (begin < end && row[begin] >> 24 == 0) ++begin;
        while (end - 4 >= begin && clear4(end - 4)) end -= 4;
        while (end > begin && row[end - 1] >> 24 == 0) --end;
        rows[static_cast<std::size_t>(y)] = {begin, end, 0, 0};
    }
    return rows;
}

void findSolidRuns(const std::uint32_t* pixels, int width, std::span<RowSpan> rows) {
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
        RowSpan& span = rows[y];
        span.solidBegin = span.solidEnd = 0;
        // Most rows of glows, rings and sparkles have no opaque texel at all: one pass four at a
        // time tells (alpha is the top byte).
        U32x4 opaque{};
        int x = span.begin;
        for (; x + 4 <= span.end; x += 4)
            opaque |= std::bit_cast<U32x4>(std::bit_cast<U32x4>(load(row + x)) >= 0xff000000u);
        bool anyOpaque = (opaque[0] | opaque[1] | opaque[2] | opaque[3]) != 0;
        for (; x < span.end; ++x) anyOpaque = anyOpaque || row[x] >= 0xff000000u;
        if (!anyOpaque) continue;
        int runStart = span.begin;
        for (x = span.begin; x <= span.end; ++x) {
            if (x < span.end && row[x] >> 24 == 255) continue;
            if (x - runStart > span.solidEnd - span.solidBegin && x - runStart >= kShortestSolidRun) {
                span.solidBegin = runStart;
                span.solidEnd = x;
            }
            runStart = x + 1;
        }
    }
}

void blendPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
                 int width, int height, Color4B tint, PixelBlend blend) {
    blendPixels(dst, dstPitch, src, srcPitch, width, height, tint, blend, nullptr, 0);
}

void blendPixels(std::uint32_t* dst, std::ptrdiff_t dstPitch, const std::uint32_t* src, std::ptrdiff_t srcPitch,
                 int width, int height, Color4B tint, PixelBlend blend, const RowSpan* rows, int column) {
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
        // Every texel replaces the frame, transparent or not.
        if (untinted) {
            for (int y = 0; y < height; ++y)
                std::memcpy(dst + y * dstPitch, src + y * srcPitch, static_cast<std::size_t>(width) * 4);
            return;
        }
        eachRow(dst, dstPitch, src, srcPitch, width, height, nullptr, 0, false,
                halves([t](U16x8 s, U16x8) { return div255(s * t); }));
        return;
    case PixelBlend::Over:
        if (untinted) {
            eachRow(dst, dstPitch, src, srcPitch, width, height, rows, column, true,
                    [](U8x16 from, U8x16 onto) { return plainOver(from, onto); });
            return;
        }
        eachRow(dst, dstPitch, src, srcPitch, width, height, rows, column, false,
                halves([t](U16x8 s, U16x8 d) { return over(tintedAndWeighed(s, t), d); }));
        return;
    case PixelBlend::Add:
        eachRow(dst, dstPitch, src, srcPitch, width, height, rows, column, false,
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
    const Weighed weighed = tintedAndWeighed(widen(load(row.data())).low, U16x8{} + 255);
    const U16x8 kept = 255 - weighed.alpha;
    eachRow(dst, dstPitch, row.data(), 0, width, height, nullptr, 0, false, [weighed, kept](U8x16, U8x16 onto) {
        const Wide d = widen(onto);
        return narrow(weighed.colour + div255(kept * d.low), weighed.colour + div255(kept * d.high));
    });
}

}  // namespace engine
