#pragma once
// Text drawn with a TrueType font from the content folder.

#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
struct FontPair;  // private to the renderer

/// How a label looks. Sizes are design points.
struct LabelOptions {
    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";  ///< content name (FileUtils) or absolute path
    /// Draws the characters `font` has no glyph for (other scripts); empty for none. A bare
    /// file name is looked up in the folder of `font`.
    std::string fallbackFont = "wqy-microhei.ttc";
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
    /// Above 0: the text is one line that never grows wider than this. It shrinks down to
    /// `minFitScale` of its size, then ends with an ellipsis at a whole character.
    float fitWidth = 0;
    float minFitScale = 0.6f;
};

/// A line (or block) of UTF-8 text. The text is laid out when it changes and rasterised at
/// the screen's resolution (a single line when it is next drawn) and drawn like a sprite (anchor at the centre, tinted by the node colour).
/// A font that cannot be loaded logs once per name and the label shows nothing.
class Label : public Node {
public:
    static RefPtr<Label> create(LabelOptions options);
    static RefPtr<Label> create(std::string text, float fontSize);

    void setString(std::string text);
    const std::string& string() const { return options_.text; }
    bool setShownText(std::string_view text) override { setString(std::string(text)); return true; }
    std::optional<std::string> shownText() const override { return string(); }
    void setFontSize(float size);
    void setTextColor(Color4B color);
    void setAlignment(TextAlignment alignment);
    void setDimensions(Size dimensions);
    void enableOutline(Color4B color, float width);
    void enableShadow(Color4B color, Vec2 offset);
    void disableEffects();
    /// One line at most `width` points wide (0: off), shrunk then cut as `LabelOptions` says.
    void setFitWidth(float width);
    /// The text as drawn: the whole text, or its cut form when it had to be fitted.
    const std::string& shownString();
    const LabelOptions& options() const { return options_; }

    /// The content size, rasterising first when the text changed.
    Size textSize();
    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

    explicit Label(LabelOptions options);

private:
    /// How the shown text is rasterised: the screen scale, pixel sizes and wrap width.
    struct Raster {
        float scale = 1;
        int pixelSize = 1;
        int outline = 0;
        int wrap = 0;
        std::optional<Size> laidOut;  ///< the content size, when it was laid out before rasterising
    };
    /// Lays the text out (content size); rasterises it at once unless it can wait for a draw.
    void refresh();
    void rasterise(const Raster& raster);
    /// The content size for a glyph block of these pixels.
    Size layoutSize(int glyphWidth, int glyphHeight, float scale) const;
    /// The fonts at a size (the fallback only when the shown text needs it).
    FontPair fontsAt(int pixelSize, int outline) const;
    std::string fallbackFontName() const;
    /// Shrinks or cuts `shown_` to the fit width; returns the pixel size to draw at.
    int fitText(int pixelSize, int outline, float scale);
    void changed();

    LabelOptions options_;
    std::string shown_;
    RefPtr<Texture> texture_;
    Rect quad_;  // where the texture is drawn, in node space
    bool dirty_ = true;
    std::optional<Raster> pending_;  // laid out, rasterised at the next draw
};

}  // namespace engine
