#pragma once
// Private to engine/render: text drawn with a main font and a fallback font for the
// characters the main font lacks (scripts it does not cover), laid out line by line.

#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// The fonts one label draws with, at one pixel size and outline.
struct FontPair {
    TTF_Font* main = nullptr;
    TTF_Font* fallback = nullptr;  ///< may be null: the main font draws everything
};

/// A stretch of text drawn with one font.
struct TextRun {
    TTF_Font* font;
    std::string text;
};

/// Whether `font` lacks the glyph of some printable character of `text`.
bool lacksGlyph(TTF_Font* font, std::string_view text);

/// Whether some character of `text` is missing from the main font but drawn by the fallback.
bool needsFallback(const FontPair& fonts, std::string_view text);

/// `line` cut into runs: each character goes to the main font when it has the glyph (or when
/// the fallback lacks it too, so it shows as the main font's missing-glyph box).
std::vector<TextRun> splitRuns(const FontPair& fonts, std::string_view line);

/// Width in pixels of one line drawn in runs.
int measureLine(const FontPair& fonts, std::string_view line);

/// Renders `text` (lines split at '\n', wrapped at `wrap` pixels when it is above 0, at a space
/// when the line has one, else between characters) in RGBA32, lines aligned as asked; the
/// fonts' baselines line up. Null when nothing could be drawn.
SDL_Surface* renderRuns(const FontPair& fonts, std::string_view text, Color4B color, int wrap, int alignment);

}  // namespace engine
