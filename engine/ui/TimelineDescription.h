#pragma once
// Plain description of a scene file's timeline: keyframe tracks per node, named frame
// ranges and frame events, plus the pure sampling of a track at a frame.

#include <cstdint>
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

/// A track's values frame by frame from its first key to its last, as a timeline applies
/// them: pairs for position and scale, degrees for rotation, opacity rounded to a byte,
/// colours, and for visibility and images the index of the key in force.
using TrackFrames = std::variant<std::monostate, std::vector<Vec2>, std::vector<float>,
                                 std::vector<std::uint8_t>, std::vector<Color3B>, std::vector<std::uint32_t>>;

/// Keys of one property of one node, in strictly ascending frame order.
struct Track {
    /// Slash-separated name path from the node the timeline runs on ("" = that node).
    std::string target;
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;
    /// Sampled once by `sampleFrames` (the parser does it): a playing timeline then looks its
    /// values up instead of easing between keys every frame.
    TrackFrames frames;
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

/// Fills `track.frames` from its keys (nothing for a track without keys).
void sampleFrames(Track& track);
/// Where `frame` falls in `track.frames`: before the first key the first entry, after the
/// last key the last one. The track has keys. (Inline: asked for every track every frame.)
inline std::size_t frameIndex(const Track& track, int frame) {
    const int first = track.keys.front().frame;
    const int last = track.keys.back().frame;
    return static_cast<std::size_t>((frame < first ? first : frame > last ? last : frame) - first);
}

/// The track's value at `frame`: the first key's value before it, the last key's after
/// it, and between two keys the earlier key's value eased towards the later one.
/// Empty only for a track without keys.
std::optional<KeyValue> sampleTrack(const Track& track, int frame);

}  // namespace engine
