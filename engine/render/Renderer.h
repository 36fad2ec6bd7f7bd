#pragma once
// The software renderer: draws the scene into an offscreen RGBA frame. The window backend
// shows that frame; headless runs save it as PNG. The same code draws in both.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Texture;

enum class BlendMode { Alpha, Additive };

/// A corner of a triangle in design space, with its colour and texture coordinate (0 … 1).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

/// Draws into a frame of a fixed pixel size. Design points map to frame pixels through the
/// director's design resolution, scaled to the frame (the frame may be smaller or larger
/// than the screen it stands for, as long as it keeps the screen's aspect).
class Renderer {
public:
    /// A frame of `width × height` pixels; null (and a log line) when SDL cannot make one.
    static std::unique_ptr<Renderer> create(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const;
    int height() const;

    /// Clears the frame and reads the design-to-frame mapping from the director.
    void beginFrame(Color4B clear = {0, 0, 0, 255});
    /// Clears the frame and uses the given mapping (for drawing into a picture of one's own).
    void beginFrame(Color4B clear, const Transform& designToFrame);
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

    /// Starts drawing into a fresh transparent layer the size of the frame.
    void pushLayer();
    /// Ends the two innermost layers (content below, mask on top) and draws the content
    /// onto what is underneath where the mask's alpha is above `alphaThreshold` (0 … 1),
    /// or where it is not, when `inverted`.
    void popMaskedLayers(float alphaThreshold, bool inverted);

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
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
