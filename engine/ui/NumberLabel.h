#pragma once
// A label drawn from a digit atlas: one row of equal glyph cells, the first cell drawing the
// start character and the rest following in ASCII order (".", "/", "0" … "9" from ".").

#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace engine {

/// A widget that shows its text cell by cell from a one-row character atlas.
class NumberLabel : public Widget {
public:
    /// Null (and a log line) when the atlas cannot be loaded or the glyph size is not positive.
    static RefPtr<NumberLabel> create(std::string_view atlas, Size glyphPixels, char startChar);
    using Widget::init;
    bool init(std::string_view atlas, Size glyphPixels, char startChar);

    /// Shows the text; characters the atlas has no cell for leave a gap of one glyph.
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    bool setShownText(std::string_view text) override { setString(text); return true; }
    std::optional<std::string> shownText() const override { return getString(); }
    /// Whether the atlas draws this character.
    bool hasGlyph(char c) const;

    void draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) override;

private:
    RefPtr<Texture> atlas_;
    Size glyphPixels_;
    char startChar_ = '0';
    int glyphCount_ = 0;
    std::string text_;
};

}  // namespace engine
