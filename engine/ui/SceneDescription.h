#pragma once
// Plain descriptions of a UI scene file: the node tree and its optional timeline, as parsed
// and validated, before any node exists.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/ui/TimelineDescription.h"

namespace engine {

/// The kinds of node a scene file can describe.
enum class NodeType {
    Node,    ///< plain grouping node
    Sprite,  ///< one image
    Panel,   ///< colour panel (solid or vertical gradient), optionally clipping
    Button,
    NumberLabel,  ///< digits drawn from an atlas image
    Text,         ///< TTF text label
    TextField,
    ScrollView,
    ListView,
    PageView,
    ImageView,
    File,      ///< embeds another scene file
    Particle,  ///< particle emitter from a particle file
};

/// The scene-file word for a node type, and back (empty when unknown).
const char* nodeTypeName(NodeType type);
std::optional<NodeType> nodeTypeFromName(std::string_view name);

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

/// Widths of the fixed borders of a nine-slice image, in image pixels: the corners keep
/// their size, the edges and the middle stretch.
struct SliceInsets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    bool isEmpty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
    constexpr bool operator==(const SliceInsets&) const = default;
};

/// Font settings shared by text labels, button titles and text fields.
struct FontStyle {
    std::string font = "res/fonts/DejaVuSans.ttf";
    float size = 24;
    Color3B color;
    /// Outline drawn around the glyphs; 0 means none.
    float outlineSize = 0;
    Color3B outlineColor{0, 0, 0};
    /// Drop shadow under the glyphs, when set (its alpha included).
    std::optional<Color4B> shadowColor;
    Vec2 shadowOffset{2, -2};
};

struct ButtonProps {
    std::string normalImage;
    std::string pressedImage;   ///< empty: the normal image is used
    std::string disabledImage;  ///< empty: the normal image is used
    std::string title;
    FontStyle titleStyle;
    /// Scale the button takes while pressed (1 = no change).
    float pressedScale = 0.92f;
    /// When set, the images stretch as nine-slices to the button's size.
    SliceInsets slice;
    bool enabled = true;
};

struct NumberLabelProps {
    std::string atlas;     ///< image with the glyphs in one row, equal cells
    Size glyphSize;        ///< one cell of the atlas, in pixels
    char startChar = '0';  ///< character drawn by the first cell; the rest follow in ASCII order
    std::string text;
};

struct TextProps {
    std::string text;
    FontStyle style;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Center;
    /// One line within the area's width: shrinks, then ends with an ellipsis (names).
    bool shrinkToFit = false;
};

struct TextFieldProps {
    std::string text;
    std::string placeholder;
    FontStyle style;
    Color3B placeholderColor{160, 160, 160};
    /// Longest text in UTF-8 bytes, applied only while `maxLengthEnabled` is on.
    int maxLength = 0;
    bool maxLengthEnabled = false;
    bool passwordEnabled = false;
    std::string passwordChar = "*";
    /// One line within the area's width: shrinks, then ends with an ellipsis.
    bool shrinkToFit = false;
};

enum class ScrollDirection { Vertical, Horizontal };

struct ScrollProps {
    Size innerSize;  ///< size of the scrolled content; never smaller than the view
    ScrollDirection direction = ScrollDirection::Vertical;
    bool clipping = true;
    bool bounce = true;
    float itemMargin = 0;  ///< list views: space between items
};

struct PanelProps {
    Color3B color{0, 0, 0};
    /// When set, a vertical gradient from `color` (bottom) to this colour (top).
    std::optional<Color3B> topColor;
    std::uint8_t alpha = 255;  ///< alpha of the fill, apart from the node's opacity
    bool clipping = false;
};

struct FileProps {
    std::string file;  ///< scene file to instantiate in place of this node
};

struct ParticleProps {
    std::string file;  ///< particle file
};

using WidgetProps = std::variant<std::monostate, ButtonProps, NumberLabelProps, TextProps, TextFieldProps,
                                 ScrollProps, PanelProps, FileProps, ParticleProps>;

/// One node of the tree with every property the file may give it (defaults otherwise).
struct NodeDescription {
    NodeType type = NodeType::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    Vec2 anchor;  ///< (0, 0) unless the file says otherwise
    Size size;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;  ///< degrees, clockwise
    std::uint8_t opacity = 255;
    bool visible = true;
    Color3B color;
    std::string image;  ///< sprites and image views
    SliceInsets slice;  ///< image views: nine-slice borders (none by default)
    int zOrder = 0;
    WidgetProps widget;
    std::vector<NodeDescription> children;
};

/// A whole scene file: the tree and, when present, its timeline.
struct SceneDescription {
    NodeDescription root;
    std::optional<TimelineDescription> timeline;
};

/// Parsed scene files are shared read-only between the cache, timelines and loaders.
using SharedSceneDescription = std::shared_ptr<const SceneDescription>;

/// The node a slash-separated name path leads to from `root` ("" is the root itself; each
/// step takes the first child with that name), or null.
const NodeDescription* findByPath(const NodeDescription& root, std::string_view path);

}  // namespace engine
