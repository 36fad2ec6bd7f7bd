#pragma once
// Whether two pictures of the same screen, drawn by different backends, show the same thing.

#include <cstdint>
#include <vector>

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top down, four bytes a pixel
};

struct FrameDifference {
    double farShare = 0;  // share of pixels in blocks that differ (the larger of both ways round)
    double mean = 0;      // mean absolute channel difference, pixel for pixel
    bool agrees() const;
};

/// The pictures must have the same size.
FrameDifference compareFrames(const Frame& a, const Frame& b);
