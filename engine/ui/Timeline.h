#pragma once
// A scene file's timeline running on a node: keyframes applied to that node's subtree at 60
// frames per second, named animations, hold frames, last-frame and frame-event callbacks.

#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/ui/SceneDescription.h"
#include "engine/ui/TimelinePlayhead.h"

namespace engine {

/// Created by `SceneLoader::loadTimeline`, started with `node->runAction(timeline)`, then
/// told what to play. It never finishes on its own: it stays on its node (holding its last
/// frame after a single play) until stopped or until the node goes. Track paths are resolved
/// against the node when the timeline starts on it; tracks whose node is missing are skipped.
/// Playback calls may come before or after `runAction`; frames show as soon as both happened.
class Timeline : public Action {
public:
    /// Null when the scene has no timeline.
    static RefPtr<Timeline> create(SharedSceneDescription scene);

    /// Plays all frames, 0 … lastFrame, once or looped.
    void play(bool loop) { gotoFrameAndPlay(0, loop); }
    /// Plays from `frame` to the last frame.
    void gotoFrameAndPlay(int frame, bool loop);
    /// Plays the named range; false (and a log line) when the file has no such animation.
    bool playAnimation(std::string_view name, bool loop);
    /// Shows `frame` (clamped to the timeline) and holds it.
    void gotoFrameAndPause(int frame);
    void pause();
    void resume();

    bool isPlaying() const { return playhead_.isPlaying(); }
    int currentFrame() const { return playhead_.currentFrame(); }
    int lastFrame() const { return description().lastFrame; }
    /// Speed factor; 1 = 60 frames per second.
    void setTimeSpeed(float speed) { playhead_.setSpeed(speed); }
    const TimelineDescription& description() const { return *scene_->timeline; }

    /// Runs each time playback reaches the end of the playing range (also in loop mode).
    /// May clear itself, start another animation or remove the node.
    void setLastFrameCallback(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallback() { lastFrameCallback_ = nullptr; }
    /// Runs for every frame event whose frame playback enters.
    void setFrameEventCallback(std::function<void(const FrameEvent&)> callback) {
        frameEventCallback_ = std::move(callback);
    }
    void clearFrameEventCallback() { frameEventCallback_ = nullptr; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit Timeline(SharedSceneDescription scene);
    void applyFrame(int frame);
    void enterFrame(int frame, bool isEndFrame);
    /// Only a playing timeline needs steps; a held one rests until played again.
    void restIfIdle();

    // What applying a frame needs, at hand in one place: the track itself is read only for
    // visibility and image keys.
    using FrameValues = std::variant<const Vec2*, const float*, const std::uint8_t*, const Color3B*,
                                     const std::uint32_t*>;
    struct BoundTrack {
        const Track* track;
        RefPtr<Node> node;
        TrackProperty property;
        int firstFrame;  // of its keys: frames before the first or after the last hold
        int lastFrame;
        FrameValues values;  // the track's sampled frames

        template <typename Value>
        const Value& value(int frame) const;
        void apply(int frame) const;
    };

    SharedSceneDescription scene_;
    TimelinePlayhead playhead_;
    std::vector<BoundTrack> bound_;
    bool positioned_ = false;
    std::function<void()> lastFrameCallback_;
    std::function<void(const FrameEvent&)> frameEventCallback_;
};

}  // namespace engine
