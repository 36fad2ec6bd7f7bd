#include "engine/ui/TimelinePlayhead.h"

#include <algorithm>

#include "engine/ui/TimelineDescription.h"

namespace engine {
namespace {

// A long stall (the app coming back from the background) must not replay minutes of
// frames in one go; past this many frames in one advance the rest is dropped.
constexpr int kMaxFramesPerAdvance = 240;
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

bool TimelinePlayhead::enter(int frame, const FrameVisitor& visitor) {
    const std::uint64_t generation = generation_;
    frame_ = frame;
    if (visitor) visitor(frame, frame == end_);
    if (generation != generation_) return false;
    if (frame == end_ && !loop_) playing_ = false;  // a single play ends on its last frame
    return true;
}

void TimelinePlayhead::advance(float dt, const FrameVisitor& visitor) {
    if (!playing_) return;
    if (startPending_) {
        startPending_ = false;
        if (!enter(frame_, visitor)) return;
    }
    frameDebt_ += static_cast<double>(std::max(0.0f, dt)) * kTimelineFramesPerSecond * speed_;
    int budget = kMaxFramesPerAdvance;
    while (playing_ && frameDebt_ >= 1.0 - kFrameSlack) {
        frameDebt_ = std::max(0.0, frameDebt_ - 1.0);
        if (--budget < 0) {
            frameDebt_ = 0;
            return;
        }
        if (frame_ < end_) {
            if (!enter(frame_ + 1, visitor)) return;
        } else if (loop_) {
            if (!enter(start_, visitor)) return;
        } else {
            playing_ = false;
            frameDebt_ = 0;
        }
    }
}

}  // namespace engine
