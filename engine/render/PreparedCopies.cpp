// The software renderer's prepared copies. Its loops that scale and blend or tint at once, and
// those that draw textured triangles, cost several times more per pixel than its plain copy
// loops, so a scaled or turned image part is scaled and turned once into a copy of its own
// (turns rounded to 1/64 of a circle) and that copy is blended, tinted and faded at draw time
// unscaled. Copies live with their image and the least recently drawn go once a budget is spent.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

// About 16 MB of copies; a busy game frame needs far less than this.
constexpr std::int64_t kPreparedBudget = 4 << 20;
// Parts drawn larger than this many frames' pixels are drawn directly (one-off giant scalings).
constexpr std::int64_t kLargestPrepared = 1 << 21;

constexpr int kQuadIndices[] = {0, 1, 2, 0, 2, 3};

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Copies this large or larger are worth reading back once to find their visible parts.
constexpr int kSmallestSplit = 256;
// Rows are looked at in bands this high, and gaps narrower than this within a band are drawn
// over: each SDL copy costs about as much as blending a few dozen pixels.
constexpr int kBand = 8;
constexpr int kNarrowestGap = 12;
// Split only when at least this share of the copy is left out.
constexpr double kLeastSaving = 0.2;

// The columns of rows [y0, y1) of an ARGB8888 picture where some pixel is not fully transparent,
// as runs [start, end), gaps narrower than kNarrowestGap bridged.
std::vector<std::pair<int, int>> visibleRuns(const std::uint32_t* argb, int width, int y0, int y1,
                                             std::vector<bool>& seen) {
    seen.assign(static_cast<std::size_t>(width), false);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = argb + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            if (row[x] >> 24 != 0) seen[static_cast<std::size_t>(x)] = true;
    }
    std::vector<std::pair<int, int>> runs;
    int start = -1, lastSeen = -1;
    for (int x = 0; x < width; ++x) {
        if (!seen[static_cast<std::size_t>(x)]) continue;
        if (start >= 0 && x - lastSeen - 1 >= kNarrowestGap) {
            runs.emplace_back(start, lastSeen + 1);
            start = -1;
        }
        if (start < 0) start = x;
        lastSeen = x;
    }
    if (start >= 0) runs.emplace_back(start, lastSeen + 1);
    return runs;
}

// The visible parts of a width × height ARGB8888 picture (see PreparedCopy::visible): bands of
// rows cut to their runs, bands with the same runs joined.
std::vector<SDL_Rect> visibleParts(const std::uint32_t* argb, int width, int height) {
    std::vector<SDL_Rect> parts;
    std::vector<std::pair<int, int>> open;  // the runs of the bands joined since `openTop`
    int openTop = 0;
    std::int64_t area = 0;
    std::vector<bool> seen;
    const auto close = [&](int bottom) {
        for (const auto& [x0, x1] : open) {
            parts.push_back({x0, openTop, x1 - x0, bottom - openTop});
            area += static_cast<std::int64_t>(x1 - x0) * (bottom - openTop);
        }
    };
    for (int y = 0; y < height; y += kBand) {
        std::vector<std::pair<int, int>> runs = visibleRuns(argb, width, y, std::min(height, y + kBand), seen);
        if (runs == open) continue;
        close(y);
        open = std::move(runs);
        openTop = y;
    }
    close(height);
    if (static_cast<double>(area) > (1 - kLeastSaving) * width * height) return {};
    if (parts.empty()) parts.push_back({0, 0, 0, 0});  // nothing visible at all
    return parts;
}

}  // namespace

std::size_t PreparedKeyHash::operator()(const PreparedKey& k) const {
    std::size_t h = 1469598103934665603ull;
    for (int v : {k.srcX, k.srcY, k.srcW, k.srcH, k.width, k.height, k.turn, k.flipX ? 1 : 0, k.flipY ? 1 : 0})
        h = (h ^ static_cast<std::size_t>(v)) * 1099511628211ull;
    return h;
}

bool Renderer::Impl::drawPrepared(const Texture& texture, const SDL_Rect& source, const Vec2 corners[3],
                                  const SDL_Rect* upright, Color4B tint, SDL_BlendMode mode, bool flipX, bool flipY) {
    const Vec2 across{corners[1].x - corners[0].x, corners[1].y - corners[0].y};  // the part's rightward edge
    const Vec2 down{corners[0].x - corners[2].x, corners[0].y - corners[2].y};    // its downward edge
    const float w = length(across), h = length(down);
    if (w < 0.5f || h < 0.5f) return true;  // nothing to see
    // Skewed parts are no rotated rectangles: the caller draws them as triangles.
    if (std::fabs(across.x * down.x + across.y * down.y) > 1e-3f * w * h) return false;
    if (across.x * down.y - across.y * down.x < 0) flipY = !flipY;  // mirrored: the part is upside down
    const double step = 2 * std::numbers::pi / PreparedKey::kTurns;
    const int turn = (static_cast<int>(std::lround(std::atan2(across.y, across.x) / step)) + PreparedKey::kTurns) %
                     PreparedKey::kTurns;
    const PreparedKey key{source.x, source.y, source.w, source.h,
                          upright ? upright->w : static_cast<int>(std::lround(w)),
                          upright ? upright->h : static_cast<int>(std::lround(h)), turn, flipX, flipY};
    if (static_cast<std::int64_t>(key.width) * key.height > kLargestPrepared) return false;

    Texture::Impl& t = texture.impl();
    auto found = t.prepared.find(key);
    if (found == t.prepared.end()) {
        SDL_Texture* image = textureFor(texture);
        if (!image) return true;
        const double angle = turn * step;
        const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
        const float bw = std::ceil(key.width * std::fabs(c) + key.height * std::fabs(s) - 1e-3f);
        const float bh = std::ceil(key.width * std::fabs(s) + key.height * std::fabs(c) - 1e-3f);
        PreparedCopy copy{SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, static_cast<int>(bw),
                                            static_cast<int>(bh)),
                          static_cast<int>(bw), static_cast<int>(bh), 0};
        if (!copy.texture) return false;
        SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeNearest);
        SDL_Texture* const drawingInto = boundTarget;
        bind(copy.texture);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(image, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(image, 255, 255, 255);
        SDL_SetTextureAlphaMod(image, 255);
        counted(image);
        if (turn == 0 && !flipX && !flipY) {
            const SDL_Rect whole{0, 0, key.width, key.height};
            SDL_RenderCopy(renderer, image, &source, &whole);
        } else {
            const float tw = static_cast<float>(texture.pixelWidth()), th = static_cast<float>(texture.pixelHeight());
            float u0 = source.x / tw, u1 = (source.x + source.w) / tw;
            float v0 = source.y / th, v1 = (source.y + source.h) / th;
            if (flipX) std::swap(u0, u1);
            if (flipY) std::swap(v0, v1);
            // The part's corners turned about the copy's centre (y down, so the turn is clockwise).
            const float hw = key.width / 2.0f, hh = key.height / 2.0f;
            const auto at = [&](float x, float y, float u, float v) {
                return SDL_Vertex{{bw / 2 + x * c - y * s, bh / 2 + x * s + y * c}, {255, 255, 255, 255}, {u, v}};
            };
            const std::array<SDL_Vertex, 4> quad = {at(-hw, -hh, u0, v0), at(hw, -hh, u1, v0), at(hw, hh, u1, v1),
                                                    at(-hw, hh, u0, v1)};
            SDL_RenderGeometry(renderer, image, quad.data(), 4, kQuadIndices, 6);
        }
        // Not cleared first: the read-back writes every pixel.
        copy.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(copy.width) * copy.height);
        readRect({0, 0, copy.width, copy.height}, reinterpret_cast<std::uint8_t*>(copy.pixels.get()));
        copy.rows = rowSpans(copy.pixels.get(), copy.width, copy.height);
        bind(drawingInto);
        applyClip();
        preparedPixels += static_cast<std::int64_t>(copy.width) * copy.height;
        // Drawn in this frame: the sweep that may follow keeps it (it would take a copy it deems
        // old, this one included, and leave `found` pointing at freed memory).
        copy.lastUsed = frameNumber;
        found = t.prepared.emplace(key, std::move(copy)).first;
        sweepPrepared();
    }
    PreparedCopy& copy = found->second;
    copy.lastUsed = frameNumber;
    // Centred where the part's centre falls.
    const float cx = (corners[1].x + corners[2].x) / 2, cy = (corners[1].y + corners[2].y) / 2;
    const SDL_Rect dst = upright ? *upright
                                 : SDL_Rect{static_cast<int>(std::lround(cx - copy.width / 2.0f)),
                                            static_cast<int>(std::lround(cy - copy.height / 2.0f)), copy.width,
                                            copy.height};
    // A part turned other than by right angles leaves transparent corners in its copy.
    if (mode == SDL_BLENDMODE_NONE && turn % (PreparedKey::kTurns / 4) != 0) mode = SDL_BLENDMODE_BLEND;
    noteStencilBounds(static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.x + dst.w),
                      static_cast<float>(dst.y + dst.h));
    // The frame's own loops pass over the copy's transparent texels by its rows' spans.
    const SDL_Rect whole{0, 0, copy.width, copy.height};
    const bool own = ownFrame() != nullptr;
    if (own && !copy.solidRunsFound && mode == SDL_BLENDMODE_BLEND && tint == Color4B{255, 255, 255, 255}) {
        findSolidRuns(copy.pixels.get(), copy.width, copy.rows);
        copy.solidRunsFound = true;
    }
    if (own &&
        blendOntoFrame({copy.pixels.get(), copy.width, copy.height, copy.rows.data()}, whole, dst, tint, mode))
        return true;
    // Left to SDL: its texture takes the draw's modes (not touched otherwise: the copies' textures
    // lie all over memory, and reaching one cost a cache miss a draw).
    SDL_SetTextureBlendMode(copy.texture, mode);
    SDL_SetTextureColorMod(copy.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(copy.texture, tint.a);
    const auto drawPart = [&](const SDL_Rect& part) {
        const SDL_Rect to{dst.x + part.x, dst.y + part.y, part.w, part.h};
        counted(copy.texture);
        SDL_RenderCopy(renderer, copy.texture, &part, &to);
    };
    if (mode == SDL_BLENDMODE_NONE) {
        drawPart(whole);
        return true;
    }
    if (!copy.visibleKnown) {
        if (copy.width * copy.height >= kSmallestSplit) copy.visible = visibleParts(copy.pixels.get(), copy.width, copy.height);
        copy.visibleKnown = true;
    }
    if (copy.visible.empty()) {
        drawPart(whole);
        return true;
    }
    for (const SDL_Rect& part : copy.visible)
        if (part.w > 0) drawPart(part);
    return true;
}

void Renderer::Impl::sweepPrepared() {
    if (preparedPixels <= kPreparedBudget || lastPreparedSweep == frameNumber) return;
    lastPreparedSweep = frameNumber;
    // The copies not drawn in this frame or the one before go, the oldest first, until half the
    // budget is free.
    struct Aged {
        std::uint64_t lastUsed;
        Texture::Impl* owner;
        PreparedKey key;
    };
    std::vector<Aged> old;
    for (Texture::Impl* t : uploads)
        for (const auto& [key, copy] : t->prepared)
            if (copy.lastUsed + 1 < frameNumber) old.push_back({copy.lastUsed, t, key});
    std::sort(old.begin(), old.end(), [](const Aged& x, const Aged& y) { return x.lastUsed < y.lastUsed; });
    for (const Aged& a : old) {
        if (preparedPixels <= kPreparedBudget / 2) break;
        auto found = a.owner->prepared.find(a.key);
        preparedPixels -= static_cast<std::int64_t>(found->second.width) * found->second.height;
        SDL_DestroyTexture(found->second.texture);
        a.owner->prepared.erase(found);
    }
}

}  // namespace engine
