// The software frame's own unscaled copies and fills against SDL's software renderer drawing the
// same: 24 copies (or fills) of 160 × 160 pixels a frame onto a 720 × 1280 frame cleared first,
// each kind once through the renderer (`/own`) and once through SDL's calls alone (`/sdl`), in
// one run.
//   build-rel/bench/engine/frame_copy_bench --benchmark_repetitions=5
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// The 24 copies lie three to a row in eight rows. The last ends at x = 20 + 2 × 240 + 1 + 160 =
// 661 and y = 20 + 7 × 140 + 160 = 1160, so none is clipped by the 720 × 1280 frame. Raising
// kCopies past 24 adds rows that soon run off the bottom.
constexpr int kWidth = 720, kHeight = 1280, kSide = 160, kCopies = 24;

// One workload, read by both benchmark functions so that the two sides draw the same thing. With
// `fill` set the image and `blend` go unused; the own side never looks at `asStripCopy`.
struct Kind {
    Color4B tint;
    BlendMode blend;
    bool fill;
    bool asStripCopy = false;  // SDL: the fill as a faded copy of an image of its colour without alpha
};
constexpr Kind kPlain{{255, 255, 255, 255}, BlendMode::Alpha, false};
constexpr Kind kTinted{{255, 190, 120, 200}, BlendMode::Alpha, false};
constexpr Kind kAdded{{200, 230, 255, 160}, BlendMode::Additive, false};
constexpr Kind kFill{{0, 0, 0, 170}, BlendMode::Alpha, true};
constexpr Kind kFillAsStrip{{0, 0, 0, 170}, BlendMode::Alpha, true, true};

// A shard-like image: a quarter of its texels clear, a quarter opaque, the rest translucent.
std::vector<std::uint8_t> shardPixels() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    // A fixed seed gives both sides the same texels on every run. The multiplication wraps modulo
    // 2^32, which is well defined for unsigned integers.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        seed = seed * 1664525u + 1013904223u;
        rgba[i] = static_cast<std::uint8_t>(seed >> 8);
        rgba[i + 1] = static_cast<std::uint8_t>(seed >> 16);
        rgba[i + 2] = static_cast<std::uint8_t>(seed >> 24);
        // Integer division turns the byte offset into a texel index, then a row, then a quarter of
        // the height: row 39 gives 39 × 4 / 160 = 0 (clear), row 40 gives 1 (opaque), and rows 80
        // to 159 give 2 or 3 (translucent).
        const int quarter = static_cast<int>(i / 4 / kSide * 4 / kSide);  // by rows: runs as in real images
        rgba[i + 3] = quarter == 0 ? 0 : quarter == 1 ? 255 : static_cast<std::uint8_t>(seed >> 4);
    }
    return rgba;
}

// Where copy `i` of frame `frame` goes: moved a pixel every other frame, so the renderer's kept
// frame base never holds the copies back.
SDL_Rect placeOf(int i, std::int64_t frame) {
    // Frame pixels with y down, as SDL counts them. Copy 4 of an odd frame lands at x = 20 + 240 +
    // 1 = 261, y = 20 + 140 = 160. Rows are 140 apart but copies are 160 high, so neighbouring
    // rows overlap by 20 pixels.
    return {20 + (i % 3) * 240 + static_cast<int>(frame % 2), 20 + (i / 3) * 140, kSide, kSide};
}

// The renderer, the image and the transform are made before the loop, so only whole frames, from
// beginFrame to endFrame, are timed.
void BM_FrameCopyOwn(benchmark::State& state, Kind kind) {
    std::unique_ptr<Renderer> renderer = Renderer::create(kWidth, kHeight);
    const std::vector<std::uint8_t> pixels = shardPixels();
    const RefPtr<Texture> image = Texture::fromPixels(kSide, kSide, pixels.data());
    const Transform design{1, 0, 0, -1, 0, kHeight};  // frame pixels, y up
    const Rect source{{0, 0}, {kSide, kSide}};
    std::int64_t frame = 0;
    for (auto _ : state) {
        renderer->beginFrame({30, 40, 60, 255}, design);
        for (int i = 0; i < kCopies; ++i) {
            const SDL_Rect at = placeOf(i, frame);
            // Turns SDL's top-left corner into the lower-left one that the y-up design space
            // wants: y = 160 with height 160 gives 1280 - 160 - 160 = 960. The design transform
            // flips it back to rows 160 to 320, the same pixels SDL draws.
            const Rect quad{{static_cast<float>(at.x), static_cast<float>(kHeight - at.y - at.h)},
                            {static_cast<float>(at.w), static_cast<float>(at.h)}};
            if (kind.fill) {
                renderer->fillRect(Transform::identity(), quad, kind.tint, kind.tint);
            } else {
                renderer->drawTexture(*image, source, Transform::identity(), quad, kind.tint, kind.blend);
            }
        }
        renderer->endFrame();
        ++frame;
    }
    // Items are pixels, 24 × 160 × 160 = 614400 a frame; the SDL side counts the same, so the
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kCopies * kSide * kSide);
}

void BM_FrameCopySdl(benchmark::State& state, Kind kind) {
    // The software renderer draws straight into this surface and does not own it, so the surface
    // has to outlive the renderer.
    SDL_Surface* frameSurface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frameSurface);
    std::vector<std::uint8_t> pixels = shardPixels();
    // This surface borrows the vector's memory instead of copying it, so `pixels` must stay alive
    // and unresized until the surface is freed.
    SDL_Surface* rgba =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSide, kSide, 32, kSide * 4, SDL_PIXELFORMAT_RGBA32);
    // Converted to the frame's own pixel format ahead of the loop, so the timed copies need not
    // change formats.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* image = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_SetTextureBlendMode(image, kind.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(image, kind.tint.r, kind.tint.g, kind.tint.b);
    SDL_SetTextureAlphaMod(image, kind.tint.a);
    // A format without alpha: every texel counts as opaque, and the fade comes from the alpha
    // modulation alone. Blending it at alpha 170 therefore gives what a fill of that colour at 170
    // gives, by way of SDL's copy code.
    SDL_Texture* strip = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    SDL_SetRenderTarget(renderer, strip);
    SDL_SetRenderDrawColor(renderer, kind.tint.r, kind.tint.g, kind.tint.b, 255);
    SDL_RenderClear(renderer);
    // Back to the frame surface; without this the timed frames would be drawn into the strip.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(strip, kind.tint.a);
    std::int64_t frame = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 30, 40, 60, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        // The clear and the fills share SDL's one draw colour, so it has to be set again after the
        // clear in every frame.
        SDL_SetRenderDrawColor(renderer, kind.tint.r, kind.tint.g, kind.tint.b, kind.tint.a);
        for (int i = 0; i < kCopies; ++i) {
            const SDL_Rect at = placeOf(i, frame);
            if (kind.asStripCopy) {
                SDL_RenderCopy(renderer, strip, nullptr, &at);
            } else if (kind.fill) {
                SDL_RenderFillRect(renderer, &at);
            } else {
                SDL_RenderCopy(renderer, image, nullptr, &at);
            }
        }
        // SDL may queue draw calls; the flush makes it carry them out inside the iteration that is
        // being timed.
        SDL_RenderFlush(renderer);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kCopies * kSide * kSide);
    // Textures go before the renderer, which would otherwise destroy them itself and leave these
    // pointers dangling; the frame surface goes after the renderer that draws into it.
    SDL_DestroyTexture(strip);
    SDL_DestroyTexture(image);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(rgba);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frameSurface);
}

BENCHMARK_CAPTURE(BM_FrameCopyOwn, plain_blend, kPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopySdl, plain_blend, kPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopyOwn, tinted_faded_blend, kTinted)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopySdl, tinted_faded_blend, kTinted)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopyOwn, tinted_faded_add, kAdded)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopySdl, tinted_faded_add, kAdded)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopyOwn, translucent_fill, kFill)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCopySdl, translucent_fill, kFill)->Unit(benchmark::kMicrosecond);
// Runs on the SDL side only; compare it with both `translucent_fill` results.
BENCHMARK_CAPTURE(BM_FrameCopySdl, translucent_fill_as_strip_copy, kFillAsStrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
