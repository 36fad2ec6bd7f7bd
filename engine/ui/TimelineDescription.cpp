/*
 * Turns sparse keyframes into one ready value per frame. sampleFrames sweeps a track from its
 * first key to its last; keySpanAt finds the keys around each frame and the eased progress between
 * them, and the result is stored in track.frames. Positions, scales, rotations, opacities and
 * colours are blended, while visibility and images are stored as key indices. sampleTrack answers
 * for a single frame straight from the keys, without needing the stored frames. All of this relies
 * on keys sorted by ascending frame.
 */
#include "engine/ui/TimelineDescription.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Easing.h"

namespace engine {
namespace {

constexpr std::array<std::pair<TrackProperty, const char*>, 7> kPropertyNames{{
    {TrackProperty::Position, "position"},
    {TrackProperty::Scale, "scale"},
    {TrackProperty::Rotation, "rotation"},
    {TrackProperty::Opacity, "opacity"},
    {TrackProperty::Visible, "visible"},
    {TrackProperty::Color, "color"},
    {TrackProperty::Image, "image"},
}};

constexpr std::array<std::pair<KeyEase, const char*>, 5> kEaseNames{{
    {KeyEase::Linear, "linear"},
    {KeyEase::Hold, "hold"},
    {KeyEase::QuadIn, "quadIn"},
    {KeyEase::QuadOut, "quadOut"},
    {KeyEase::QuadInOut, "quadInOut"},
}};

template <typename Enum, std::size_t N>
const char* nameOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
    for (const auto& [entry, name] : table)
        if (entry == value) return name;
    // A value absent from the table gives an empty string rather than null, so the result can
    // always be printed.
    return "";
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char*>, N>& table, std::string_view name) {
    for (const auto& [entry, entryName] : table)
        if (name == entryName) return entry;
    return std::nullopt;
}

// Keys ease along the same curves as actions; a held key keeps its value until the next key.
float easeProgress(KeyEase keyEase, float t) {
    switch (keyEase) {
        case KeyEase::Linear:
            return ease(Easing::Linear, t);
        case KeyEase::Hold:
            return 0;
        case KeyEase::QuadIn:
            return ease(Easing::QuadIn, t);
        case KeyEase::QuadOut:
            return ease(Easing::QuadOut, t);
        case KeyEase::QuadInOut:
            return ease(Easing::QuadInOut, t);
    }
    return t;
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

std::uint8_t mixChannel(std::uint8_t a, std::uint8_t b, float t) {
    // Rounds to the nearest step instead of truncating: halfway from 0 to 255 is 127.5, stored as
    // 128. The clamp keeps the value within what the cast can represent.
    return static_cast<std::uint8_t>(std::lround(std::clamp(mix(a, b, t), 0.0f, 255.0f)));
}

}  // namespace

const char* trackPropertyName(TrackProperty property) {
    return nameOf(kPropertyNames, property);
}
std::optional<TrackProperty> trackPropertyFromName(std::string_view name) {
    return valueOf(kPropertyNames, name);
}
const char* keyEaseName(KeyEase ease) {
    return nameOf(kEaseNames, ease);
}
std::optional<KeyEase> keyEaseFromName(std::string_view name) {
    return valueOf(kEaseNames, name);
}

// The first range with the name wins. The pointer refers into animations and is invalid once that
// vector reallocates.
const AnimationRange* TimelineDescription::findAnimation(std::string_view name) const {
    for (const AnimationRange& range : animations)
        if (range.name == name) return &range;
    return nullptr;
}

// Without keys the span has no from key; at or beyond either end it has only from, which makes the
// outer values hold. Between the ends it has both keys and a progress. When inner keys share a
// frame the later one wins: with keys at 0, 10, 10 and 20, frame 10 starts from the third key.
KeySpan keySpanAt(const Track& track, int frame, std::size_t& cursor) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (frame <= keys.front().frame) return {&keys.front()};
    if (frame >= keys.back().frame) return {&keys.back()};
    // Here keys[i].frame <= frame < keys[i + 1].frame for some i < size - 1.
    std::size_t i = std::min(cursor, keys.size() - 2);
    while (keys[i].frame > frame) --i;
    while (keys[i + 1].frame <= frame) ++i;
    // Lets a caller moving forward resume the search here instead of at the first key. Any
    // starting cursor works, because the search moves both ways from it.
    cursor = i;
    const Keyframe& from = keys[i];
    const Keyframe& to = keys[i + 1];
    // Frame 15 between keys at 10 and 20 gives 0.5. The divisor cannot be zero, as the frame is at
    // or after from and strictly before to.
    const float t = static_cast<float>(frame - from.frame) / static_cast<float>(to.frame - from.frame);
    return {&from, &to, easeProgress(from.ease, t)};
}

// The from key must exist and hold a Vec2, since std::get throws on another type. A span without a
// second key returns the value unblended.
Vec2 vec2At(const KeySpan& span) {
    const Vec2 a = std::get<Vec2>(span.from->value);
    if (!span.to) return a;
    const Vec2 b = std::get<Vec2>(span.to->value);
    return {mix(a.x, b.x, span.progress), mix(a.y, b.y, span.progress)};
}

float numberAt(const KeySpan& span) {
    const float a = std::get<float>(span.from->value);
    return span.to ? mix(a, std::get<float>(span.to->value), span.progress) : a;
}

Color3B colorAt(const KeySpan& span) {
    const Color3B a = std::get<Color3B>(span.from->value);
    if (!span.to) return a;
    const Color3B b = std::get<Color3B>(span.to->value);
    const float t = span.progress;
    return {mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t)};
}

namespace {

// Needs at least one key. Keys at 10 and 40 give 31 values, with index 0 standing for frame 10, so
// readers must subtract the first key's frame. Sharing one cursor across the sweep means the keys
// are walked once rather than searched anew for each frame.
template <typename Value, typename Sample>
std::vector<Value> sampled(const Track& track, Sample sample) {
    std::vector<Value> values;
    const int first = track.keys.front().frame;
    const int last = track.keys.back().frame;
    values.reserve(static_cast<std::size_t>(last - first + 1));
    std::size_t cursor = 0;
    for (int frame = first; frame <= last; ++frame) values.push_back(sample(keySpanAt(track, frame, cursor)));
    return values;
}

}  // namespace

// The stored frames are a snapshot: after a change to the keys they stay as they were until this
// runs again. A track without keys gets monostate, which also replaces earlier samples.
void sampleFrames(Track& track) {
    if (track.keys.empty()) {
        track.frames = std::monostate{};
        return;
    }
    const auto keyIndex = [&](const KeySpan& span) {
        // Pointer subtraction gives the index because from points into track.keys itself, not at a
        // copy.
        return static_cast<std::uint32_t>(span.from - track.keys.data());
    };
    switch (track.property) {
        case TrackProperty::Position:
        case TrackProperty::Scale:
            track.frames = sampled<Vec2>(track, vec2At);
            break;
        case TrackProperty::Rotation:
            track.frames = sampled<float>(track, numberAt);
            break;
        case TrackProperty::Opacity:
            track.frames = sampled<std::uint8_t>(track, [](const KeySpan& span) {
                // Opacity is blended as a float and rounded only here; 100 to 101 at progress 0.5
                // gives 100.5, stored as 101.
                return static_cast<std::uint8_t>(std::lround(std::clamp(numberAt(span), 0.0f, 255.0f)));
            });
            break;
        case TrackProperty::Color:
            track.frames = sampled<Color3B>(track, colorAt);
            break;
        case TrackProperty::Visible:
        case TrackProperty::Image:
            track.frames = sampled<std::uint32_t>(track, keyIndex);
            break;
    }
}

// Picks the blend by the type the key holds, not by the track's property, so opacity comes back as
// an unrounded float here. Each call searches from the first key, which makes sampled frames the
// cheaper source for playback. A track without keys gives nullopt.
std::optional<KeyValue> sampleTrack(const Track& track, int frame) {
    std::size_t cursor = 0;
    const KeySpan span = keySpanAt(track, frame, cursor);
    if (!span.from) return std::nullopt;
    if (!span.to) return span.from->value;
    const KeyValue& value = span.from->value;
    if (std::holds_alternative<Vec2>(value)) return vec2At(span);
    if (std::holds_alternative<float>(value)) return numberAt(span);
    if (std::holds_alternative<Color3B>(value)) return colorAt(span);
    return value;  // visibility and images switch, they do not blend
}

}  // namespace engine
