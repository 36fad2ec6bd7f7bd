#pragma once
// Where a timeline is and how it moves: frame ranges, looping, holding, speed. Pure; the
// Timeline action applies the frames it reports to nodes.

#include <cstdint>
#include <functional>

namespace engine {

/// Steps through frames at 60 per second (times the speed). Playing a range shows its
/// first frame at once; the first advance "enters" it (events, last-frame check) and every
/// 1/60 s after that enters the next frame. Reaching the range's end frame is reported each
/// time, also when looping; a loop then continues at the start frame, a single play stops.
class TimelinePlayhead {
public:
    /// Called for each frame entered, in order; `isEndFrame` is true for the range's end.
    using FrameVisitor = std::function<void(int frame, bool isEndFrame)>;

    /// Starts playing `startFrame` … `endFrame` (both included; end ≥ start).
    void play(int startFrame, int endFrame, bool loop);
    /// Shows `frame` and stops there; nothing is entered or reported.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }

    /// Advances by `dt` seconds. The visitor may call play / gotoFrameAndPause / pause: the
    /// advance then ends at once and the new state holds. (A template: every playing timeline
    /// advances every frame, and a call through a std::function each frame adds up.)
    template <typename Visitor>
    void advance(float dt, Visitor&& visitor);

    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int currentFrame() const { return frame_; }
    int startFrame() const { return start_; }
    int endFrame() const { return end_; }
    /// Playback speed factor (1 = 60 frames per second); negative values count as 0.
    void setSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    float speed() const { return speed_; }
    /// Changes with every play / go-to, so callers can tell that a visitor replaced the range.
    std::uint64_t generation() const { return generation_; }

private:
    // A long stall (the app coming back from the background) must not replay minutes of
    // frames in one go; past this many frames in one advance the rest is dropped.
    static constexpr int kMaxFramesPerAdvance = 240;

    template <typename Visitor>
    bool enter(int frame, Visitor& visitor);
    /// Adds `dt`'s frames to those owed; an advance then enters one per `owesFrame`.
    void addDebt(float dt);
    /// Whether another frame is due; past `budget` frames in one advance the rest is dropped.
    bool owesFrame(int& budget);

    int start_ = 0;
    int end_ = 0;
    int frame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool startPending_ = false;
    float speed_ = 1;
    double frameDebt_ = 0;
    std::uint64_t generation_ = 0;
};

template <typename Visitor>
bool TimelinePlayhead::enter(int frame, Visitor& visitor) {
    const std::uint64_t generation = generation_;
    frame_ = frame;
    visitor(frame, frame == end_);
    if (generation != generation_) return false;
    if (frame == end_ && !loop_) playing_ = false;  // a single play ends on its last frame
    return true;
}

template <typename Visitor>
void TimelinePlayhead::advance(float dt, Visitor&& visitor) {
    if (!playing_) return;
    if (startPending_) {
        startPending_ = false;
        if (!enter(frame_, visitor)) return;
    }
    addDebt(dt);
    int budget = kMaxFramesPerAdvance;
    while (owesFrame(budget)) {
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
