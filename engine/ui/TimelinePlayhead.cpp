/*
 * Turns elapsed seconds into a debt of frames: `advance` adds to it through `addDebt`, then enters
 * one frame for each true answer of `owesFrame`.
 */
#include "engine/ui/TimelinePlayhead.h"

#include <algorithm>

#include "engine/ui/TimelineDescription.h"

namespace engine {
namespace {

// Float frame times (1/60 s as float) land a hair below a whole frame.
constexpr double kFrameSlack = 1e-4;

}  // namespace

void TimelinePlayhead::play(int startFrame, int endFrame, bool loop) {
    start_ = std::max(0, startFrame);
    end_ = std::max(start_, endFrame);
    frame_ = start_;
    loop_ = loop;
    playing_ = true;
    startPending_ = true;
    frameDebt_ = 0;
    ++generation_;
}

void TimelinePlayhead::gotoFrameAndPause(int frame) {
    frame_ = std::max(0, frame);
    playing_ = false;
    startPending_ = false;
    frameDebt_ = 0;
    ++generation_;
}

void TimelinePlayhead::addDebt(float dt) {
    frameDebt_ += static_cast<double>(std::max(0.0f, dt)) * kTimelineFramesPerSecond * speed_;
}

bool TimelinePlayhead::owesFrame(int& budget) {
    if (!playing_ || frameDebt_ < 1.0 - kFrameSlack) return false;
    // A debt of 0.99995 already counts as a frame; the max keeps the subtraction from leaving
    // -0.00005 owed.
    frameDebt_ = std::max(0.0, frameDebt_ - 1.0);
    // With a budget of 240, the 241st due frame takes it to -1 and clears the remaining debt.
    if (--budget < 0) {
        frameDebt_ = 0;
        return false;
    }
    return true;
}

}  // namespace engine
