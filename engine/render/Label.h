#pragma once
// Text drawn with a TrueType font from the content folder.

#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

/// How a label looks. Sizes are design points.
struct LabelOptions {
    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";  ///< content name (FileUtils) or absolute path
    float fontSize = 24;
    Color4B color{255, 255, 255, 255};
    TextAlignment alignment = TextAlignment::Left;
    /// Area the text is laid out in; width 0 means one line per '\n' without wrapping,
    /// height 0 means as tall as the text. The text is centred vertically in the area.
    Size dimensions{};
    std::optional<Color4B> outlineColor;  ///< drawn around the glyphs when set
    float outlineWidth = 2;
    std::optional<Color4B> shadowColor;  ///< drawn under the glyphs when set
    Vec2 shadowOffset{2, -2};
};

/// A line (or block) of UTF-8 text. The text is rasterised at the screen's resolution when
/// it changes and drawn like a sprite (anchor at the centre, tinted by the node colour).
/// A font that cannot be loaded logs once per name and the label shows nothing.
class Label : public Node {
public:
    static RefPtr<Label> create(LabelOptions options);
    static RefPtr<Label> create(std::string text, float fontSize);

    void setString(std::string text);
    const std::string& string() const { return options_.text; }
    void setFontSize(float size);
    void setTextColor(Color4B color);
    void setAlignment(TextAlignment alignment);
    void setDimensions(Size dimensions);
    void enableOutline(Color4B color, float width);
    void enableShadow(Color4B color, Vec2 offset);
    void disableEffects();
    const LabelOptions& options() const { return options_; }

    /// The content size, rasterising first when the text changed.
    Size textSize();
    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

    explicit Label(LabelOptions options);

private:
    void refresh();
    void changed();

    LabelOptions options_;
    RefPtr<Texture> texture_;
    Rect quad_;  // where the texture is drawn, in node space
    bool dirty_ = true;
};

}  // namespace engine
