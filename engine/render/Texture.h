#pragma once
// Images in memory: RGBA pixels that drawing nodes put on screen.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Renderer;

/// An immutable RGBA image. Loaded from a content file (through FileUtils and SDL2_image)
/// or made from pixels. `pixelsPerPoint` says how many pixels make one design point (text
/// is rasterised at screen resolution, so its texture is denser than its size in points).
class Texture : public Ref {
public:
    /// Loads an image file found by FileUtils; null (and a log line) when missing or unreadable.
    static RefPtr<Texture> load(std::string_view name);
    /// Makes a texture from `width × height` RGBA bytes, row 0 at the top.
    static RefPtr<Texture> fromPixels(int width, int height, const std::uint8_t* rgba,
                                      float pixelsPerPoint = 1);
    ~Texture() override;

    int pixelWidth() const;
    int pixelHeight() const;
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    /// The size in design points.
    Size size() const;
    /// The pixel at (x, y) from the top-left, transparent black outside the image.
    Color4B pixelAt(int x, int y) const;
    /// The file it was loaded from (empty for made ones).
    const std::string& sourceName() const { return sourceName_; }

    struct Impl;
    Impl& impl() const { return *impl_; }

    explicit Texture(std::unique_ptr<Impl> impl, float pixelsPerPoint, std::string sourceName);

private:
    std::unique_ptr<Impl> impl_;
    float pixelsPerPoint_;
    std::string sourceName_;
};

/// Loaded textures by file name, so the same image is decoded once. Main thread only.
class TextureCache {
public:
    static TextureCache& shared();
    /// The cached texture for the name, loading it on first use; null when it cannot be loaded
    /// (a failed name is tried again next time, since content may appear later).
    RefPtr<Texture> get(std::string_view name);
    /// Forgets every texture (sprites keep the ones they hold).
    void clear();
    std::size_t size() const { return textures_.size(); }

private:
    // Looked up by the name as given, without making a string of it (timelines switch
    // images every few frames).
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, RefPtr<Texture>, NameHash, std::equal_to<>> textures_;
};

}  // namespace engine
