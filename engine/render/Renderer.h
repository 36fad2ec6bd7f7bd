#pragma once
// Draws the scene through SDL's renderer: the same calls run on its software, OpenGL and
// OpenGL ES 2 backends, into an offscreen frame (headless runs, pictures) or straight into
// a window.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

struct SDL_Window;

namespace engine {

class Texture;

enum class BlendMode { Alpha, Additive };

/// Which of SDL's renderers draws. `Auto` takes the first one that opens, in SDL's order
/// (OpenGL, OpenGL ES 2, software), so software only when no GPU renderer opens.
enum class RendererKind { Auto, Software, OpenGL, OpenGLES2 };

/// "auto", "software", "opengl", "opengles2"; nothing for any other text.
std::optional<RendererKind> parseRendererKind(std::string_view text);
const char* rendererKindName(RendererKind kind);

/// A corner of a triangle in design space, with its colour and texture coordinate (0 … 1).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/// What drawing has cost since the renderer was made (counters only grow).
struct RenderCounters {
    std::uint64_t drawCalls = 0;        ///< draw calls issued (to SDL, or to the software frame's own loops)
    std::uint64_t ownBlends = 0;        ///< of those, unscaled copies the software frame drew itself
    std::uint64_t textureSwitches = 0;  ///< draw calls with a different texture than the one before
    std::uint64_t targetSwitches = 0;   ///< changes of the render target (layers of clipped groups)
    std::uint64_t frameReadbacks = 0;   ///< whole frames read back (pictures, screenshots)
    std::uint64_t keptDraws = 0;        ///< draws not issued: the software renderer's kept frame base held them
    std::uint64_t keptStencils = 0;     ///< clipped groups whose stencil was not drawn again: its layer held it
    std::uint64_t keptCovers = 0;       ///< clipped groups drawn in part by copying their kept cover
};

/// Draws into a frame of a fixed pixel size. Design points map to frame pixels through the
/// director's design resolution, scaled to the frame (the frame may be smaller or larger
/// than the screen it stands for, as long as it keeps the screen's aspect).
class Renderer {
public:
    /// An offscreen frame of `width × height` pixels drawn by SDL's software renderer; null
    /// (and a log line) when SDL cannot make one.
    static std::unique_ptr<Renderer> create(int width, int height);
    /// An offscreen frame drawn by the chosen backend (the GL ones draw through a hidden
    /// window, so they need a display); null (and a log line) when it cannot be made.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height, RendererKind kind);
    /// Draws straight into the window. The frame is the part of the window set by
    /// `setFrameArea` (the whole window until then). Null (and a log line) on failure.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, RendererKind kind, bool vsync);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const;
    int height() const;
    /// The backend that draws ("software", "opengl" or "opengles2").
    const char* backendName() const;
    /// The backend and why it was chosen, for the one line a program shows about it.
    const std::string& choice() const;
    /// Whether clipped groups are composited by the backend's blend modes (else on the CPU).
    bool compositesMasksOnBackend() const;
    const RenderCounters& counters() const;

    /// Window frames only: the frame is the rectangle (window pixels) at (x, y); the rest of
    /// the window is cleared black each frame (letterbox bands).
    void setFrameArea(int x, int y, int width, int height);
    /// Window frames only: shows the drawn frame (ending it first).
    void present();

    /// Clears the frame and reads the design-to-frame mapping from the director.
    void beginFrame(Color4B clear = {0, 0, 0, 255});
    /// Clears the frame and uses the given mapping (for drawing into a picture of one's own).
    void beginFrame(Color4B clear, const Transform& designToFrame);
    /// Finishes drawing the frame: the software renderer holds back draws that repeat the frame
    /// before's and draws them (or its kept copy of them) here at the latest. Reading the frame
    /// and presenting it end it as well.
    void endFrame();
    /// Design space to frame pixels (origin top-left) for the current frame.
    const Transform& designToFrame() const;

    /// Draws the part `source` (texture pixels, top-left origin) of a texture onto the
    /// rectangle `quad` (points, in node space) placed by `nodeToWorld`, tinted and faded.
    void drawTexture(const Texture& texture, const Rect& source, const Transform& nodeToWorld,
                     const Rect& quad, Color4B tint, BlendMode blend = BlendMode::Alpha, bool flipX = false,
                     bool flipY = false);
    /// Fills a rectangle (node space) with a vertical gradient from `bottom` to `top`.
    void fillRect(const Transform& nodeToWorld, const Rect& rect, Color4B bottom, Color4B top);
    /// Draws triangles (every three indices one triangle) with vertices in node space.
    void drawTriangles(const Texture* texture, const Transform& nodeToWorld, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend = BlendMode::Alpha);

    /// Starts a clipped group: what is drawn until `beginClippedContent` is its stencil. A
    /// stencil pixel counts where its alpha is above `alphaThreshold` (0 … 1; 1 or more:
    /// wherever anything is drawn).
    void beginStencil(float alphaThreshold, bool inverted);
    /// What is drawn until `endClip` shows only where the stencil counts (or where it does
    /// not, when inverted).
    void beginClippedContent();
    void endClip();

    /// The frame as RGBA bytes, row 0 at the top.
    std::vector<std::uint8_t> readPixels() const;
    /// The frame as a texture with straight (not premultiplied) alpha, for a frame that was
    /// cleared transparent and drawn into as a picture.
    RefPtr<Texture> toTexture(float pixelsPerPoint) const;
    /// Writes the frame as a PNG; false (and a log line) on failure.
    bool savePng(const std::string& path) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    static std::unique_ptr<Renderer> softwareInstead(int width, int height, const std::string& why);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
