/*
 * Turns styled text into a texture and draws it, doing the work as late as it can. Setters mostly
 * just mark the label dirty; the next draw or query of the text or its size runs refresh, which
 * picks the pixel size, fits the text and sets the content size. Plain single lines then wait in
 * pending_ for the first draw, while wrapped, multi-line or fallback text is rasterised at once.
 * Glyphs are made in scaled pixels and divided by the same scale for layout.
 */
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"
#include "engine/render/TextRuns.h"
#include "engine/core/TextFit.h"

namespace engine {
namespace {

// A rendered layer and its place in pixels from the top left of the glyph block, with y downwards.
// The surface is not freed by the struct; rasterise does that.
struct Piece {
    SDL_Surface* surface;
    int x;
    int y;
};

int wrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// The caller owns the returned surface and must be ready for null.
SDL_Surface* renderText(const FontPair& fonts, const std::string& text, Color4B color, int wrap,
                        TextAlignment alignment) {
    const int align = wrappedAlign(alignment);
    if (needsFallback(fonts, text)) return renderRuns(fonts, text, color, wrap, align);
    // Set before every render, because the cached font is shared with other labels that may align
    // differently.
    TTF_SetFontWrappedAlign(fonts.main, align);
    const SDL_Color c{color.r, color.g, color.b, color.a};
    // With a wrap of 0, SDL_ttf breaks lines only at newlines.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(fonts.main, text.c_str(), c, static_cast<Uint32>(wrap));
    SDL_Surface* rgba = convertToRgba(rendered);
    SDL_FreeSurface(rendered);
    return rgba;
}

}  // namespace

Label::Label(LabelOptions options) : options_(std::move(options)) {
    setAnchorPoint({0.5f, 0.5f});
}

// Refreshed at once, so the size is known before the first draw.
RefPtr<Label> Label::create(LabelOptions options) {
    RefPtr<Label> label = makeRef<Label>(std::move(options));
    label->refresh();
    return label;
}

RefPtr<Label> Label::create(std::string text, float fontSize) {
    return create(LabelOptions{.text = std::move(text), .fontSize = fontSize});
}

// Several setters in a row cost one refresh, at the next use.
void Label::changed() {
    dirty_ = true;
}

void Label::setString(std::string text) {
    // The same text keeps the texture, so setting it every frame is cheap.
    if (text == options_.text) return;
    options_.text = std::move(text);
    changed();
}

void Label::setFontSize(float size) {
    options_.fontSize = size;
    changed();
}

void Label::setTextColor(Color4B color) {
    options_.color = color;
    changed();
}

void Label::setAlignment(TextAlignment alignment) {
    options_.alignment = alignment;
    changed();
}

void Label::setDimensions(Size dimensions) {
    options_.dimensions = dimensions;
    changed();
}

void Label::enableOutline(Color4B color, float width) {
    options_.outlineColor = color;
    options_.outlineWidth = width;
    changed();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
    options_.shadowColor = color;
    options_.shadowOffset = offset;
    changed();
}

void Label::setFitWidth(float width) {
    if (width == options_.fitWidth) return;
    options_.fitWidth = width;
    changed();
}

// Can differ from the string that was set: fitting turns newlines into spaces and may shorten the
// text with an ellipsis.
const std::string& Label::shownString() {
    if (dirty_) refresh();
    return shown_;
}

// A bare fallback name is looked for beside the main font: "fonts/a.ttf" with "b.ttf" gives
// "fonts/b.ttf". A name with a slash is used as it is.
std::string Label::fallbackFontName() const {
    const std::string& fallback = options_.fallbackFont;
    if (fallback.find('/') != std::string::npos) return fallback;
    const std::size_t folder = options_.font.rfind('/');
    return folder == std::string::npos ? fallback : options_.font.substr(0, folder + 1) + fallback;
}

// Looks for missing glyphs in shown_, so that must be set before the call. Without a main font
// both pointers are null.
FontPair Label::fontsAt(int pixelSize, int outline) const {
    FontPair fonts{FontCache::shared().get(options_.font, pixelSize, outline), nullptr};
    // The fallback is opened only for text that needs it, so plain text never looks for it.
    if (fonts.main && !options_.fallbackFont.empty() && lacksGlyph(fonts.main, shown_))
        fonts.fallback = FontCache::shared().get(fallbackFontName(), pixelSize, outline);
    return fonts;
}

// Returns the pixel size to use, and may change shown_ as well. Shrinking is tried first; text is
// cut only when the smallest allowed size is still too wide.
int Label::fitText(int pixelSize, int outline, float scale) {
    // One line: a fitted label never wraps into its neighbours.
    std::replace(shown_.begin(), shown_.end(), '\n', ' ');
    // The outline takes room on both sides: a fit width of 100 at scale 2 with outline 3 leaves
    // 194 pixels.
    const int limit = std::max(1, static_cast<int>(options_.fitWidth * scale)) - 2 * outline;
    const auto widthAt = [&](int size, std::string_view text) {
        // Measured without outline, since the limit already leaves room for it.
        const FontPair fonts = fontsAt(size, 0);
        return fonts.main ? measureLine(fonts, text) : 0;
    };
    const int fullWidth = widthAt(pixelSize, shown_);
    if (fullWidth <= limit) return pixelSize;
    // At size 40 with minFitScale 0.5 the floor is 20. A width of 300 against a limit of 194 gives
    // a first guess of 25, which then only steps down.
    const int smallest = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * options_.minFitScale)));
    // Widths are nearly proportional to the size; the guess is then checked at whole pixels.
    int size = std::max(smallest, pixelSize * limit / std::max(1, fullWidth));
    while (size > smallest && widthAt(size, shown_) > limit) --size;
    if (widthAt(size, shown_) <= limit) return size;
    // The loop can only have stopped at the smallest size here, so the cut text is measured at
    // that size.
    shown_ = ellipsizeToWidth(shown_, static_cast<float>(limit),
                              [&](std::string_view text) { return static_cast<float>(widthAt(smallest, text)); });
    return smallest;
}

void Label::disableEffects() {
    options_.outlineColor.reset();
    options_.shadowColor.reset();
    changed();
}

Size Label::textSize() {
    if (dirty_) refresh();
    return contentSize();
}

void Label::refresh() {
    dirty_ = false;
    // Results of the old text are dropped first, so an early return below leaves nothing stale to
    // draw.
    pending_.reset();
    texture_ = nullptr;
    quad_ = {};
    Raster raster;
    // Only the vertical scale counts, held between 0.5 and 4; font size 24 at scale 1.5 is
    // rendered at 36 pixels.
    raster.scale = std::clamp(Director::shared().designScale().y, 0.5f, 4.0f);
    const Size box = options_.dimensions;
    raster.pixelSize = std::max(1, static_cast<int>(std::lround(options_.fontSize * raster.scale)));
    // An enabled outline is at least one pixel wide, even where rounding gives 0.
    raster.outline = options_.outlineColor
                         ? std::max(1, static_cast<int>(std::lround(options_.outlineWidth * raster.scale)))
                         : 0;
    shown_ = options_.text;
    const bool fitted = options_.fitWidth > 0;
    // Without a font every width would measure 0 and seem to fit, so fitting is skipped.
    if (fitted && FontCache::shared().get(options_.font, raster.pixelSize, 0))
        raster.pixelSize = fitText(raster.pixelSize, raster.outline, raster.scale);
    const FontPair fonts = fontsAt(raster.pixelSize, 0);
    // With nothing to show, the label still takes up the dimensions it was given.
    if (!fonts.main || shown_.empty()) {
        setContentSize({box.width, box.height});
        return;
    }
    // Fitted text stays on one line even when the box has a width.
    raster.wrap = box.width > 0 && !fitted ? std::max(1, static_cast<int>(box.width * raster.scale)) : 0;
    // A single unwrapped line in the main font measures to exactly what it renders to, so
    // the glyphs wait for the first draw: text that changes every frame (a score counting
    // up) or is never drawn (a headless run) is laid out without being rasterised.
    const bool oneLine = raster.wrap == 0 && shown_.find('\n') == std::string::npos;
    if (oneLine && !needsFallback(fonts, shown_)) {
        int width = 0;
        int height = 0;
        if (TTF_SizeUTF8(fonts.main, shown_.c_str(), &width, &height) != 0 || width <= 0 || height <= 0) {
            setContentSize({box.width, box.height});
            return;
        }
        // The size is kept with the raster so that the later draw does not change the content size
        // again.
        raster.laidOut = layoutSize(width, height, raster.scale);
        setContentSize(*raster.laidOut);
        pending_ = raster;
        return;
    }
    rasterise(raster);
}

// Each axis is settled on its own: 300 by 60 glyph pixels at scale 2 in a box of width 0 and
// height 50 give 150 by 50.
Size Label::layoutSize(int glyphWidth, int glyphHeight, float scale) const {
    const Size box = options_.dimensions;
    const Size block{static_cast<float>(glyphWidth) / scale, static_cast<float>(glyphHeight) / scale};
    return {box.width > 0 ? box.width : block.width, box.height > 0 ? box.height : block.height};
}

// Relies on shown_ and options_ being as refresh left them. A setter in between marks the label
// dirty, and draw then refreshes before it looks at pending_.
void Label::rasterise(const Raster& raster) {
    const float scale = raster.scale;
    const int outline = raster.outline;
    const int wrap = raster.wrap;
    const Size box = options_.dimensions;
    const FontPair fonts = fontsAt(raster.pixelSize, 0);
    SDL_Surface* glyphs = fonts.main ? renderText(fonts, shown_, options_.color, wrap, options_.alignment) : nullptr;
    if (!glyphs) {
        // A size already laid out stands even if rendering fails.
        if (!raster.laidOut) setContentSize({box.width, box.height});
        return;
    }
    const FontPair outlineFonts = outline > 0 ? fontsAt(raster.pixelSize, outline) : FontPair{};
    TTF_Font* outlineFont = outlineFonts.main;

    // Pieces back to front: shadow, outline, glyphs; the glyph block sits at (0, 0).
    std::vector<Piece> pieces;
    if (outlineFont) {
        // The wrap width grows by the outline on both sides: 200 with outline 3 becomes 206.
        const int ringWrap = wrap > 0 ? wrap + 2 * outline : 0;
        SDL_Surface* ring = renderText(outlineFonts, shown_, *options_.outlineColor, ringWrap, options_.alignment);
        // An outlined surface has a border of `outline` pixels, so it moves up and left by that
        // much to put its letters under the glyphs.
        if (ring) pieces.push_back({ring, -outline, -outline});
    }
    if (options_.shadowColor) {
        // The shadow follows the outlined shape when there is an outline.
        const FontPair& shadowFonts = outlineFont ? outlineFonts : fonts;
        const int shift = outlineFont ? outline : 0;
        const int shadowWrap = wrap > 0 ? wrap + 2 * shift : 0;
        SDL_Surface* shadow = renderText(shadowFonts, shown_, *options_.shadowColor, shadowWrap, options_.alignment);
        const int dx = static_cast<int>(std::lround(options_.shadowOffset.x * scale));
        // Label offsets point up and surface rows run down, hence the minus: (2, -2) at scale 1.5
        // becomes 3 right and 3 down.
        const int dy = static_cast<int>(std::lround(-options_.shadowOffset.y * scale));
        // Goes in front of the outline already in the list, so that it is drawn first.
        if (shadow) pieces.insert(pieces.begin(), Piece{shadow, dx - shift, dy - shift});
    }
    pieces.push_back({glyphs, 0, 0});

    // Read now, because the glyph surface may be freed below before these sizes are used.
    const int glyphW = glyphs->w;
    const int glyphH = glyphs->h;
    // Starting from 0 is right because the glyph block begins there. Glyphs of 100 by 40 with a
    // 106 by 46 outline at (-3, -3) span -3 to 103 across, so the canvas is 106 wide.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Piece& p : pieces) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x + p.surface->w);
        maxY = std::max(maxY, p.y + p.surface->h);
    }
    // A lone glyph surface serves as the canvas itself, with no copy.
    SDL_Surface* canvas = glyphs;
    if (pieces.size() > 1) {
        canvas = SDL_CreateRGBSurfaceWithFormat(0, maxX - minX, maxY - minY, 32, SDL_PIXELFORMAT_RGBA32);
        for (std::size_t i = 0; canvas && i < pieces.size(); ++i) {
            // The first piece is copied onto the empty canvas; the rest blend over it.
            SDL_SetSurfaceBlendMode(pieces[i].surface, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_Rect at{pieces[i].x - minX, pieces[i].y - minY, 0, 0};
            SDL_BlitSurface(pieces[i].surface, nullptr, canvas, &at);
        }
        // The pieces are freed even when the canvas could not be made; `glyphs` is among them and
        // must not be used after this.
        for (const Piece& p : pieces) SDL_FreeSurface(p.surface);
    }
    if (!canvas) {
        if (!raster.laidOut) setContentSize({box.width, box.height});
        return;
    }
    texture_ = textureFromSurface(canvas, scale);

    // Lay the glyph block out in the content area; shadow and outline hang around it.
    const Size block{static_cast<float>(glyphW) / scale, static_cast<float>(glyphH) / scale};
    const Size content = raster.laidOut ? *raster.laidOut : layoutSize(glyphW, glyphH, scale);
    if (!raster.laidOut) setContentSize(content);
    // In content 200 wide, a block of 150 starts at 0, 25 or 50 for left, centre or right. A block
    // wider than the content gets a negative start unless it is left-aligned.
    float x0 = 0;
    if (options_.alignment == TextAlignment::Center) x0 = (content.width - block.width) / 2;
    if (options_.alignment == TextAlignment::Right) x0 = content.width - block.width;
    const float y0 = (content.height - block.height) / 2;
    const float canvasW = static_cast<float>(maxX - minX) / scale;
    const float canvasH = static_cast<float>(maxY - minY) / scale;
    // Pixel rows count down from the top of the glyphs, but the rectangle starts at its lower
    // edge. At scale 1, glyph height 40, minY -3 and canvas height 46 give y0 + 43 - 46, three
    // units below the block.
    quad_ = Rect{
        {x0 + static_cast<float>(minX) / scale, y0 + static_cast<float>(glyphH - minY) / scale - canvasH},
        {canvasW, canvasH}};
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld, std::uint8_t shownOpacity) {
    if (dirty_) refresh();
    if (pending_) {
        // Copied and cleared before the work, so a raster that fails is not tried again on every
        // draw.
        const Raster raster = *pending_;
        pending_.reset();
        rasterise(raster);
    }
    if (!texture_) return;
    // Text, outline and shadow colours are already in the texture. The node's colour and opacity
    // are passed as a tint, so changing them needs no new raster.
    const Color3B tint = color();
    const Rect source{
        {0, 0}, {static_cast<float>(texture_->pixelWidth()), static_cast<float>(texture_->pixelHeight())}};
    renderer.drawTexture(*texture_, source, nodeToWorld, quad_,
                         Color4B{tint.r, tint.g, tint.b, shownOpacity});
}

}  // namespace engine
