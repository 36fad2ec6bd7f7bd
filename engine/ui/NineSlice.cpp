/*
 * Builds stretched copies of an image by choosing a source pixel for every target pixel.
 * stretchNineSlice() asks axisMap() for one table of columns and one of rows, and combining the
 * two gives the corners, edges and middle without treating them apart. SlicedImage caches the last
 * result and drops it when the image or the insets change.
 */
#include "engine/ui/NineSlice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// For each target pixel along one axis, the source pixel it copies: the first `lead`
// pixels and the last `trail` map one to one, the rest samples the source's middle.
std::vector<int> axisMap(int source, int target, float lead, float trail) {
    // The leading border may take the whole source and the trailing one only what is left, so the
    // two never overlap.
    int first = std::clamp(static_cast<int>(std::lround(lead)), 0, source);
    int last = std::clamp(static_cast<int>(std::lround(trail)), 0, source - first);
    // Borders of 3 and 4 on a target of 5 shrink by 5/7: the first becomes 2, and the last takes
    // the remaining 3, so rounding leaves no gap.
    if (first + last > target) {
        const float shrink = static_cast<float>(target) / static_cast<float>(first + last);
        first = static_cast<int>(static_cast<float>(first) * shrink);
        last = target - first;
    }
    const int middleSource = source - first - last;
    const int middleTarget = target - first - last;
    std::vector<int> map(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        if (i < first) {
            map[i] = i;
        } else if (i >= target - last) {
            map[i] = source - (target - i);
        } else if (middleSource > 0) {
            // With source 30, target 100 and borders of 10, pixel 10 copies source 10 and pixel 89
            // copies 10 + 79 * 10 / 80 = 19, the last of the middle.
            map[i] = first + (i - first) * middleSource / std::max(1, middleTarget);
        } else {
            // The borders use up the source, so one pixel next to their seam is repeated; the
            // clamp matters when the trailing border is 0.
            map[i] = std::clamp(first, 0, source - 1);
        }
    }
    return map;
}

}  // namespace

RefPtr<Texture> stretchNineSlice(const Texture& image, SliceInsets insets, Size size) {
    const float density = image.pixelsPerPoint();
    const int width = std::clamp(static_cast<int>(std::lround(size.width * density)), 0, kMaxSlicedPixels);
    const int height = std::clamp(static_cast<int>(std::lround(size.height * density)), 0, kMaxSlicedPixels);
    if (width == 0 || height == 0 || image.pixelWidth() == 0 || image.pixelHeight() == 0) return nullptr;
    const std::vector<int> columns = axisMap(image.pixelWidth(), width, insets.left, insets.right);
    const std::vector<int> rows = axisMap(image.pixelHeight(), height, insets.top, insets.bottom);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = image.pixelAt(columns[x], rows[y]);
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
            *out++ = c.a;
        }
    }
    return Texture::fromPixels(width, height, pixels.data(), density);
}

void SlicedImage::setImage(RefPtr<Texture> image) {
    image_ = std::move(image);
    stretched_ = nullptr;
}

void SlicedImage::setInsets(SliceInsets insets) {
    insets_ = insets;
    stretched_ = nullptr;
}

const Texture* SlicedImage::textureFor(Size size) {
    if (!image_ || insets_.isEmpty()) return image_.get();
    if (!stretched_ || stretchedSize_ != size) {
        stretched_ = stretchNineSlice(*image_, insets_, size);
        stretchedSize_ = size;
    }
    // The caller gets a borrowed pointer: a later call with another size, or a new image or
    // insets, can release that texture.
    return stretched_ ? stretched_.get() : image_.get();
}

}  // namespace engine
