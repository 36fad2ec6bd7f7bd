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
    return static_cast<std::uint8_t>(std::lround(std::clamp(mix(a, b, t), 0.0f, 255.0f)));
}

KeyValue interpolate(const KeyValue& from, const KeyValue& to, float t) {
    if (const auto* a = std::get_if<Vec2>(&from)) {
        const Vec2 b = std::get<Vec2>(to);
        return Vec2{mix(a->x, b.x, t), mix(a->y, b.y, t)};
    }
    if (const auto* a = std::get_if<float>(&from)) return mix(*a, std::get<float>(to), t);
    if (const auto* a = std::get_if<Color3B>(&from)) {
        const Color3B b = std::get<Color3B>(to);
        return Color3B{mixChannel(a->r, b.r, t), mixChannel(a->g, b.g, t), mixChannel(a->b, b.b, t)};
    }
    return from;  // visibility and images switch, they do not blend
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

const AnimationRange* TimelineDescription::findAnimation(std::string_view name) const {
    for (const AnimationRange& range : animations)
        if (range.name == name) return &range;
    return nullptr;
}

std::optional<KeyValue> sampleTrack(const Track& track, int frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return std::nullopt;
    if (frame <= keys.front().frame) return keys.front().value;
    if (frame >= keys.back().frame) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](int f, const Keyframe& key) { return f < key.frame; });
    const Keyframe& to = *next;
    const Keyframe& from = *(next - 1);
    const float t = static_cast<float>(frame - from.frame) / static_cast<float>(to.frame - from.frame);
    return interpolate(from.value, to.value, easeProgress(from.ease, t));
}

const KeyValue* heldValue(const Track& track, int frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return nullptr;
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](int f, const Keyframe& key) { return f < key.frame; });
    return next == keys.begin() ? &keys.front().value : &(next - 1)->value;
}

}  // namespace engine
