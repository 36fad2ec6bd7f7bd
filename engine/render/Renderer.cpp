#include "engine/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/PixelOps.h"
#include "engine/render/SdlRender.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Without rotation or skew a quad is a plain scaled blit, far cheaper than triangles in
// the software renderer.
bool isAxisAligned(const Transform& t) {
    return t.b == 0 && t.c == 0;
}

SDL_FRect frameRect(const Transform& toFrame, const Rect& r) {
    const Rect bounds = toFrame.apply(r);
    return {bounds.minX(), bounds.minY(), bounds.size.width, bounds.size.height};
}

SDL_Vertex sdlVertex(const Transform& toFrame, Vec2 position, Color4B color, Vec2 texCoord) {
    const Vec2 p = toFrame.apply(position);
    return SDL_Vertex{{p.x, p.y}, {color.r, color.g, color.b, color.a}, {texCoord.x, texCoord.y}};
}

}  // namespace

Renderer::Impl::~Impl() {
    white = nullptr;  // its upload belongs to this renderer
    for (Texture::Impl* upload : uploads)
        upload->dropUploads(false);  // destroyed with the SDL renderer below
    for (SDL_Texture* layer : layers) SDL_DestroyTexture(layer);
    for (SDL_Texture* layer : spareLayers) SDL_DestroyTexture(layer);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}

SDL_Texture* Renderer::Impl::textureFor(const Texture& texture) {
    Texture::Impl& t = texture.impl();
    if (t.owner == this && t.uploaded) return t.uploaded;
    if (t.owner) {
        t.owner->uploads.erase(&t);
        t.dropUploads(true);
    }
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, t.surface);
    if (!made) {
        logFormat(LogLevel::Error, "engine", "texture upload failed: %s", SDL_GetError());
        return nullptr;
    }
    t.owner = this;
    t.uploaded = made;
    uploads.insert(&t);
    return made;
}

SDL_Texture* Renderer::Impl::variantFor(const Texture& texture, const SDL_Rect& source, int width, int height,
                                        bool flipX, bool flipY, Color4B tint) {
    if (!textureFor(texture)) return nullptr;
    Texture::Impl& t = texture.impl();
    ++drawCount;
    for (Texture::Impl::Variant& v : t.variants) {
        if (v.width == width && v.height == height && v.flipX == flipX && v.flipY == flipY &&
            v.tint == tint && SDL_RectEquals(&v.source, &source)) {
            v.lastUse = drawCount;
            return v.texture;
        }
    }
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sized) return nullptr;
    SDL_Rect from = source;
    if (SDL_SoftStretchLinear(t.surface, &from, sized, nullptr) != 0)
        SDL_SoftStretch(t.surface, &from, sized, nullptr);
    flipPixels(sized, flipX, flipY);
    // Modulated blits are many times slower than plain ones in the software renderer, so
    // the tint is part of the copy.
    modulatePixels(sized, tint);
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, sized);
    SDL_FreeSurface(sized);
    if (!made) return nullptr;
    if (t.variants.size() >= Texture::Impl::kMaxVariants) {
        // Animated sizes come and go; the least recently drawn copy makes room.
        auto oldest = std::min_element(t.variants.begin(), t.variants.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        SDL_DestroyTexture(oldest->texture);
        t.variants.erase(oldest);
    }
    t.variants.push_back({source, width, height, flipX, flipY, tint, made, drawCount});
    return made;
}

std::unique_ptr<Renderer> Renderer::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logFormat(LogLevel::Error, "engine", "renderer size %dx%d is not usable", width, height);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    impl->renderer = impl->frame ? SDL_CreateSoftwareRenderer(impl->frame) : nullptr;
    if (!impl->renderer) {
        logFormat(LogLevel::Error, "engine", "software renderer cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() = default;

int Renderer::width() const {
    return impl_->frame->w;
}

int Renderer::height() const {
    return impl_->frame->h;
}

void Renderer::beginFrame(Color4B clear) {
    const Director& director = Director::shared();
    const Size screen = director.frameSize();
    beginFrame(clear, Transform::scaling(static_cast<float>(width()) / screen.width,
                                         static_cast<float>(height()) / screen.height) *
                          director.designToPixelTransform());
}

void Renderer::beginFrame(Color4B clear, const Transform& designToFrame) {
    Impl& r = *impl_;
    // Layers left open by an interrupted draw go back to the pool.
    r.spareLayers.insert(r.spareLayers.end(), r.layers.begin(), r.layers.end());
    r.layers.clear();
    SDL_SetRenderTarget(r.renderer, nullptr);
    r.view = designToFrame;
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r.renderer);
}

const Transform& Renderer::designToFrame() const {
    return impl_->view;
}

void Renderer::drawTexture(const Texture& texture, const Rect& source, const Transform& nodeToWorld,
                           const Rect& quad, Color4B tint, BlendMode blend, bool flipX, bool flipY) {
    if (tint.a == 0) return;
    SDL_Texture* sdlTexture = impl_->textureFor(texture);
    if (!sdlTexture) return;
    const float w = static_cast<float>(texture.pixelWidth());
    const float h = static_cast<float>(texture.pixelHeight());
    float u0 = source.minX() / w, u1 = source.maxX() / w;
    float vTop = source.minY() / h, vBottom = source.maxY() / h;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    const Transform toFrame = impl_->view * nodeToWorld;
    if (isAxisAligned(toFrame)) {
        // The view turns y up into y down, so an upright quad has d < 0.
        const bool mirrorX = (toFrame.a < 0) != flipX;
        const bool mirrorY = (toFrame.d > 0) != flipY;
        const SDL_Rect src{static_cast<int>(source.minX()), static_cast<int>(source.minY()),
                           static_cast<int>(source.size.width), static_cast<int>(source.size.height)};
        const SDL_FRect area = frameRect(toFrame, quad);
        const SDL_Rect dst{
            static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
            static_cast<int>(std::lround(area.x + area.w)) - static_cast<int>(std::lround(area.x)),
            static_cast<int>(std::lround(area.y + area.h)) - static_cast<int>(std::lround(area.y))};
        if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
        // A copy far bigger than the frame is not worth making; triangles draw it below.
        const bool hugeCopy = static_cast<long long>(dst.w) * dst.h > 4LL * width() * height();
        if (!hugeCopy) {
            // The software renderer blends scaled or modulated copies slowly; a cached copy
            // that is already resized, mirrored and tinted blits fast.
            const bool plain = dst.w == src.w && dst.h == src.h && !mirrorX && !mirrorY &&
                               tint == Color4B{255, 255, 255, 255};
            SDL_Texture* drawn =
                plain ? sdlTexture : impl_->variantFor(texture, src, dst.w, dst.h, mirrorX, mirrorY, tint);
            if (!drawn) return;
            SDL_SetTextureBlendMode(drawn, sdlBlend(blend));
            SDL_SetTextureColorMod(drawn, 255, 255, 255);
            SDL_SetTextureAlphaMod(drawn, 255);
            SDL_RenderCopy(impl_->renderer, drawn, plain ? &src : nullptr, &dst);
            return;
        }
    }
    const std::array<SDL_Vertex, 4> vertices = {
        sdlVertex(toFrame, {quad.minX(), quad.minY()}, tint, {u0, vBottom}),
        sdlVertex(toFrame, {quad.maxX(), quad.minY()}, tint, {u1, vBottom}),
        sdlVertex(toFrame, {quad.maxX(), quad.maxY()}, tint, {u1, vTop}),
        sdlVertex(toFrame, {quad.minX(), quad.maxY()}, tint, {u0, vTop}),
    };
    static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
    SDL_RenderGeometry(impl_->renderer, sdlTexture, vertices.data(), 4, kIndices, 6);
}

void Renderer::fillRect(const Transform& nodeToWorld, const Rect& rect, Color4B bottom, Color4B top) {
    if (bottom.a == 0 && top.a == 0) return;
    const Transform toFrame = impl_->view * nodeToWorld;
    if (isAxisAligned(toFrame)) {
        // Opaque fills replace what is below; copying is much cheaper than blending.
        const bool opaque = bottom.a == 255 && top.a == 255;
        SDL_SetRenderDrawBlendMode(impl_->renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_FRect area = frameRect(toFrame, rect);
        const SDL_Rect pixels{
            static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
            static_cast<int>(std::lround(area.x + area.w)) - static_cast<int>(std::lround(area.x)),
            static_cast<int>(std::lround(area.y + area.h)) - static_cast<int>(std::lround(area.y))};
        const bool upright = toFrame.d < 0;
        if (!opaque && impl_->layers.empty()) {
            // SDL's blended fills are slow; on the frame itself we blend by hand.
            SDL_RenderFlush(impl_->renderer);
            blendFill(impl_->frame, pixels, upright ? top : bottom, upright ? bottom : top);
            return;
        }
        if (bottom == top) {
            if (!opaque && pixels.w > 0 && pixels.h > 0) {
                // Inside a layer: a cached block of the colour blits faster than SDL's blended fill.
                if (!impl_->white) {
                    const std::uint8_t white[] = {255, 255, 255, 255};
                    impl_->white = Texture::fromPixels(1, 1, white);
                }
                const SDL_Rect one{0, 0, 1, 1};
                if (SDL_Texture* block = impl_->white ? impl_->variantFor(*impl_->white, one, pixels.w,
                                                                          pixels.h, false, false, top)
                                                      : nullptr) {
                    SDL_SetTextureBlendMode(block, SDL_BLENDMODE_BLEND);
                    SDL_RenderCopy(impl_->renderer, block, nullptr, &pixels);
                    return;
                }
            }
            SDL_SetRenderDrawColor(impl_->renderer, top.r, top.g, top.b, top.a);
            SDL_RenderFillRect(impl_->renderer, &pixels);
            return;
        }
        // A vertical gradient as one band per frame row.
        const int rows = std::max(1, static_cast<int>(std::ceil(area.h)));
        for (int row = 0; row < rows; ++row) {
            const float t = (row + 0.5f) / static_cast<float>(rows);  // 0 at the top row
            const float towardsBottom = upright ? t : 1 - t;
            auto mix = [&](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(a + (b - a) * towardsBottom + 0.5f);
            };
            SDL_SetRenderDrawColor(impl_->renderer, mix(top.r, bottom.r), mix(top.g, bottom.g),
                                   mix(top.b, bottom.b), mix(top.a, bottom.a));
            const SDL_FRect band{area.x, area.y + static_cast<float>(row) * area.h / rows, area.w,
                                 area.h / rows};
            SDL_RenderFillRectF(impl_->renderer, &band);
        }
        return;
    }
    const std::array<SDL_Vertex, 4> vertices = {
        sdlVertex(toFrame, {rect.minX(), rect.minY()}, bottom, {}),
        sdlVertex(toFrame, {rect.maxX(), rect.minY()}, bottom, {}),
        sdlVertex(toFrame, {rect.maxX(), rect.maxY()}, top, {}),
        sdlVertex(toFrame, {rect.minX(), rect.maxY()}, top, {}),
    };
    static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(impl_->renderer, nullptr, vertices.data(), 4, kIndices, 6);
}

void Renderer::drawTriangles(const Texture* texture, const Transform& nodeToWorld,
                             std::span<const Vertex> vertices, std::span<const int> indices,
                             BlendMode blend) {
    if (vertices.empty() || indices.size() < 3) return;
    SDL_Texture* sdlTexture = texture ? impl_->textureFor(*texture) : nullptr;
    if (texture && !sdlTexture) return;
    const Transform toFrame = impl_->view * nodeToWorld;
    std::vector<SDL_Vertex> converted;
    converted.reserve(vertices.size());
    for (const Vertex& v : vertices) converted.push_back(sdlVertex(toFrame, v.position, v.color, v.texCoord));
    const int count = static_cast<int>(indices.size() - indices.size() % 3);
    for (int i = 0; i < count; ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size())
            return;  // bad mesh: draw nothing
    }
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
    } else {
        SDL_SetRenderDrawBlendMode(impl_->renderer, sdlBlend(blend));
    }
    SDL_RenderGeometry(impl_->renderer, sdlTexture, converted.data(), static_cast<int>(converted.size()),
                       indices.data(), count);
}

void Renderer::pushLayer() {
    Impl& r = *impl_;
    SDL_Texture* layer = nullptr;
    if (!r.spareLayers.empty()) {
        layer = r.spareLayers.back();
        r.spareLayers.pop_back();
    } else {
        layer = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width(),
                                  height());
    }
    if (!layer) {
        logFormat(LogLevel::Error, "engine", "layer cannot be made: %s", SDL_GetError());
        return;
    }
    r.layers.push_back(layer);
    SDL_SetRenderTarget(r.renderer, layer);
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.renderer, 0, 0, 0, 0);
    SDL_RenderClear(r.renderer);
}

void Renderer::popMaskedLayers(float alphaThreshold, bool inverted) {
    Impl& r = *impl_;
    if (r.layers.size() < 2) return;
    SDL_Texture* mask = r.layers.back();
    SDL_Texture* content = r.layers[r.layers.size() - 2];
    r.layers.resize(r.layers.size() - 2);
    const std::size_t pixelCount = static_cast<std::size_t>(width()) * height();
    std::vector<std::uint8_t> maskPixels(pixelCount * 4), contentPixels(pixelCount * 4);
    SDL_SetRenderTarget(r.renderer, mask);
    SDL_RenderReadPixels(r.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, maskPixels.data(), width() * 4);
    SDL_SetRenderTarget(r.renderer, content);
    SDL_RenderReadPixels(r.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, contentPixels.data(), width() * 4);
    r.spareLayers.push_back(mask);
    SDL_SetRenderTarget(r.renderer, r.layers.empty() ? nullptr : r.layers.back());

    // A threshold of 1 or more means "any drawn pixel of the mask counts".
    const int limit =
        alphaThreshold >= 1.0f ? 0 : static_cast<int>(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f);
    r.spareLayers.push_back(content);
    if (r.layers.empty()) {
        SDL_RenderFlush(r.renderer);
        compositeMasked(r.frame, contentPixels, maskPixels, limit, inverted);
        return;
    }
    for (std::size_t i = 0; i < pixelCount; ++i) {
        if ((maskPixels[i * 4 + 3] > limit) == inverted) std::fill_n(&contentPixels[i * 4], 4, 0);
    }
    // SDL blends straight alpha: undo the premultiplication before handing the layer back.
    unpremultiply(contentPixels);
    // A texture of its own: the content layer may be reused before this copy is carried out.
    SDL_Texture* masked =
        SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width(), height());
    if (!masked) return;
    SDL_UpdateTexture(masked, nullptr, contentPixels.data(), width() * 4);
    SDL_SetTextureBlendMode(masked, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(r.renderer, masked, nullptr, nullptr);
    SDL_DestroyTexture(masked);  // SDL carries out the queued copy first
}

std::vector<std::uint8_t> Renderer::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width()) * height() * 4);
    SDL_SetRenderTarget(impl_->renderer, nullptr);
    SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width() * 4);
    return pixels;
}

RefPtr<Texture> Renderer::toTexture(float pixelsPerPoint) const {
    std::vector<std::uint8_t> pixels = readPixels();
    unpremultiply(pixels);
    return Texture::fromPixels(width(), height(), pixels.data(), pixelsPerPoint);
}

bool Renderer::savePng(const std::string& path) const {
    SDL_RenderFlush(impl_->renderer);
    // A screen has no alpha: blending leaves the frame's alpha slightly below opaque.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(impl_->frame, SDL_PIXELFORMAT_RGB24, 0);
    const bool saved = opaque && IMG_SavePNG(opaque, path.c_str()) == 0;
    SDL_FreeSurface(opaque);
    if (!saved) {
        logFormat(LogLevel::Error, "engine", "cannot write PNG [%s]: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
