/*
 * Turns image files, raw bytes or finished surfaces into Texture objects backed by one RGBA32
 * surface in memory. The surface belongs to the texture's Impl, which also holds the SDL textures
 * made from it and points to the `owner` that keeps account of them. Those uploads have to be
 * given up before the Impl goes, which is the work of dropUploads. TextureCache sits in front of
 * Texture::load and keeps the results by name.
 */
#include "engine/render/Texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/PixelOps.h"
#include "engine/render/SdlRender.h"

namespace engine {

// Returns a new surface and leaves the argument to the caller to free. Null passes through, so a
// failed decode needs no check of its own.
SDL_Surface* convertToRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

// Takes ownership of `rgba`, which must not be null. Opacity is worked out once here, as the
// pixels are not meant to change.
Texture::Impl::Impl(SDL_Surface* rgba)
    : surface(rgba), opaque(isOpaque(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch)) {}

// With `destroy` false the SDL textures are only forgotten, not destroyed. Either way the owner's
// pixel count is reduced and `owner` becomes null, so the destructor will not do the work twice.
void Texture::Impl::dropUploads(bool destroy) {
    for (auto& [key, copy] : prepared) {
        if (owner) owner->preparedPixels -= static_cast<std::int64_t>(copy.width) * copy.height;
        if (destroy) SDL_DestroyTexture(copy.texture);
    }
    if (destroy) {
        if (uploaded) SDL_DestroyTexture(uploaded);
        for (Stencil& s : stencils) SDL_DestroyTexture(s.texture);
    }
    uploaded = nullptr;
    stencils.clear();
    prepared.clear();
    owner = nullptr;
}

Texture::Impl::~Impl() {
    if (owner) {
        // Must come before dropUploads, which sets `owner` to null.
        owner->uploads.erase(this);
        dropUploads(true);
    }
    SDL_FreeSurface(surface);
}

Texture::Texture(std::unique_ptr<Impl> impl, float pixelsPerPoint, std::string sourceName)
    : impl_(std::move(impl)),
      pixelsPerPoint_(pixelsPerPoint > 0 ? pixelsPerPoint : 1),
      sourceName_(std::move(sourceName)) {}

Texture::~Texture() = default;

RefPtr<Texture> Texture::load(std::string_view name) {
    const std::optional<std::string> bytes = FileUtils::shared().readAll(name);
    if (!bytes) {
        logFormat(LogLevel::Error, "engine", "image not found [%.*s]", static_cast<int>(name.size()),
                  name.data());
        return nullptr;
    }
    // The stream reads `bytes` in place, so `bytes` has to outlive the decoding. The 1 passed to
    // IMG_Load_RW makes it close the stream.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    SDL_Surface* rgba = convertToRgba(decoded);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        logFormat(LogLevel::Error, "engine", "image cannot be decoded [%.*s]: %s",
                  static_cast<int>(name.size()), name.data(), IMG_GetError());
        return nullptr;
    }
    return makeRef<Texture>(std::make_unique<Impl>(rgba), 1.0f, std::string(name));
}

RefPtr<Texture> Texture::fromPixels(int width, int height, const std::uint8_t* rgba, float pixelsPerPoint) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logFormat(LogLevel::Error, "engine", "texture %dx%d cannot be made: %s", width, height,
                  SDL_GetError());
        return nullptr;
    }
    // The source rows are packed without padding, while the surface's pitch may be wider, hence
    // the copy row by row.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(
            static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
            rgba + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    return makeRef<Texture>(std::make_unique<Impl>(surface), pixelsPerPoint, std::string());
}

int Texture::pixelWidth() const {
    return impl_->surface->w;
}

int Texture::pixelHeight() const {
    return impl_->surface->h;
}

Size Texture::size() const {
    return {static_cast<float>(pixelWidth()) / pixelsPerPoint_,
            static_cast<float>(pixelHeight()) / pixelsPerPoint_};
}

Color4B Texture::pixelAt(int x, int y) const {
    const SDL_Surface* s = impl_->surface;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    // Rows are `pitch` bytes apart, and RGBA32 stores red, green, blue, alpha in that byte order
    // on any machine.
    const auto* p =
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

RefPtr<Texture> TextureCache::get(std::string_view name) {
    if (const auto found = textures_.find(name); found != textures_.end()) return found->second;
    RefPtr<Texture> texture = Texture::load(name);
    if (texture) textures_.emplace(std::string(name), texture);
    return texture;
}

void TextureCache::clear() {
    textures_.clear();
}

// Takes over `rgba`, which must already be RGBA32 since nothing is converted here.
RefPtr<Texture> textureFromSurface(SDL_Surface* rgba, float pixelsPerPoint) {
    if (!rgba) return nullptr;
    return makeRef<Texture>(std::make_unique<Texture::Impl>(rgba), pixelsPerPoint, std::string());
}

}  // namespace engine
