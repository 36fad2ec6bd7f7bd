#include "engine/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Vertex sdlVertex(const Transform& toFrame, Vec2 position, Color4B color, Vec2 texCoord) {
    const Vec2 p = toFrame.apply(position);
    return SDL_Vertex{{p.x, p.y}, {color.r, color.g, color.b, color.a}, {texCoord.x, texCoord.y}};
}

}  // namespace

Renderer::Impl::~Impl() {
    for (Texture::Impl* upload : uploads) {
        upload->owner = nullptr;
        upload->uploaded = nullptr;  // destroyed with the SDL renderer below
    }
    for (SDL_Texture* layer : layers) SDL_DestroyTexture(layer);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}

SDL_Texture* Renderer::Impl::textureFor(const Texture& texture) {
    Texture::Impl& t = texture.impl();
    if (t.owner == this && t.uploaded) return t.uploaded;
    if (t.owner) {
        t.owner->uploads.erase(&t);
        SDL_DestroyTexture(t.uploaded);
        t.owner = nullptr;
        t.uploaded = nullptr;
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

int Renderer::width() const { return impl_->frame->w; }

int Renderer::height() const { return impl_->frame->h; }

void Renderer::beginFrame(Color4B clear) {
    Impl& r = *impl_;
    while (!r.layers.empty()) {
        SDL_DestroyTexture(r.layers.back());
        r.layers.pop_back();
    }
    SDL_SetRenderTarget(r.renderer, nullptr);
    const Director& director = Director::shared();
    const Size screen = director.frameSize();
    r.view = Transform::scaling(static_cast<float>(width()) / screen.width, static_cast<float>(height()) / screen.height) *
             director.designToPixelTransform();
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r.renderer);
}

const Transform& Renderer::designToFrame() const { return impl_->view; }

void Renderer::drawTexture(const Texture& texture, const Rect& source, const Transform& nodeToWorld, const Rect& quad,
                           Color4B tint, BlendMode blend, bool flipX, bool flipY) {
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

void Renderer::drawTriangles(const Texture* texture, const Transform& nodeToWorld, std::span<const Vertex> vertices,
                             std::span<const int> indices, BlendMode blend) {
    if (vertices.empty() || indices.size() < 3) return;
    SDL_Texture* sdlTexture = texture ? impl_->textureFor(*texture) : nullptr;
    if (texture && !sdlTexture) return;
    const Transform toFrame = impl_->view * nodeToWorld;
    std::vector<SDL_Vertex> converted;
    converted.reserve(vertices.size());
    for (const Vertex& v : vertices) converted.push_back(sdlVertex(toFrame, v.position, v.color, v.texCoord));
    const int count = static_cast<int>(indices.size() - indices.size() % 3);
    for (int i = 0; i < count; ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) return;  // bad mesh: draw nothing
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
    SDL_Texture* layer =
        SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width(), height());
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
    SDL_DestroyTexture(mask);
    SDL_DestroyTexture(content);
    SDL_SetRenderTarget(r.renderer, r.layers.empty() ? nullptr : r.layers.back());

    // A threshold of 1 or more means "any drawn pixel of the mask counts".
    const int limit = alphaThreshold >= 1.0f ? 0 : static_cast<int>(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* p = &contentPixels[i * 4];
        const bool inMask = maskPixels[i * 4 + 3] > limit;
        if (inMask == inverted) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else if (p[3] > 0 && p[3] < 255) {
            // Drawing onto a transparent layer multiplied colour by alpha; undo that before
            // the layer is blended once more onto the frame.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255, p[c] * 255 / p[3]));
        }
    }
    SDL_Texture* combined = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width(), height());
    if (!combined) return;
    SDL_UpdateTexture(combined, nullptr, contentPixels.data(), width() * 4);
    SDL_SetTextureBlendMode(combined, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(r.renderer, combined, nullptr, nullptr);
    SDL_DestroyTexture(combined);
}

std::vector<std::uint8_t> Renderer::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width()) * height() * 4);
    SDL_SetRenderTarget(impl_->renderer, nullptr);
    SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width() * 4);
    return pixels;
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
