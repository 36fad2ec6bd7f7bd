/*
 * Reads a timeline from JSON and refuses it whole if a problem is found. `parseTimeline` takes
 * `lastFrame` first, because the ranges, keys and events read afterwards are checked against it;
 * then come animations, tracks and events. The readers share one `ParseErrors`: they add to it and
 * stop their loops once it is not ok, and `parseTimeline` turns that state into an empty result.
 * Each track is matched to a node of the tree and then expanded with `sampleFrames`, so playback
 * finds its values ready.
 */
#include "engine/ui/TimelineParser.h"

#include <algorithm>

namespace engine {
namespace {

// Also bounds memory: a track stores one value per frame from its first key to its last, so at
// most 36001 entries, for keys at 0 and 36000.
constexpr int kMaxFrame = 60 * 60 * 10;  // ten minutes at 60 frames per second

bool acceptsImageTrack(NodeType type) {
    return type == NodeType::Sprite || type == NodeType::ImageView;
}

// Reads one key's "value" in the shape its property needs.
bool readKeyValue(TrackProperty property, JsonFieldReader& fields, KeyValue& out) {
    if (!fields.require("value")) return false;
    // Each case reads into a local of the exact type, so that the variant takes the alternative
    // `KeyValue` documents for the property.
    switch (property) {
        case TrackProperty::Position:
        case TrackProperty::Scale: {
            Vec2 pair;
            fields.vec2("value", pair);
            out = pair;
            break;
        }
        case TrackProperty::Rotation: {
            float degrees = 0;
            fields.number("value", degrees);
            out = degrees;
            break;
        }
        case TrackProperty::Opacity: {
            float opacity = 0;
            // Kept as a float in 0 … 255, so easing between keys can work on fractions; the
            // rounding to a byte belongs to the sampled frames.
            fields.number("value", opacity, 0, 255);
            out = opacity;
            break;
        }
        case TrackProperty::Visible: {
            bool visible = true;
            fields.boolean("value", visible);
            out = visible;
            break;
        }
        case TrackProperty::Color: {
            Color3B color;
            fields.color("value", color);
            out = color;
            break;
        }
        case TrackProperty::Image: {
            std::string image;
            fields.name("value", image);
            out = image;
            break;
        }
    }
    return fields.errors().ok();
}

// Fills `track` up to its keys and leaves `frames` empty for the caller to sample. On an error it
// returns with the track half filled, possibly without keys, which is why `parseTimeline` checks
// the errors before using it.
void readTrack(const rapidjson::Value& value, const std::string& path, const NodeDescription& root,
               int lastFrame, Track& track, ParseErrors& errors) {
    JsonFieldReader fields(value, path, errors);
    fields.string("target", track.target);
    std::string propertyName;
    if (fields.require("property")) fields.string("property", propertyName);
    // Leaves before the name lookup, so a failed property is not reported a second time as an
    // unknown one.
    if (!errors.ok()) return;
    const std::optional<TrackProperty> property = trackPropertyFromName(propertyName);
    if (!property) return errors.add(fields.pathOf("property"), "unknown property \"" + propertyName + "\"");
    track.property = *property;

    const NodeDescription* target = findByPath(root, track.target);
    if (!target) return errors.add(fields.pathOf("target"), "no node at \"" + track.target + "\"");
    if (track.property == TrackProperty::Image && !acceptsImageTrack(target->type))
        return errors.add(fields.pathOf("property"), "image keys need a sprite or image view");

    const rapidjson::Value* keys = fields.require("keys") ? fields.array("keys") : nullptr;
    if (!keys) return;
    // `frameIndex` reads the first and last key without checking that they exist, so an empty list
    // must stop here.
    if (keys->Empty()) return errors.add(fields.pathOf("keys"), "a track needs at least one key");
    for (rapidjson::SizeType i = 0; i < keys->Size() && errors.ok(); ++i) {
        JsonFieldReader keyFields((*keys)[i], fields.pathOf("keys") + "[" + std::to_string(i) + "]", errors);
        Keyframe key;
        if (keyFields.require("frame")) keyFields.integer("frame", key.frame, 0, lastFrame);
        readKeyValue(track.property, keyFields, key.value);
        // The name starts as linear, which is what a key without an ease gets.
        const std::optional<KeyEase> ease = [&]() -> std::optional<KeyEase> {
            std::string easeName = "linear";
            keyFields.string("ease", easeName);
            return keyEaseFromName(easeName);
        }();
        if (!ease) keyFields.errors().add(keyFields.pathOf("ease"), "unknown ease");
        keyFields.rejectUnknownMembers();
        if (!errors.ok()) return;
        // Strictly ascending: after keys at 0 and 10, another at 10 fails because 10 <= 10.
        // `frameIndex` takes the first and last key as the track's bounds, so its offsets depend
        // on this order.
        if (!track.keys.empty() && key.frame <= track.keys.back().frame)
            return errors.add(keyFields.pathOf("frame"), "key frames must ascend");
        key.ease = *ease;
        track.keys.push_back(std::move(key));
    }
    fields.rejectUnknownMembers();
}

void readAnimations(JsonFieldReader& fields, TimelineDescription& timeline) {
    const rapidjson::Value* list = fields.array("animations");
    if (!list) return;
    ParseErrors& errors = fields.errors();
    for (rapidjson::SizeType i = 0; i < list->Size() && errors.ok(); ++i) {
        JsonFieldReader entry((*list)[i], fields.pathOf("animations") + "[" + std::to_string(i) + "]",
                              errors);
        AnimationRange range;
        if (entry.require("name")) entry.name("name", range.name);
        if (entry.require("start")) entry.integer("start", range.startFrame, 0, timeline.lastFrame);
        if (entry.require("end")) entry.integer("end", range.endFrame, 0, timeline.lastFrame);
        entry.rejectUnknownMembers();
        if (!errors.ok()) return;
        // Both ends are included, so a range from 12 to 12 is valid and lasts one frame.
        if (range.endFrame < range.startFrame) return errors.add(entry.path(), "end comes before start");
        if (timeline.findAnimation(range.name))
            return errors.add(entry.pathOf("name"), "animation \"" + range.name + "\" is defined twice");
        timeline.animations.push_back(std::move(range));
    }
}

void readEvents(JsonFieldReader& fields, TimelineDescription& timeline) {
    const rapidjson::Value* list = fields.array("events");
    if (!list) return;
    ParseErrors& errors = fields.errors();
    for (rapidjson::SizeType i = 0; i < list->Size() && errors.ok(); ++i) {
        JsonFieldReader entry((*list)[i], fields.pathOf("events") + "[" + std::to_string(i) + "]", errors);
        FrameEvent event;
        if (entry.require("frame")) entry.integer("frame", event.frame, 0, timeline.lastFrame);
        if (entry.require("name")) entry.name("name", event.name);
        entry.rejectUnknownMembers();
        // Added even when a field failed; the error ends the loop and `parseTimeline` then drops
        // the whole timeline.
        timeline.events.push_back(std::move(event));
    }
    // Events, unlike keys, may be listed in any order. The stable sort keeps file order within a
    // frame: a at 30, b at 10, c at 30 becomes b, a, c.
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const FrameEvent& a, const FrameEvent& b) { return a.frame < b.frame; });
}

}  // namespace

std::optional<TimelineDescription> parseTimeline(const rapidjson::Value& value, const NodeDescription& root,
                                                 const std::string& path, ParseErrors& errors) {
    JsonFieldReader fields(value, path, errors);
    TimelineDescription timeline;
    if (fields.require("lastFrame")) fields.integer("lastFrame", timeline.lastFrame, 0, kMaxFrame);
    if (!errors.ok()) return std::nullopt;
    readAnimations(fields, timeline);
    if (const rapidjson::Value* tracks = fields.array("tracks")) {
        for (rapidjson::SizeType i = 0; i < tracks->Size() && errors.ok(); ++i) {
            Track track;
            const std::string trackPath = fields.pathOf("tracks") + "[" + std::to_string(i) + "]";
            readTrack((*tracks)[i], trackPath, root, timeline.lastFrame, track, errors);
            if (!errors.ok()) break;
            sampleFrames(track);
            // Targets are compared as text with the tracks accepted so far, so a clash is reported
            // at the later track.
            for (const Track& other : timeline.tracks) {
                if (other.target == track.target && other.property == track.property) {
                    errors.add(trackPath, std::string("a second ") + trackPropertyName(track.property) +
                                              " track for \"" + track.target + "\"");
                    break;
                }
            }
            timeline.tracks.push_back(std::move(track));
        }
    }
    readEvents(fields, timeline);
    fields.rejectUnknownMembers();
    if (!errors.ok()) return std::nullopt;
    return timeline;
}

}  // namespace engine
