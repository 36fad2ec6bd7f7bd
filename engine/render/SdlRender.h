#pragma once
// Private to engine/render: the SDL objects behind textures and the renderer.

#include <SDL.h>

#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

struct Texture::Impl {
    SDL_Surface* surface = nullptr;  // RGBA32, owned
    // The renderer-side copy, made on first draw by the renderer that draws it.
    Renderer::Impl* owner = nullptr;
    SDL_Texture* uploaded = nullptr;
    ~Impl();
};

struct Renderer::Impl {
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> layers;       // render targets in use, innermost last
    std::unordered_set<Texture::Impl*> uploads;  // textures holding an SDL_Texture of ours
    Transform view;
    ~Impl();

    /// The SDL texture for `texture` on this renderer, made on first use.
    SDL_Texture* textureFor(const Texture& texture);
};

/// Makes an RGBA32 copy of any surface (the original is left alone); null on failure.
SDL_Surface* convertToRgba(SDL_Surface* surface);

}  // namespace engine

namespace engine {

/// Wraps an RGBA32 surface (ownership passes to the texture) as a texture.
RefPtr<Texture> textureFromSurface(SDL_Surface* rgba, float pixelsPerPoint);

}  // namespace engine
