/*
 * Draws text as equal cells cut from a one-row atlas. init() loads the atlas and counts its cells;
 * setString() and draw() use the atlas unchecked, so they need an init() that succeeded. Glyph
 * sizes are kept in atlas pixels and divided by the pixels per point for layout.
 */
#include "engine/ui/NumberLabel.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<NumberLabel> NumberLabel::create(std::string_view atlas, Size glyphPixels, char startChar) {
    return createInitialised<NumberLabel>(atlas, glyphPixels, startChar);
}

bool NumberLabel::init(std::string_view atlas, Size glyphPixels, char startChar) {
    if (!Widget::init()) return false;
    if (glyphPixels.width < 1 || glyphPixels.height < 1) {
        logFormat(LogLevel::Error, "engine", "number label: glyph size must be positive");
        return false;
    }
    atlas_ = TextureCache::shared().get(atlas);
    if (!atlas_) return false;
    glyphPixels_ = glyphPixels;
    startChar_ = startChar;
    // Rounds down, so a partial cell at the end is not counted: 125 pixels at 12 per glyph give 10
    // cells.
    glyphCount_ = static_cast<int>(static_cast<float>(atlas_->pixelWidth()) / glyphPixels.width);
    setString("");
    return true;
}

bool NumberLabel::hasGlyph(char c) const {
    // Going through unsigned char keeps bytes above 127 from turning negative. From start '.', the
    // character '5' gives 53 - 46 = 7.
    const int index = static_cast<unsigned char>(c) - static_cast<unsigned char>(startChar_);
    return index >= 0 && index < glyphCount_;
}

void NumberLabel::setString(std::string_view text) {
    text_ = std::string(text);
    const float ppp = atlas_->pixelsPerPoint();
    setContentSize({glyphPixels_.width / ppp * static_cast<float>(text_.size()), glyphPixels_.height / ppp});
}

void NumberLabel::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t opacity) {
    const float ppp = atlas_->pixelsPerPoint();
    const Size glyph{glyphPixels_.width / ppp, glyphPixels_.height / ppp};
    const Color3B tint = color();
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!hasGlyph(text_[i])) continue;
        const int index = static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(startChar_);
        const Rect source{{glyphPixels_.width * static_cast<float>(index), 0}, glyphPixels_};
        const Rect quad{{glyph.width * static_cast<float>(i), 0}, glyph};
        renderer.drawTexture(*atlas_, source, nodeToWorld, quad, Color4B{tint.r, tint.g, tint.b, opacity});
    }
}

}  // namespace engine
