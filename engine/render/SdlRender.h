#pragma once
// Private to engine/render: the SDL objects behind textures and the renderer.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

/// Which copy of an image part a prepared copy is: the part's texels, the size it is drawn at
/// (frame pixels), its turn (in 1/kTurns of a circle) and mirroring.
struct PreparedKey {
    static constexpr int kTurns = 64;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    int width = 0, height = 0;
    int turn = 0;
    bool flipX = false, flipY = false;
    bool operator==(const PreparedKey&) const = default;
};

struct PreparedKeyHash {
    std::size_t operator()(const PreparedKey& k) const;
};

/// The software renderer's scaled and turned copy of an image part, drawn afterwards without
/// scaling (its own scaling loops are several times slower when they also blend or tint).
struct PreparedCopy {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;    // of `texture`: the turned part's bounding box
    std::uint64_t lastUsed = 0;  // the renderer's frame number when last drawn
};

struct Texture::Impl {
    /// A copy whose alpha is 0 or 255: texels above `limit` count (the stencil of a clipped group).
    struct Stencil {
        int limit;
        SDL_Texture* texture;
    };

    SDL_Surface* surface = nullptr;  // RGBA32, owned
    bool opaque = false;             // every pixel's alpha is 255: drawn without blending
    // The renderer-side copies, made on first draw by the renderer that draws it.
    Renderer::Impl* owner = nullptr;
    SDL_Texture* uploaded = nullptr;
    std::vector<Stencil> stencils;
    std::unordered_map<PreparedKey, PreparedCopy, PreparedKeyHash> prepared;

    /// Takes the surface (RGBA32) and notes whether it is opaque.
    explicit Impl(SDL_Surface* rgba);
    ~Impl();
    /// Destroys the renderer-side copies (when `destroy`) and forgets them.
    void dropUploads(bool destroy);
};

/// One clipped group being drawn; kept across frames so its layers and buffers are reused.
struct ClipLevel {
    enum class Phase { Stencil, Content };
    Phase phase = Phase::Stencil;
    bool inverted = false;
    int limit = 0;               // a stencil pixel counts where its alpha is above this
    std::optional<SDL_Rect> drawn;  // the stencil's drawn area in frame pixels
    SDL_Rect area{};             // where the group can change the frame (set when the content starts)
    SDL_Texture* mask = nullptr;     // frame-sized target holding the stencil
    SDL_Texture* content = nullptr;  // backend compositing: frame-sized target for the content
    // CPU compositing: the part of `mask` still holding an old stencil, the pixels under the
    // group and after it, and the texture that writes the result back.
    SDL_Rect maskDirty{};
    std::vector<std::uint8_t> maskPixels, under, after;
    SDL_Texture* patch = nullptr;
};

struct Renderer::Impl {
    RendererKind kind = RendererKind::Software;  // the backend actually drawing (never Auto)
    std::string choice;                          // the backend and why it was chosen
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* frameSurface = nullptr;  // software offscreen frame
    SDL_Window* hiddenWindow = nullptr;   // GL offscreen: the window owning the GL context
    SDL_Texture* frameTarget = nullptr;   // GL offscreen frame; null: the renderer's own output
    bool windowed = false;
    bool videoStarted = false;            // this renderer started SDL's video subsystem
    SDL_Rect area{};                      // the frame within the renderer's output
    // The pixel layout of layers and uploaded images. The software renderer blends, tints and
    // scales ARGB8888 onto ARGB8888 in its own loops and falls back to a far slower generic
    // path for other layouts, so it draws in that one.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    // Clipped groups composited by blend modes, when the backend has them.
    bool customBlend = false;
    SDL_BlendMode keepInside{}, keepOutside{}, premultipliedOver{};

    Transform view;
    RenderCounters counters;
    std::unordered_set<Texture::Impl*> uploads;  // textures holding an SDL_Texture of ours
    SDL_Texture* lastTexture = nullptr;
    SDL_Texture* boundTarget = nullptr;
    std::vector<SDL_Vertex> vertices;  // reused for every mesh drawn
    std::uint64_t frameNumber = 0;
    std::int64_t preparedPixels = 0;  // held by the prepared copies of all textures
    std::uint64_t lastPreparedSweep = 0;

    std::vector<std::unique_ptr<ClipLevel>> levels;  // grows to the deepest nesting seen
    int depth = 0;                                   // levels in use, innermost last
    ClipLevel* stencilLevel = nullptr;               // the group whose stencil is being drawn
    std::optional<SDL_Rect> clip;                    // the drawable part of the frame
    bool clippedAway = false;                        // everything drawn now is invisible

    ~Impl();

    int width() const { return area.w; }
    int height() const { return area.h; }
    /// The SDL texture for `texture` on this renderer, made on first use.
    SDL_Texture* textureFor(const Texture& texture);
    /// The thresholded copy of `texture` used while drawing stencils.
    SDL_Texture* stencilFor(const Texture& texture, int limit);
    /// A frame-sized render target or streaming texture.
    SDL_Texture* makeFrameTexture(int access) const;

    /// Draw-call bookkeeping: counts the call and whether it switched textures.
    void counted(SDL_Texture* texture);
    /// Binds what the clipped groups say is drawn into now, with its clip rectangle.
    void refreshTarget();
    void bind(SDL_Texture* target);
    void applyClip();
    /// Grows the drawn area of the stencil being drawn by a frame-space box.
    void noteStencilBounds(float minX, float minY, float maxX, float maxY);
    /// Software renderer only: draws an image part that is scaled or turned (not skewed) through
    /// its prepared copy, made on first use. `corners` are the part's bottom-left, bottom-right
    /// and top-left corners in frame pixels. False when it is not such a draw (left to the caller).
    bool drawPrepared(const Texture& texture, const SDL_Rect& source, const Vec2 corners[3], Color4B tint,
                      SDL_BlendMode mode, bool flipX, bool flipY);
    /// Drops prepared copies not drawn lately once they hold more than their budget.
    void sweepPrepared();
    /// Reads `rect` of the bound target into `out` in `format` (alpha in each pixel's fourth byte).
    void readRect(const SDL_Rect& rect, std::vector<std::uint8_t>& out);
};

/// Makes an RGBA32 copy of any surface (the original is left alone); null on failure.
SDL_Surface* convertToRgba(SDL_Surface* surface);

/// Wraps an RGBA32 surface (ownership passes to the texture) as a texture.
RefPtr<Texture> textureFromSurface(SDL_Surface* rgba, float pixelsPerPoint);

}  // namespace engine
