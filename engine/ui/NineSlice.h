#pragma once
// Nine-slice stretching: an image whose corners keep their size while its edges and middle
// stretch, so one rounded panel or button image fits any size.

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/SceneDescription.h"

namespace engine {

/// Largest side, in pixels, a stretched image is made at (bigger requests are drawn scaled).
inline constexpr int kMaxSlicedPixels = 4096;

/// The image stretched to `size` points (at the image's own pixel density): corners copied,
/// edges stretched along their length, the middle both ways. Borders wider than the target
/// shrink in proportion. Null for an empty size.
RefPtr<Texture> stretchNineSlice(const Texture& image, SliceInsets insets, Size size);

/// An image drawn at a node's size: as is, or (with insets) stretched as a nine-slice,
/// made again only when the size or the image changes.
class SlicedImage {
public:
    void setImage(RefPtr<Texture> image);
    const RefPtr<Texture>& image() const { return image_; }
    void setInsets(SliceInsets insets);
    const SliceInsets& insets() const { return insets_; }
    /// The texture to draw over a box of `size` points.
    const Texture* textureFor(Size size);

private:
    RefPtr<Texture> image_;
    SliceInsets insets_;
    RefPtr<Texture> stretched_;
    Size stretchedSize_;
};

}  // namespace engine
