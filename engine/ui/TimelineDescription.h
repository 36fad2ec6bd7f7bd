#pragma once
// Plain description of a scene file's timeline: keyframe tracks per node, named frame
// ranges and frame events, plus the pure sampling of a track at a frame.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// Timelines run at this many frames per second.
inline constexpr float kTimelineFramesPerSecond = 60.0f;

/// The node property a track animates.
enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Color, Image };

const char* trackPropertyName(TrackProperty property);
std::optional<TrackProperty> trackPropertyFromName(std::string_view name);

/// How a key moves towards the next one. `Hold` keeps the key's value until the next key;
/// visibility and image keys always hold.
enum class KeyEase { Linear, Hold, QuadIn, QuadOut, QuadInOut };

const char* keyEaseName(KeyEase ease);
std::optional<KeyEase> keyEaseFromName(std::string_view name);

/// A key's value: Vec2 for position and scale, float for rotation and opacity (0 … 255),
/// bool for visibility, Color3B for colour, the image name for image.
using KeyValue = std::variant<Vec2, float, bool, Color3B, std::string>;

struct Keyframe {
    int frame = 0;
    KeyValue value;
    KeyEase ease = KeyEase::Linear;
};

/// Keys of one property of one node, in strictly ascending frame order.
struct Track {
    /// Slash-separated name path from the node the timeline runs on ("" = that node).
    std::string target;
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;
};

/// A named frame range, both ends included.
struct AnimationRange {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;
};

/// A named marker; the timeline reports it when playback enters its frame.
struct FrameEvent {
    int frame = 0;
    std::string name;
};

struct TimelineDescription {
    /// Frames 0 … lastFrame exist; playing "from frame 0" runs through all of them.
    int lastFrame = 0;
    std::vector<AnimationRange> animations;
    std::vector<Track> tracks;
    std::vector<FrameEvent> events;  ///< ascending by frame

    const AnimationRange* findAnimation(std::string_view name) const;
};

/// Where a frame falls among a track's keys: the key in force (the first before it, the last
/// after it) and, between two keys, the next one with the eased progress towards it.
struct KeySpan {
    const Keyframe* from = nullptr;  ///< null only for a track without keys
    const Keyframe* to = nullptr;    ///< null: `from` holds
    float progress = 0;
};

/// The span at `frame`. `cursor` is a key index kept between calls: playback mostly moves
/// one frame on, so the search starts where the last one ended (any value is valid).
KeySpan keySpanAt(const Track& track, int frame, std::size_t& cursor);
/// A span's value, for the property's value type; visibility and images switch, they do
/// not blend (read `from`).
Vec2 vec2At(const KeySpan& span);
float numberAt(const KeySpan& span);
Color3B colorAt(const KeySpan& span);

/// The track's value at `frame`: the first key's value before it, the last key's after
/// it, and between two keys the earlier key's value eased towards the later one.
/// Empty only for a track without keys.
std::optional<KeyValue> sampleTrack(const Track& track, int frame);

}  // namespace engine
