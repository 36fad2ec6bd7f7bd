// The backends filter scaled images differently: software samples the nearest texel, the GPU
// blends the texels around the sample point. At the quarter scale the tour uses, images shrink
// up to 4:1, so a line two texels thin at an image's edge (a row's top highlight) is half a
// pixel: one backend shows it whole, the other half blended into its neighbour. Those pixels
// differ by half the line's contrast, about 40 on the leaderboard's rows, and a rounding step
// of one from one processor to another moves hundreds of them across any per-pixel limit. Such
// differences are lines one pixel wide; a real fault (something missing, moved, mis-coloured)
// covers an area, so only pixels in a 2 × 2 block that all differ count against agreement.
#include "tests/visual/FrameAgreement.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A pixel is close when some pixel of the other picture at most one pixel away differs by
// no more than this (of 255) in any channel: edges of shapes round by a pixel either way.
constexpr int kPixelTolerance = 40;
// Pictures agree when at most this share of pixels lies in blocks that differ ...
constexpr double kMostPixelsShare = 0.01;
// ... and their channels differ by at most this on average.
constexpr double kMeanTolerance = 6.0;

int channelDistance(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

const std::uint8_t* pixel(const Frame& f, int x, int y) {
    return &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
}

// For every pixel of `a`: nothing close around it in `b`.
std::vector<bool> farPixels(const Frame& a, const Frame& b) {
    std::vector<bool> far(static_cast<std::size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            bool close = false;
            for (int ny = std::max(0, y - 1); !close && ny <= std::min(a.height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); !close && nx <= std::min(a.width - 1, x + 1); ++nx)
                    close = channelDistance(pixel(a, x, y), pixel(b, nx, ny)) <= kPixelTolerance;
            far[static_cast<std::size_t>(y) * a.width + x] = !close;
        }
    }
    return far;
}

// Far pixels that belong to a 2 × 2 block of far pixels.
std::size_t pixelsInFarBlocks(const std::vector<bool>& far, int width, int height) {
    std::vector<bool> counted(far.size());
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x + 1 < width; ++x)
            if (far[at(x, y)] && far[at(x + 1, y)] && far[at(x, y + 1)] && far[at(x + 1, y + 1)])
                counted[at(x, y)] = counted[at(x + 1, y)] = counted[at(x, y + 1)] =
                    counted[at(x + 1, y + 1)] = true;
    return static_cast<std::size_t>(std::count(counted.begin(), counted.end(), true));
}

}  // namespace

bool FrameDifference::agrees() const {
    return farShare <= kMostPixelsShare && mean <= kMeanTolerance;
}

FrameDifference compareFrames(const Frame& a, const Frame& b) {
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) sum += std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
    const std::size_t far = std::max(pixelsInFarBlocks(farPixels(a, b), a.width, a.height),
                                     pixelsInFarBlocks(farPixels(b, a), a.width, a.height));
    return {static_cast<double>(far) / static_cast<double>(pixels), sum / static_cast<double>(pixels * 3)};
}
