// The software frame draws unscaled copies and translucent fills with loops of its own; they
// must give what SDL's software renderer gives for the same draws, to the bit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine::testing {
namespace {

constexpr int kFrameWidth = 97, kFrameHeight = 61;
// Both sides compute the same integer formulas: any difference is a fault.
constexpr int kLargestDifference = 0;

enum class Texels {
    Mixed,   // every fourth texel opaque, every fourth fully transparent, the rest translucent
    Opaque,
    Shaped,  // as a sprite: clear runs of many lengths at row starts and ends, some rows all
             // clear, opaque runs inside (long and short) edged by a few translucent texels
};

// RGBA bytes of a width × height image of random colours with alphas as `texels` says.
std::vector<std::uint8_t> randomImage(int width, int height, unsigned seed, Texels texels) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int clearBefore = y * 7 % 13, clearAfter = y * 5 % 11, edge = y % 4;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) texel[c] = static_cast<std::uint8_t>(random());
            const unsigned kind = random() % 4;
            switch (texels) {
            case Texels::Mixed:
                if (kind == 0) texel[3] = 255;
                if (kind == 1) texel[3] = 0;
                break;
            case Texels::Opaque:
                texel[3] = 255;
                break;
            case Texels::Shaped: {
                const int from = clearBefore, to = width - clearAfter;
                if (y % 6 == 5 || x < from || x >= to) {
                    texel[3] = 0;
                } else if (x >= from + edge && x < to - edge) {
                    texel[3] = y % 3 == 1 && x == (from + to) / 2 ? 0 : 255;  // a clear texel breaks some runs
                }
                break;
            }
            }
        }
    }
    return rgba;
}

struct Case {
    const char* what;
    bool fill;  // a rectangle of the tint's colour instead of a copy of an image
    int width, height;
    Texels texels;
    Color4B tint;
    BlendMode blend;
    SDL_Rect at;                  // x, y in frame pixels (w, h unused)
    std::optional<SDL_Rect> clip;  // drawn inside a clipped group with this rectangle as its stencil
};

// The ground covers the frame as two textured triangles: SDL holds such draws queued, so the
// frame's own draw after it must come after it.
constexpr int kGroundIndices[] = {0, 1, 2, 0, 2, 3};
constexpr float kGroundCorners[4][4] = {{0, 0, 0, 0}, {kFrameWidth, 0, 1, 0}, {kFrameWidth, kFrameHeight, 1, 1},
                                        {0, kFrameHeight, 0, 1}};  // frame x, y (y down), texture u, v

// SDL's software renderer drawing the same: the ground, then the copy or fill.
std::vector<std::uint8_t> drawnBySdl(const Case& c, const std::vector<std::uint8_t>& ground,
                                     const std::vector<std::uint8_t>& image) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    const auto upload = [&](const std::vector<std::uint8_t>& rgba, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, argb);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(s);
        return t;
    };
    SDL_Texture* groundTexture = upload(ground, kFrameWidth, kFrameHeight);
    SDL_Texture* copy = upload(image, c.width, c.height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(groundTexture, SDL_BLENDMODE_BLEND);
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {{kGroundCorners[i][0], kGroundCorners[i][1]}, {255, 255, 255, 255},
                      {kGroundCorners[i][2], kGroundCorners[i][3]}};
    SDL_RenderGeometry(renderer, groundTexture, corners, 4, kGroundIndices, 6);
    SDL_SetTextureBlendMode(copy, c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(copy, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(copy, c.tint.a);
    if (c.clip) SDL_RenderSetClipRect(renderer, &*c.clip);
    const SDL_Rect to{c.at.x, c.at.y, c.width, c.height};
    if (c.fill) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
        SDL_RenderFillRect(renderer, &to);
    } else {
        SDL_RenderCopy(renderer, copy, nullptr, &to);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kFrameWidth * 4);
    SDL_DestroyTexture(copy);
    SDL_DestroyTexture(groundTexture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    return pixels;
}

// A rectangle of frame pixels (y down) as a quad in the design space of `kDesign` (y up).
Rect quadOf(int x, int y, int w, int h) {
    return {{static_cast<float>(x), static_cast<float>(kFrameHeight - y - h)},
            {static_cast<float>(w), static_cast<float>(h)}};
}
constexpr Transform kDesign{1, 0, 0, -1, 0, kFrameHeight};

TEST(FrameBlend, OwnLoopsDrawWhatSdlsSoftwareRendererDraws) {
    const Color4B white{255, 255, 255, 255};
    using enum Texels;
    const Case cases[] = {
        {"plain blend", false, 33, 20, Mixed, white, BlendMode::Alpha, {10, 12}, {}},
        {"tinted", false, 17, 9, Mixed, {200, 120, 40, 255}, BlendMode::Alpha, {40, 3}, {}},
        {"faded", false, 5, 30, Mixed, {255, 255, 255, 90}, BlendMode::Alpha, {1, 1}, {}},
        {"tinted and faded", false, 31, 31, Mixed, {30, 200, 250, 170}, BlendMode::Alpha, {60, 25}, {}},
        {"added", false, 19, 13, Mixed, white, BlendMode::Additive, {20, 40}, {}},
        {"tinted, faded, added", false, 34, 22, Mixed, {250, 90, 10, 140}, BlendMode::Additive, {50, 30}, {}},
        {"opaque copy", false, 13, 7, Opaque, white, BlendMode::Alpha, {70, 50}, {}},
        {"opaque tinted copy", false, 6, 11, Opaque, {90, 160, 230, 255}, BlendMode::Alpha, {3, 44}, {}},
        {"opaque faded", false, 11, 5, Opaque, {255, 255, 255, 120}, BlendMode::Alpha, {80, 8}, {}},
        {"one pixel wide", false, 1, 17, Mixed, {180, 255, 60, 200}, BlendMode::Alpha, {90, 20}, {}},
        {"three pixels wide", false, 3, 3, Mixed, white, BlendMode::Alpha, {45, 45}, {}},
        {"past the top left", false, 29, 23, Mixed, {200, 200, 255, 220}, BlendMode::Alpha, {-11, -7}, {}},
        {"past the bottom right", false, 30, 25, Mixed, white, BlendMode::Additive, {80, 48}, {}},
        {"wider than the frame", false, 120, 9, Mixed, {255, 128, 255, 255}, BlendMode::Alpha, {-10, 30}, {}},
        {"clipped", false, 40, 40, Mixed, {220, 180, 140, 200}, BlendMode::Alpha, {20, 10}, SDL_Rect{27, 15, 21, 17}},
        {"clipped, added", false, 40, 40, Mixed, white, BlendMode::Additive, {20, 10}, SDL_Rect{31, 12, 9, 30}},
        {"clipped plain, past the edge", false, 33, 33, Mixed, white, BlendMode::Alpha, {-9, 40}, SDL_Rect{0, 45, 13, 16}},
        {"clipped away", false, 20, 20, Mixed, white, BlendMode::Alpha, {5, 5}, SDL_Rect{60, 40, 20, 20}},
        {"fill", true, 41, 23, Mixed, {250, 200, 10, 128}, BlendMode::Alpha, {7, 9}, {}},
        {"faint fill, three wide", true, 3, 50, Mixed, {10, 90, 200, 7}, BlendMode::Alpha, {60, 2}, {}},
        {"fill past the edges", true, 130, 80, Mixed, {0, 0, 0, 170}, BlendMode::Alpha, {-20, -9}, {}},
        {"clipped fill", true, 60, 60, Mixed, {255, 255, 255, 200}, BlendMode::Alpha, {0, 0}, SDL_Rect{13, 20, 30, 11}},
        // Shaped images: their rows' spans pass over the clear texels and copy the opaque runs.
        {"shaped, plain", false, 47, 30, Shaped, white, BlendMode::Alpha, {25, 15}, {}},
        {"shaped, tinted and faded", false, 38, 24, Shaped, {90, 250, 140, 190}, BlendMode::Alpha, {3, 30}, {}},
        {"shaped, faded", false, 29, 19, Shaped, {255, 255, 255, 60}, BlendMode::Alpha, {62, 2}, {}},
        {"shaped, added", false, 41, 26, Shaped, {220, 130, 255, 230}, BlendMode::Additive, {30, 33}, {}},
        {"shaped, six wide", false, 6, 40, Shaped, white, BlendMode::Alpha, {88, 5}, {}},
        {"shaped, twenty wide", false, 20, 36, Shaped, white, BlendMode::Alpha, {71, 20}, {}},
        {"shaped, past the left edge", false, 44, 30, Shaped, white, BlendMode::Alpha, {-19, 4}, {}},
        {"shaped, past the right edge", false, 44, 30, Shaped, {255, 200, 90, 255}, BlendMode::Additive, {70, 35}, {}},
        {"shaped, clipped through its clear parts", false, 45, 36, Shaped, white, BlendMode::Alpha, {30, 10},
         SDL_Rect{33, 12, 37, 25}},
        {"shaped, clipped through its opaque runs", false, 45, 36, Shaped, {200, 200, 200, 200},
         BlendMode::Alpha, {10, 10}, SDL_Rect{27, 0, 9, 61}},
        {"shaped, clipped plain, narrow", false, 45, 36, Shaped, white, BlendMode::Alpha, {10, 10},
         SDL_Rect{31, 0, 3, 61}},
    };
    const std::vector<std::uint8_t> ground = randomImage(kFrameWidth, kFrameHeight, 1, Texels::Mixed);
    const RefPtr<Texture> groundTexture = Texture::fromPixels(kFrameWidth, kFrameHeight, ground.data());
    // Both frames the software renderer writes itself: its offscreen surface, and a window's
    // surface (SDL queues draws there) with the frame placed off the window's corner.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, kFrameWidth + 9, kFrameHeight + 5, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    const auto offscreen = [] { return Renderer::create(kFrameWidth, kFrameHeight); };
    const auto inWindow = [window] {
        std::unique_ptr<Renderer> r = Renderer::createForWindow(window, RendererKind::Software, false);
        if (r) r->setFrameArea(4, 3, kFrameWidth, kFrameHeight);
        return r;
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> image =
            randomImage(c.width, c.height, static_cast<unsigned>(c.width * 131 + c.height), c.texels);
        const RefPtr<Texture> texture = Texture::fromPixels(c.width, c.height, image.data());
        const std::vector<std::uint8_t> sdls = drawnBySdl(c, ground, image);
        for (const bool windowed : {false, true}) {
            std::unique_ptr<Renderer> renderer = windowed ? inWindow() : offscreen();
            ASSERT_TRUE(renderer);
            renderer->beginFrame({0, 0, 0, 0}, kDesign);
            std::vector<Vertex> corners;
            for (const auto& k : kGroundCorners)
                corners.push_back({{k[0], kFrameHeight - k[1]}, white, {k[2], k[3]}});
            renderer->drawTriangles(groundTexture.get(), Transform::identity(), corners, kGroundIndices);
            if (c.clip) {
                renderer->beginStencil(1.0f, false);
                renderer->fillRect(Transform::identity(), quadOf(c.clip->x, c.clip->y, c.clip->w, c.clip->h), white,
                                   white);
                renderer->beginClippedContent();
            }
            const std::uint64_t ownBefore = renderer->counters().ownBlends;
            const Rect quad = quadOf(c.at.x, c.at.y, c.width, c.height);
            if (c.fill) {
                renderer->fillRect(Transform::identity(), quad, c.tint, c.tint);
            } else {
                renderer->drawTexture(*texture, {{0, 0}, {static_cast<float>(c.width), static_cast<float>(c.height)}},
                                      Transform::identity(), quad, c.tint, c.blend);
            }
            const std::uint64_t ownDraws = renderer->counters().ownBlends - ownBefore;
            if (c.clip) renderer->endClip();
            const std::vector<std::uint8_t> ours = renderer->readPixels();

            // A window's surface has no alpha: there only colour is compared.
            int largest = 0;
            for (std::size_t i = 0; i < ours.size(); ++i)
                if (!windowed || i % 4 != 3) largest = std::max(largest, std::abs(ours[i] - sdls[i]));
            EXPECT_LE(largest, kLargestDifference) << c.what << (windowed ? ", in a window" : ", offscreen");
            // The draw went through the frame's own loop (else this compared SDL with itself).
            SDL_Rect shown, frame{0, 0, kFrameWidth, kFrameHeight}, at{c.at.x, c.at.y, c.width, c.height};
            if (SDL_IntersectRect(&at, c.clip ? &*c.clip : &frame, &shown)) {
                EXPECT_EQ(ownDraws, 1u) << c.what << (windowed ? ", in a window" : ", offscreen");
            }
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::testing
