/*
 * Turns the JSON text of a scene into a SceneDescription, or into one message about the first
 * problem. parseSceneText checks the header and hands the root to readNode, which calls itself for
 * the children and uses readWidget for what is particular to a node type; the timeline comes last,
 * because it is parsed against the finished tree. The readers share one ParseErrors, and steps
 * that rest on earlier ones first ask it whether something has already failed. The type-name
 * lookups and findByPath keep no state and can be used on their own.
 */
#include "engine/ui/SceneParser.h"

#include <array>

#include "engine/ui/JsonFieldReader.h"
#include "engine/ui/TimelineParser.h"

namespace engine {
namespace {

// Both name lookups search this one table, so the two directions cannot disagree. The array size
// has to equal the number of entries: a spare slot would hold a null name, which nodeTypeFromName
// would then compare with the text. A new type also needs a case in readWidget and a decision in
// defaultAnchor.
constexpr std::array<std::pair<NodeType, const char*>, 13> kTypeNames{{
    {NodeType::Node, "node"},
    {NodeType::Sprite, "sprite"},
    {NodeType::Panel, "panel"},
    {NodeType::Button, "button"},
    {NodeType::NumberLabel, "numberLabel"},
    {NodeType::Text, "text"},
    {NodeType::TextField, "textField"},
    {NodeType::ScrollView, "scrollView"},
    {NodeType::ListView, "listView"},
    {NodeType::PageView, "pageView"},
    {NodeType::ImageView, "imageView"},
    {NodeType::File, "file"},
    {NodeType::Particle, "particle"},
}};

constexpr const char* kFormatName = "shardline-scene";
// Compared for equality in parseSceneText, so raising it turns away files still marked 1 as well
// as those from the future.
constexpr int kFormatVersion = 1;

// Widgets are placed by their centre unless the file says otherwise; containers by their
// bottom-left corner, as nodes are.
Vec2 defaultAnchor(NodeType type) {
    // A type not listed here falls to the bottom-left corner through the default branch, without a
    // compiler warning.
    switch (type) {
        case NodeType::Sprite:
        case NodeType::Button:
        case NodeType::NumberLabel:
        case NodeType::Text:
        case NodeType::TextField:
        case NodeType::ImageView:
        case NodeType::Particle:
            return {0.5f, 0.5f};
        default:
            return {0, 0};
    }
}

// Reads a nested font object into a style that already holds its defaults; without the key the
// style stays as it was. The inner reader gets the path of the key and the same error list, so
// problems are placed inside the font object.
void readFont(JsonFieldReader& fields, const char* key, FontStyle& style) {
    const rapidjson::Value* value = fields.object(key);
    if (!value) return;
    JsonFieldReader font(*value, fields.pathOf(key), fields.errors());
    font.name("file", style.font);
    font.number("size", style.size, 1, 512);
    font.color("color", style.color);
    font.number("outlineSize", style.outlineSize, 0, 64);
    font.color("outlineColor", style.outlineColor);
    // The shadow colour is assigned only when the key is present, so a style without one stays
    // distinguishable from a style with a black shadow. The local value is the starting point
    // handed to the reader.
    if (font.has("shadowColor")) {
        Color4B shadow{0, 0, 0, 160};
        font.color4("shadowColor", shadow);
        style.shadowColor = shadow;
    }
    font.vec2("shadowOffset", style.shadowOffset);
    // The font object has its own reader, so the check at the end of readNode does not cover its
    // members.
    font.rejectUnknownMembers();
}

void readRequiredName(JsonFieldReader& fields, const char* key, std::string& out) {
    if (fields.require(key)) fields.name(key, out);
}

// "slice": [left, top, right, bottom] in image pixels.
void readSlice(JsonFieldReader& fields, SliceInsets& insets) {
    // The array starts with the current insets, so writing all four back changes nothing when the
    // file gives no slice.
    float values[4] = {insets.left, insets.top, insets.right, insets.bottom};
    fields.numbers("slice", values, 4, 0, 4096);
    insets = {values[0], values[1], values[2], values[3]};
}

// Returns the type's own properties. Sprites and image views have none: their image, and the image
// view's slice, go straight into the node, which is why it is passed in as well.
WidgetProps readWidget(NodeType type, JsonFieldReader& fields, NodeDescription& node) {
    switch (type) {
        case NodeType::Node:
            return {};
        case NodeType::Sprite:
            readRequiredName(fields, "image", node.image);
            return {};
        case NodeType::ImageView:
            readRequiredName(fields, "image", node.image);
            readSlice(fields, node.slice);
            return {};
        case NodeType::Panel: {
            PanelProps panel;
            fields.color("fill", panel.color);
            fields.color("fillTop", panel.topColor);
            fields.byte("fillAlpha", panel.alpha);
            fields.boolean("clip", panel.clipping);
            return panel;
        }
        case NodeType::Button: {
            ButtonProps button;
            readRequiredName(fields, "normal", button.normalImage);
            fields.name("pressed", button.pressedImage);
            fields.name("disabled", button.disabledImage);
            fields.string("title", button.title);
            readFont(fields, "titleFont", button.titleStyle);
            fields.number("pressedScale", button.pressedScale, 0.1f, 4);
            readSlice(fields, button.slice);
            fields.boolean("enabled", button.enabled);
            return button;
        }
        case NodeType::NumberLabel: {
            NumberLabelProps label;
            readRequiredName(fields, "atlas", label.atlas);
            if (fields.require("glyphSize")) fields.size("glyphSize", label.glyphSize);
            // The size is judged only while nothing has failed, so a missing or malformed
            // glyphSize is reported as such and not as glyphs that are too small.
            if (fields.errors().ok() && (label.glyphSize.width < 1 || label.glyphSize.height < 1))
                fields.errors().add(fields.pathOf("glyphSize"), "glyphs must be at least 1 × 1");
            fields.character("startChar", label.startChar);
            fields.string("text", label.text);
            return label;
        }
        case NodeType::Text: {
            TextProps text;
            fields.string("text", text.text);
            readFont(fields, "font", text.style);
            // The index of the matching word is cast straight to the enum, so the order of the
            // words here must follow the order of the enumerators. A negative index means no
            // choice was made and keeps the default. The same holds for valign below and for the
            // scroll direction.
            const int align = fields.choice("align", {"left", "center", "right"});
            if (align >= 0) text.horizontalAlign = static_cast<HorizontalAlign>(align);
            const int valign = fields.choice("valign", {"top", "center", "bottom"});
            if (valign >= 0) text.verticalAlign = static_cast<VerticalAlign>(valign);
            fields.boolean("shrinkToFit", text.shrinkToFit);
            return text;
        }
        case NodeType::TextField: {
            TextFieldProps field;
            fields.string("text", field.text);
            fields.string("placeholder", field.placeholder);
            readFont(fields, "font", field.style);
            fields.color("placeholderColor", field.placeholderColor);
            fields.integer("maxLength", field.maxLength, 0, 1 << 20);
            fields.boolean("maxLengthEnabled", field.maxLengthEnabled);
            fields.boolean("password", field.passwordEnabled);
            fields.name("passwordChar", field.passwordChar);
            fields.boolean("shrinkToFit", field.shrinkToFit);
            return field;
        }
        case NodeType::ScrollView:
        case NodeType::ListView:
        case NodeType::PageView: {
            ScrollProps scroll;
            // Page views start out horizontal and the other two vertical; this has to come before
            // the direction is read, which may replace it.
            scroll.direction =
                type == NodeType::PageView ? ScrollDirection::Horizontal : ScrollDirection::Vertical;
            fields.size("innerSize", scroll.innerSize);
            const int direction = fields.choice("direction", {"vertical", "horizontal"});
            if (direction >= 0) scroll.direction = static_cast<ScrollDirection>(direction);
            fields.boolean("clip", scroll.clipping);
            fields.boolean("bounce", scroll.bounce);
            // Only list views ask for itemMargin, so on a scroll or page view it is left over for
            // the unknown-member check.
            if (type == NodeType::ListView) fields.number("itemMargin", scroll.itemMargin, 0, 10000);
            return scroll;
        }
        case NodeType::File: {
            FileProps file;
            readRequiredName(fields, "file", file.file);
            return file;
        }
        case NodeType::Particle: {
            ParticleProps particle;
            readRequiredName(fields, "file", particle.file);
            return particle;
        }
    }
    // Reached only for a value outside the enum, since each type returns from its own case.
    return {};
}

// Fills one node and, by recursion, the tree below it. The type is settled first because the
// default anchor and the set of permitted members depend on it. After a failure the node may be
// half filled; parseSceneText throws the whole scene away in that case.
void readNode(const rapidjson::Value& value, const std::string& path, int depth, NodeDescription& node,
              ParseErrors& errors) {
    JsonFieldReader fields(value, path, errors);
    if (!errors.ok()) return;
    // The root has depth 0, so a node at depth 64 is still read and one at 65 is refused. This
    // also bounds the recursion, and with it the stack a deeply nested file can use.
    if (depth > kMaxSceneDepth) return errors.add(path, "nodes nested too deeply");

    std::string typeName;
    if (fields.require("type")) fields.string("type", typeName);
    if (!errors.ok()) return;
    const std::optional<NodeType> type = nodeTypeFromName(typeName);
    if (!type) return errors.add(fields.pathOf("type"), "unknown node type \"" + typeName + "\"");
    node.type = *type;
    // Set before "anchor" is read below, so that the file's own value wins.
    node.anchor = defaultAnchor(*type);

    fields.string("name", node.name);
    fields.integer("tag", node.tag, -1, 1 << 30);
    fields.vec2("position", node.position);
    fields.vec2("anchor", node.anchor);
    fields.size("size", node.size);
    if (fields.has("scale")) {
        Vec2 scale{1, 1};
        // The member is looked at directly because its JSON type decides how it is read: a single
        // number 1.5 gives scaleX and scaleY 1.5, a pair of 2 and 0.5 gives each axis its own. The
        // has check above must stay, as rapidjson asserts when a missing member is indexed.
        const rapidjson::Value& member = value["scale"];
        if (member.IsNumber()) {
            float uniform = 1;
            fields.number("scale", uniform);
            scale = {uniform, uniform};
        } else {
            fields.vec2("scale", scale);
        }
        node.scaleX = scale.x;
        node.scaleY = scale.y;
    }
    fields.number("rotation", node.rotation);
    fields.byte("opacity", node.opacity);
    fields.boolean("visible", node.visible);
    fields.color("color", node.color);
    fields.integer("z", node.zOrder, -(1 << 20), 1 << 20);
    node.widget = readWidget(*type, fields, node);

    // A file node takes its content from the embedded scene, so its children are not read and the
    // key is left to the unknown-member check.
    if (*type != NodeType::File) {
        if (const rapidjson::Value* children = fields.array("children")) {
            // Sized once before the loop, so the reference each recursive call writes through
            // stays valid. The loop ends at the first error.
            node.children.resize(children->Size());
            for (rapidjson::SizeType i = 0; i < children->Size() && errors.ok(); ++i) {
                // The path names the child by index and, if it has one, by name, so the third
                // child called "ok" ends in "[2](ok)". The child is not validated yet, hence the
                // type checks before its name is touched.
                std::string childPath = fields.pathOf("children") + "[" + std::to_string(i) + "]";
                const rapidjson::Value& child = (*children)[i];
                if (child.IsObject() && child.HasMember("name") && child["name"].IsString())
                    childPath += std::string("(") + child["name"].GetString() + ")";
                readNode(child, childPath, depth + 1, node.children[i], errors);
            }
        }
    }
    // Has to follow all the reads, including those in readWidget: a member read after this point
    // would not yet count as known.
    fields.rejectUnknownMembers();
}

}  // namespace

const char* nodeTypeName(NodeType type) {
    // The result points to a string literal and stays valid for the whole run; a value missing
    // from the table gives an empty string, not null.
    for (const auto& [entry, name] : kTypeNames)
        if (entry == type) return name;
    return "";
}

std::optional<NodeType> nodeTypeFromName(std::string_view name) {
    for (const auto& [entry, entryName] : kTypeNames)
        if (name == entryName) return entry;
    return std::nullopt;
}

// Walks down one name per step, starting among the root's children, so the root's own name is not
// part of the path and an empty path gives the root. With "panel/title" the first step is "panel"
// and the rest "title". Among siblings of the same name the first wins. The result points into the
// given tree and lives only as long as it does.
const NodeDescription* findByPath(const NodeDescription& root, std::string_view path) {
    const NodeDescription* node = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const NodeDescription* next = nullptr;
        for (const NodeDescription& child : node->children) {
            if (child.name == step) {
                next = &child;
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
        // After the last name the rest becomes empty, which ends the loop; a trailing slash does
        // the same, so "panel/" finds the panel.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

std::optional<SceneDescription> parseSceneText(std::string_view text, std::string* error) {
    ParseErrors errors;
    rapidjson::Document document;
    SceneDescription scene;
    if (parseJsonText(text, document, errors)) {
        JsonFieldReader top(document, "", errors);
        std::string format;
        int version = 0;
        if (top.require("format")) top.string("format", format);
        // Checked only while nothing has failed, so a missing format is not also reported as a
        // wrong one. The version check follows the same pattern.
        if (errors.ok() && format != kFormatName)
            errors.add("format", std::string("expected \"") + kFormatName + "\"");
        if (top.require("version")) top.integer("version", version, 0, 1 << 30);
        if (errors.ok() && version != kFormatVersion)
            errors.add("version", "unsupported version " + std::to_string(version));
        if (top.require("root")) {
            if (const rapidjson::Value* root = top.object("root"))
                readNode(*root, "root", 0, scene.root, errors);
        }
        // Timeline parsing is given the node tree, so it must wait until the tree has been read
        // without errors.
        if (errors.ok()) {
            if (const rapidjson::Value* timeline = top.object("timeline"))
                scene.timeline = parseTimeline(*timeline, scene.root, "timeline", errors);
        }
        top.rejectUnknownMembers();
    }
    // One failure anywhere discards the whole scene, so a caller never receives a partly read one.
    if (!errors.ok()) {
        if (error) *error = errors.first();
        return std::nullopt;
    }
    return scene;
}

}  // namespace engine
