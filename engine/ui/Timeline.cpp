/*
 * Writes sampled track values to nodes as a playhead moves through frames. Starting on a target
 * resolves the track paths into bound_, and each frame entered then applies one value per bound
 * track. Playback calls move the playhead with or without a target; positioned_ remembers that a
 * frame was chosen, so a later start can show it. Event and last-frame callbacks run after the
 * values are applied and may change the playback they were called from.
 */
#include "engine/ui/Timeline.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Descends one child name per path segment: "panel/icon" looks up panel under the root, then icon
// under panel. An empty path gives the root itself, and a missing segment gives null.
Node* findNodeByPath(Node* root, std::string_view path) {
    Node* node = root;
    while (node && !path.empty()) {
        const std::size_t slash = path.find('/');
        node = node->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

}  // namespace

template <typename Value>
const Value& Timeline::BoundTrack::value(int frame) const {
    // Samples start at the first key, so the frame is clamped and then shifted. With keys from 10
    // to 40, frame 5 reads index 0, frame 25 reads index 15 and frame 60 reads index 30.
    const int at = frame < firstFrame ? firstFrame : frame > lastFrame ? lastFrame : frame;
    return std::get<const Value*>(values)[at - firstFrame];
}

void Timeline::BoundTrack::apply(int frame) const {
    switch (property) {
        case TrackProperty::Position:
            node->setPosition(value<Vec2>(frame));
            break;
        case TrackProperty::Scale: {
            const Vec2 scale = value<Vec2>(frame);
            node->setScale(scale.x, scale.y);
            break;
        }
        case TrackProperty::Rotation:
            node->setRotation(value<float>(frame));
            break;
        case TrackProperty::Opacity:
            node->setOpacity(value<std::uint8_t>(frame));
            break;
        case TrackProperty::Visible:
            // Visibility and image samples are indices into the track's keys, so the value itself
            // is fetched from the key.
            node->setVisible(std::get<bool>(track->keys[value<std::uint32_t>(frame)].value));
            break;
        case TrackProperty::Color:
            node->setColor(value<Color3B>(frame));
            break;
        case TrackProperty::Image:
            node->setShownImage(std::get<std::string>(track->keys[value<std::uint32_t>(frame)].value));
            break;
    }
}

RefPtr<Timeline> Timeline::create(SharedSceneDescription scene) {
    if (!scene || !scene->timeline) return nullptr;
    return RefPtr<Timeline>(new Timeline(std::move(scene)));
}

Timeline::Timeline(SharedSceneDescription scene) : scene_(std::move(scene)) {}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // A restart resolves everything afresh; old entries would keep writing to the previous
    // target's nodes.
    bound_.clear();
    for (const Track& track : description().tracks) {
        Node* node = findNodeByPath(target, track.target);
        if (!node) {
            logFormat(LogLevel::Warning, "engine",
                      "timeline: no node \"%s\" under \"%s\"; its %s track is skipped", track.target.c_str(),
                      target->name().c_str(), trackPropertyName(track.property));
            continue;
        }
        // A track without keys (and so without frames) sets nothing.
        const auto values = std::visit(
            [](const auto& frames) -> std::optional<FrameValues> {
                if constexpr (std::is_same_v<std::decay_t<decltype(frames)>, std::monostate>) {
                    return std::nullopt;
                } else {
                    return frames.data();
                }
            },
            track.frames);
        // The entry points into the track and its sampled frames, which belong to the description
        // held by scene_; the node has a reference of its own.
        if (values && !track.keys.empty())
            bound_.push_back({&track, RefPtr<Node>(node), track.property, track.keys.front().frame,
                              track.keys.back().frame, *values});
    }
    // Shows the frame chosen before the start. If nothing was ever played or positioned, the nodes
    // keep their current look.
    if (positioned_) applyFrame(playhead_.currentFrame());
    restIfIdle();
}

void Timeline::restIfIdle() {
    setResting(!playhead_.isPlaying());
}

void Timeline::pause() {
    playhead_.pause();
    restIfIdle();
}

void Timeline::resume() {
    playhead_.resume();
    restIfIdle();
}

// Clearing bound_ releases the nodes. The current frame and positioned_ survive, so starting again
// shows that frame, paused until playback is requested.
void Timeline::stop() {
    bound_.clear();
    playhead_.pause();
    Action::stop();
}

void Timeline::applyFrame(int frame) {
    for (const BoundTrack& bound : bound_) bound.apply(frame);
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
    // An out-of-range start is pulled into the timeline: with a last frame of 60, 90 becomes 60
    // and -5 becomes 0.
    playhead_.play(std::clamp(frame, 0, lastFrame()), lastFrame(), loop);
    positioned_ = true;
    if (target_) applyFrame(playhead_.currentFrame());
    restIfIdle();
}

bool Timeline::playAnimation(std::string_view name, bool loop) {
    // An unknown name returns before the playhead is touched, so whatever was playing carries on.
    const AnimationRange* range = description().findAnimation(name);
    if (!range) {
        logFormat(LogLevel::Error, "engine", "timeline: no animation \"%.*s\"", static_cast<int>(name.size()),
                  name.data());
        return false;
    }
    playhead_.play(range->startFrame, range->endFrame, loop);
    positioned_ = true;
    if (target_) applyFrame(playhead_.currentFrame());
    restIfIdle();
    return true;
}

void Timeline::gotoFrameAndPause(int frame) {
    playhead_.gotoFrameAndPause(std::clamp(frame, 0, lastFrame()));
    positioned_ = true;
    if (target_) applyFrame(playhead_.currentFrame());
    restIfIdle();
}

void Timeline::enterFrame(int frame, bool isEndFrame) {
    applyFrame(frame);
    // Callbacks may clear themselves, start another range or remove the node (which stops
    // this timeline): each runs from a copy, and nothing of this frame follows such a change.
    const std::uint64_t generation = playhead_.generation();
    const auto unchanged = [&] { return target_ && playhead_.generation() == generation; };
    // Events fire in the order of the description. Once one of them changes the playback, the
    // remaining events and the last-frame callback are skipped.
    for (const FrameEvent& event : description().events) {
        if (event.frame != frame) continue;
        if (auto callback = frameEventCallback_) callback(event);
        if (!unchanged()) break;
    }
    if (isEndFrame && unchanged()) {
        if (auto callback = lastFrameCallback_) callback();
    }
    // With no target left, the playhead is paused even if a callback began a new range after
    // stopping the timeline.
    if (!target_) playhead_.pause();
}

void Timeline::step(float dt) {
    if (!target_) return;
    // A callback can remove the node and with it the last reference to this timeline, while
    // advance and restIfIdle still need its members.
    RefPtr<Timeline> keepAlive(this);
    playhead_.advance(dt, [this](int frame, bool isEndFrame) { enterFrame(frame, isEndFrame); });
    restIfIdle();
}

}  // namespace engine
