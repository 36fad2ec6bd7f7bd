/*
 * Checks the scene parser from both sides: what a valid document turns into, and which message
 * each broken one produces. Text goes through parseSceneText, which yields a SceneDescription or
 * an empty optional plus an error string. The tests then walk the node tree by child index or with
 * findByPath and open the widget variant of a node to reach its own properties. Small helpers wrap
 * a root and an optional timeline in a valid header, so a rejection case need only spell out the
 * part that is wrong.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/SceneParser.h"

namespace engine {
namespace {

// A file that uses most of the format: nested widgets, an embedded file, a timeline.
constexpr const char* kGoodScene = R"({
  "format": "shardline-scene", "version": 1,
  "root": {
    "type": "node", "name": "Scene", "size": [720, 1280],
    "children": [
      {"type": "panel", "name": "Panel_bg", "size": [720, 1280], "fill": "#1a1040", "fillTop": [60, 20, 120]},
      {"type": "node", "name": "Node_UI_Top", "position": [360, 1200], "children": [
        {"type": "button", "name": "Button_Pause", "tag": 7, "normal": "ui/pause.png",
         "pressed": "ui/pause_on.png", "title": "II", "titleFont": {"size": 30, "color": "#ffffff", "shadowColor": "#00000080"}},
        {"type": "numberLabel", "name": "AtlasLabel_Score", "atlas": "ui/digits.png",
         "glyphSize": [40, 56], "startChar": ".", "text": "0"},
        {"type": "file", "name": "ProjectNode_Top", "file": "Node_Top_Ani.csb", "z": 3}
      ]},
      {"type": "sprite", "name": "Sprite_shuye", "image": "ui/leaf.png", "scale": 0.5, "opacity": 128,
       "visible": false},
      {"type": "textField", "name": "TextField_name", "maxLength": 12, "maxLengthEnabled": true,
       "placeholder": "Your name"},
      {"type": "scrollView", "name": "ScrollView_top", "size": [600, 800], "innerSize": [600, 2700]}
    ]
  },
  "timeline": {
    "lastFrame": 40,
    "animations": [{"name": "animation0", "start": 0, "end": 20}, {"name": "animation1", "start": 21, "end": 40}],
    "tracks": [
      {"target": "Sprite_shuye", "property": "image",
       "keys": [{"frame": 0, "value": "a.png"}, {"frame": 5, "value": "b.png"}]},
      {"target": "Node_UI_Top/Button_Pause", "property": "scale",
       "keys": [{"frame": 0, "value": [1, 1], "ease": "quadOut"}, {"frame": 10, "value": [2, 2]}]}
    ],
    "events": [{"frame": 30, "name": "late"}, {"frame": 3, "name": "early"}]
  }
})";

TEST(SceneParser, ReadsTreeWidgetsAndTimeline) {
    std::string error;
    // The error string is streamed into the assertion below, so if this document stops parsing,
    // the test output says where and why.
    const std::optional<SceneDescription> scene = parseSceneText(kGoodScene, &error);
    ASSERT_TRUE(scene) << error;

    const NodeDescription& root = scene->root;
    // Must be an ASSERT, because the lines below index children directly up to position 3.
    ASSERT_EQ(root.children.size(), 5u);
    const auto* panel = std::get_if<PanelProps>(&root.children[0].widget);
    ASSERT_NE(panel, nullptr);
    // The two fills use different notations on purpose. "#1a1040" is read as hex pairs 1a, 10, 40,
    // and the array [60, 20, 120] as decimal channels, yet both end up as a Color3B.
    EXPECT_EQ(panel->color, (Color3B{0x1a, 0x10, 0x40}));
    EXPECT_EQ(panel->topColor, (Color3B{60, 20, 120}));

    const NodeDescription* button = findByPath(root, "Node_UI_Top/Button_Pause");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->tag, 7);
    EXPECT_EQ(button->anchor, (Vec2{0.5f, 0.5f}));  // widgets default to their centre
    // std::get throws if the variant holds another widget type, so these lookups also check that
    // "type" selected the right properties.
    const auto& props = std::get<ButtonProps>(button->widget);
    EXPECT_EQ(props.pressedImage, "ui/pause_on.png");
    // The scene gives no disabled image. That is left empty and is not an error, unlike a missing
    // "normal", which a case further down expects to be refused.
    EXPECT_EQ(props.disabledImage, "");
    EXPECT_EQ(props.titleStyle.size, 30);
    // Eight hex digits carry alpha in the last pair: "#00000080" gives 0x80, which is 128.
    EXPECT_EQ(props.titleStyle.shadowColor, (Color4B{0, 0, 0, 128}));
    // The scene sets a shadow colour but no offset, so this is the default the parser fills in.
    EXPECT_EQ(props.titleStyle.shadowOffset, (Vec2{2, -2}));

    const auto& atlas = std::get<NumberLabelProps>(findByPath(root, "Node_UI_Top/AtlasLabel_Score")->widget);
    EXPECT_EQ(atlas.startChar, '.');
    EXPECT_EQ(atlas.glyphSize, (Size{40, 56}));

    const NodeDescription* embedded = findByPath(root, "Node_UI_Top/ProjectNode_Top");
    EXPECT_EQ(std::get<FileProps>(embedded->widget).file, "Node_Top_Ani.csb");
    EXPECT_EQ(embedded->zOrder, 3);
    // No anchor is written for this node either, but an embedded file defaults to its origin where
    // the button above defaults to its centre.
    EXPECT_EQ(embedded->anchor, (Vec2{0, 0}));

    const NodeDescription& leaf = root.children[2];
    // The scene writes "scale" as the single number 0.5, which has to apply to both axes. The
    // timeline's scale keys use the pair form instead.
    EXPECT_FLOAT_EQ(leaf.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(leaf.scaleY, 0.5f);
    EXPECT_EQ(leaf.opacity, 128);
    EXPECT_FALSE(leaf.visible);

    const auto& field = std::get<TextFieldProps>(root.children[3].widget);
    EXPECT_EQ(field.maxLength, 12);
    EXPECT_TRUE(field.maxLengthEnabled);

    ASSERT_TRUE(scene->timeline);
    const TimelineDescription& timeline = *scene->timeline;
    EXPECT_EQ(timeline.lastFrame, 40);
    ASSERT_NE(timeline.findAnimation("animation1"), nullptr);
    // animation1 runs from 21 to 40 and lastFrame is 40, so an animation may end exactly on the
    // last frame. Only an end beyond it is refused.
    EXPECT_EQ(timeline.findAnimation("animation1")->startFrame, 21);
    EXPECT_EQ(timeline.findAnimation("animation9"), nullptr);
    ASSERT_EQ(timeline.events.size(), 2u);
    // The document lists frame 30 before frame 3, so "early" comes first only because the parser
    // reorders events. Track keys get no such help: out of order they are an error.
    EXPECT_EQ(timeline.events[0].name, "early");  // sorted by frame
    EXPECT_EQ(timeline.tracks[1].keys[0].ease, KeyEase::QuadOut);
}

TEST(SceneParser, FindByPathTakesFirstMatchAtEachStep) {
    const auto scene = parseSceneText(R"({"format": "shardline-scene", "version": 1, "root": {"type": "node",
        "children": [{"type": "node", "name": "A", "tag": 1, "children": [{"type": "node", "name": "B"}]},
                     {"type": "node", "name": "A", "tag": 2}]}})");
    ASSERT_TRUE(scene);
    EXPECT_EQ(findByPath(scene->root, "A")->tag, 1);
    // An empty path means the starting node itself, compared here by address. Timeline tracks rely
    // on this too, since a target of "" addresses the root.
    EXPECT_EQ(findByPath(scene->root, ""), &scene->root);
    EXPECT_NE(findByPath(scene->root, "A/B"), nullptr);
    EXPECT_EQ(findByPath(scene->root, "A/C"), nullptr);
    // B exists, but only below A. Each step looks at direct children and never searches deeper, so
    // a path has to name every level.
    EXPECT_EQ(findByPath(scene->root, "B"), nullptr);
}

// Wraps a root node (and an optional timeline) in the file header.
std::string sceneWith(const std::string& root, const std::string& timeline = "") {
    // The root text is pasted in unchanged, so a caller can pass malformed JSON and have it reach
    // the parser as written.
    std::string text = R"({"format": "shardline-scene", "version": 1, "root": )" + root;
    // Without a timeline argument the member is left out altogether, which is different from
    // passing "{}": that counts as a timeline and must have a lastFrame.
    if (!timeline.empty()) text += R"(, "timeline": )" + timeline;
    return text + "}";
}

// Offers timeline cases two targets: the sprite at path "S", which accepts image keys, and the
// plain root at path "", which does not.
const std::string kSpriteRoot =
    R"({"type": "node", "children": [{"type": "sprite", "name": "S", "image": "s.png"}]})";

// Each case breaks one rule and expects a fragment of the message that names the spot. Places are
// written as a path from the root, with the child's index and, if it has one, its name: a sprite
// called P without an image reports root.children[0](P).image.
TEST(SceneParser, RejectsMalformedFilesWithTheirPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // a fragment of the one error message
    };
    // Several cases sit just past a limit. With lastFrame 10, an animation end or a key at 11 is
    // refused. Two keys both at frame 5 fail as well, so frames must strictly increase and not
    // merely avoid going back. The rotation 1e300 is valid JSON and fits a double, but not a
    // float.
    const Case cases[] = {
        {"empty text", "", "not valid JSON"},
        {"truncated", R"({"format": "shardline-scene", "version": 1, "root": {"type": )", "not valid JSON"},
        {"trailing garbage", sceneWith(R"({"type": "node"})") + "x", "not valid JSON"},
        {"not an object", "[1, 2]", "expected an object"},
        {"foreign format", R"({"format": "other", "version": 1, "root": {"type": "node"}})", "format"},
        {"future version", R"({"format": "shardline-scene", "version": 2, "root": {"type": "node"}})",
         "unsupported version 2"},
        {"no root", R"({"format": "shardline-scene", "version": 1})", "root: is required"},
        {"unknown type", sceneWith(R"({"type": "widget"})"), "unknown node type \"widget\""},
        {"type missing", sceneWith(R"({"name": "x"})"), "root.type: is required"},
        {"typo in a member", sceneWith(R"({"type": "node", "positon": [1, 2]})"),
         "root.positon: unknown member"},
        {"position not a pair", sceneWith(R"({"type": "node", "position": [1]})"), "root.position"},
        {"opacity too big", sceneWith(R"({"type": "node", "opacity": 300})"), "root.opacity"},
        {"negative size", sceneWith(R"({"type": "node", "size": [-1, 5]})"), "root.size"},
        {"bad colour", sceneWith(R"({"type": "node", "color": "#12345"})"), "root.color"},
        {"number too big for a float", sceneWith(R"({"type": "node", "rotation": 1e300})"), "root.rotation"},
        {"sprite without image",
         sceneWith(R"({"type": "node", "children": [{"type": "sprite", "name": "P"}]})"),
         "root.children[0](P).image: is required"},
        {"image on a plain node", sceneWith(R"({"type": "node", "image": "a.png"})"),
         "root.image: unknown member"},
        {"button without images", sceneWith(R"({"type": "button"})"), "root.normal: is required"},
        {"atlas glyph of zero width",
         sceneWith(R"({"type": "numberLabel", "atlas": "d.png", "glyphSize": [0, 9]})"), "glyphSize"},
        {"atlas start of two chars",
         sceneWith(R"({"type": "numberLabel", "atlas": "d.png", "glyphSize": [9, 9], "startChar": "01"})"),
         "startChar"},
        {"children on an embedded file", sceneWith(R"({"type": "file", "file": "a.csb", "children": []})"),
         "children: unknown member"},
        {"children not an array", sceneWith(R"({"type": "node", "children": {}})"), "expected an array"},
        {"child not an object", sceneWith(R"({"type": "node", "children": [3]})"), "root.children[0]"},
        {"text align word", sceneWith(R"({"type": "text", "align": "middle"})"), "root.align"},
        {"slice of three numbers",
         sceneWith(R"({"type": "imageView", "image": "p.png", "slice": [1, 2, 3]})"), "root.slice"},
        {"slice on a sprite", sceneWith(R"({"type": "sprite", "image": "p.png", "slice": [1, 2, 3, 4]})"),
         "root.slice: unknown member"},
        {"timeline without lastFrame", sceneWith(kSpriteRoot, "{}"), "timeline.lastFrame: is required"},
        {"animation past the end", sceneWith(kSpriteRoot, R"({"lastFrame": 10,
            "animations": [{"name": "animation0", "start": 0, "end": 11}]})"),
         "animations[0].end"},
        {"animation backwards", sceneWith(kSpriteRoot, R"({"lastFrame": 10,
            "animations": [{"name": "animation0", "start": 5, "end": 4}]})"),
         "end comes before start"},
        {"animation twice", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "animations": [
            {"name": "a", "start": 0, "end": 1}, {"name": "a", "start": 2, "end": 3}]})"),
         "defined twice"},
        {"track to a missing node", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [
            {"target": "Nope", "property": "opacity", "keys": [{"frame": 0, "value": 1}]}]})"),
         "no node at \"Nope\""},
        {"unknown property", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [
            {"target": "S", "property": "skew", "keys": [{"frame": 0, "value": 1}]}]})"),
         "unknown property"},
        {"image key on a plain node", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [
            {"target": "", "property": "image", "keys": [{"frame": 0, "value": "a.png"}]}]})"),
         "sprite or image view"},
        {"keys out of order", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [{"target": "S",
            "property": "opacity", "keys": [{"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]})"),
         "must ascend"},
        {"key past the end", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [{"target": "S",
            "property": "opacity", "keys": [{"frame": 11, "value": 1}]}]})"),
         "keys[0].frame"},
        {"key of the wrong shape", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [{"target": "S",
            "property": "position", "keys": [{"frame": 1, "value": 3}]}]})"),
         "keys[0].value"},
        {"unknown ease", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [{"target": "S",
            "property": "opacity", "keys": [{"frame": 1, "value": 3, "ease": "bouncy"}]}]})"),
         "unknown ease"},
        {"track without keys", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [{"target": "S",
            "property": "opacity", "keys": []}]})"),
         "at least one key"},
        {"two tracks for one property", sceneWith(kSpriteRoot, R"({"lastFrame": 10, "tracks": [
            {"target": "S", "property": "rotation", "keys": [{"frame": 1, "value": 3}]},
            {"target": "S", "property": "rotation", "keys": [{"frame": 2, "value": 3}]}]})"),
         "second rotation"},
        {"event past the end",
         sceneWith(kSpriteRoot, R"({"lastFrame": 10, "events": [{"frame": 12, "name": "x"}]})"),
         "events[0].frame"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case's
        // label tells which one it was.
        EXPECT_FALSE(parseSceneText(c.text, &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
}

TEST(SceneParser, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
    std::string deep;
    // The loop runs kMaxSceneDepth + 2 times and the leaf adds one more level. If the limit were
    // 10, this would build 12 wrappers and 13 nested nodes.
    for (int i = 0; i <= kMaxSceneDepth + 1; ++i) deep += R"({"type": "node", "children": [)";
    deep += R"({"type": "node"})";
    // Closes exactly as many levels as were opened. The text is therefore valid JSON, and only the
    // depth rule can reject it.
    for (int i = 0; i <= kMaxSceneDepth + 1; ++i) deep += "]}";
    std::string error;
    EXPECT_FALSE(parseSceneText(sceneWith(deep), &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

    // Raw JSON nesting far deeper than any node tree is refused as well, not recursed into.
    const std::string brackets(200000, '[');
    // Only the refusal is checked, not the message, because the brackets are never closed and the
    // text is malformed anyway. What matters is that the call returns: a parser that recursed once
    // per bracket would need 200,000 nested calls.
    EXPECT_FALSE(parseSceneText(brackets, &error));
}

}  // namespace
}  // namespace engine
