#pragma once
// Private to engine/render: the SDL objects behind textures and the renderer.

#include <SDL.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

struct Texture::Impl {
    /// A resized and/or mirrored copy of part of the image, ready for an unscaled blit.
    struct Variant {
        SDL_Rect source;
        int width;
        int height;
        bool flipX;
        bool flipY;
        Color4B tint;
        SDL_Texture* texture;
        std::uint64_t lastUse;
    };
    static constexpr std::size_t kMaxVariants = 8;

    SDL_Surface* surface = nullptr;  // RGBA32, owned
    // The renderer-side copies, made on first draw by the renderer that draws it.
    Renderer::Impl* owner = nullptr;
    SDL_Texture* uploaded = nullptr;
    std::vector<Variant> variants;
    ~Impl();
    /// Destroys the renderer-side copies (when `destroy`) and forgets them.
    void dropUploads(bool destroy);
};

struct Renderer::Impl {
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> layers;            // render targets in use, innermost last
    std::vector<SDL_Texture*> spareLayers;       // render targets kept for the next frames
    std::unordered_set<Texture::Impl*> uploads;  // textures holding an SDL_Texture of ours
    Transform view;
    std::uint64_t drawCount = 0;
    RefPtr<Texture> white;  // 1 × 1 white, the source of solid blocks
    ~Impl();

    /// The SDL texture for `texture` on this renderer, made on first use.
    SDL_Texture* textureFor(const Texture& texture);
    /// A copy of `source` resized to width × height, mirrored and tinted as asked, cached per texture.
    SDL_Texture* variantFor(const Texture& texture, const SDL_Rect& source, int width, int height, bool flipX,
                            bool flipY, Color4B tint);
};

/// Makes an RGBA32 copy of any surface (the original is left alone); null on failure.
SDL_Surface* convertToRgba(SDL_Surface* surface);

}  // namespace engine

namespace engine {

/// Wraps an RGBA32 surface (ownership passes to the texture) as a texture.
RefPtr<Texture> textureFromSurface(SDL_Surface* rgba, float pixelsPerPoint);

}  // namespace engine
