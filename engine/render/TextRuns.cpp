/*
 * Lays out and draws multi-line text in which a character takes the fallback font only if the main
 * font lacks its glyph and the fallback has it. drawnByMain makes that choice for both splitRuns
 * and needsFallback, so the two agree. renderRuns splits the text at newlines, has wrapParagraph
 * cut each paragraph by measured width, renders the runs of each line, then copies the pieces onto
 * one canvas. The canvas comes last because its width is taken from the finished pieces.
 */
#include "engine/render/TextRuns.h"

#include <algorithm>

#include "engine/core/Utf8.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

bool drawnByMain(const FontPair& fonts, char32_t code) {
    // Controls and the characters past the 16-bit plane that the fallback lacks stay with the
    // main font; only a glyph the fallback really has moves a character over.
    if (!fonts.fallback || code < 0x20 || TTF_GlyphIsProvided32(fonts.main, code)) return true;
    return !TTF_GlyphIsProvided32(fonts.fallback, code);
}

// An empty string or a failed measurement counts as zero pixels, so measureLine can still add up
// the other runs.
int textWidth(TTF_Font* font, const std::string& text) {
    int width = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, nullptr) != 0) return 0;
    return width;
}

/// Where `line` may break before `at`: after a space, or between two characters when the line
/// has no space before `at` (scripts written without spaces).
std::size_t breakBefore(std::string_view line, std::size_t at) {
    // The search starts at the character before `at`. For "ab cd" and at = 4 it finds the space at
    // 2 and breaks at 3.
    const std::size_t space = line.rfind(' ', at == 0 ? 0 : at - 1);
    // A lone space at index 0 does not count: breaking after it would give an empty line.
    if (space != std::string_view::npos && space > 0) return space + 1;
    return at;
}

/// The lines of one paragraph wrapped at `wrap` pixels (0: no wrapping).
std::vector<std::string> wrapParagraph(const FontPair& fonts, std::string_view paragraph, int wrap) {
    std::vector<std::string> lines;
    while (wrap > 0 && measureLine(fonts, paragraph) > wrap) {
        // The longest run of whole characters that fits; at least one character per line.
        std::size_t end = utf8CharLength(paragraph, 0);
        // Measures the whole prefix again for each added character; `end` stays at the last length
        // that fit, or at the first character.
        for (std::size_t next = end; next < paragraph.size();) {
            next += utf8CharLength(paragraph, next);
            if (measureLine(fonts, paragraph.substr(0, next)) > wrap) break;
            end = next;
        }
        std::size_t cut = end < paragraph.size() ? breakBefore(paragraph, end) : end;
        if (cut == 0) cut = end;
        std::string_view line = paragraph.substr(0, cut);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line);
        paragraph.remove_prefix(cut);
        while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
    }
    // Reached for an empty paragraph too, so a blank line in the text keeps its height.
    lines.emplace_back(paragraph);
    return lines;
}

// One line's rendered pieces from left to right; `offsets` holds, index for index, how far each
// starts below the line's top. The struct does not free the surfaces: the last loop of renderRuns
// does.
struct LineImage {
    std::vector<SDL_Surface*> pieces;
    std::vector<int> offsets;
    int width = 0;
};

}  // namespace

bool lacksGlyph(TTF_Font* font, std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += utf8CharLength(text, at)) {
        const char32_t code = utf8CodePoint(text, at);
        if (code >= 0x20 && !TTF_GlyphIsProvided32(font, code)) return true;
    }
    return false;
}

bool needsFallback(const FontPair& fonts, std::string_view text) {
    if (!fonts.fallback) return false;
    for (std::size_t at = 0; at < text.size(); at += utf8CharLength(text, at)) {
        if (!drawnByMain(fonts, utf8CodePoint(text, at))) return true;
    }
    return false;
}

std::vector<TextRun> splitRuns(const FontPair& fonts, std::string_view line) {
    std::vector<TextRun> runs;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = utf8CharLength(line, at);
        TTF_Font* font = drawnByMain(fonts, utf8CodePoint(line, at)) ? fonts.main : fonts.fallback;
        // Neighbours with the same font share a run: two fallback characters between "ab" and "c"
        // give three runs.
        if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
        runs.back().text.append(line.substr(at, length));
        at += length;
    }
    return runs;
}

int measureLine(const FontPair& fonts, std::string_view line) {
    int width = 0;
    for (const TextRun& run : splitRuns(fonts, line)) width += textWidth(run.font, run.text);
    return width;
}

SDL_Surface* renderRuns(const FontPair& fonts, std::string_view text, Color4B color, int wrap, int alignment) {
    int ascent = TTF_FontAscent(fonts.main);
    int height = TTF_FontHeight(fonts.main);
    if (fonts.fallback) {
        // Both fonts share one baseline; the line is as tall as either needs.
        const int below = std::max(height - ascent, TTF_FontHeight(fonts.fallback) - TTF_FontAscent(fonts.fallback));
        // `below` had to be computed first, from the main font's own ascent. With ascent 20 of
        // height 26 for main and 24 of 28 for the fallback, below is 6, ascent 24 and height 30.
        ascent = std::max(ascent, TTF_FontAscent(fonts.fallback));
        height = ascent + below;
    }
    // At least the full height, so that lines do not overlap; the unblended copy below would
    // otherwise overwrite the line above.
    const int skip = std::max(TTF_FontLineSkip(fonts.main), height);

    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // For the last paragraph `end` is npos, and substr clamps the huge count to the rest of
        // the text. Each pass adds at least one line, so lines.size() - 1 below cannot wrap
        // around.
        for (std::string& line : wrapParagraph(fonts, text.substr(start, end - start), wrap))
            lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    const SDL_Color c{color.r, color.g, color.b, color.a};
    std::vector<LineImage> images(lines.size());
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const TextRun& run : splitRuns(fonts, lines[i])) {
            SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), c);
            if (!piece) continue;
            images[i].pieces.push_back(piece);
            images[i].offsets.push_back(ascent - TTF_FontAscent(run.font));
            images[i].width += piece->w;
        }
        widest = std::max(widest, images[i].width);
    }
    const int canvasHeight = skip * static_cast<int>(lines.size() - 1) + height;
    SDL_Surface* canvas =
        widest > 0 ? SDL_CreateRGBSurfaceWithFormat(0, widest, canvasHeight, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    // Runs even without a canvas, because the pieces still have to be freed.
    for (std::size_t i = 0; i < images.size(); ++i) {
        int x = 0;
        if (alignment == TTF_WRAPPED_ALIGN_CENTER) x = (widest - images[i].width) / 2;
        if (alignment == TTF_WRAPPED_ALIGN_RIGHT) x = widest - images[i].width;
        for (std::size_t p = 0; p < images[i].pieces.size(); ++p) {
            SDL_Surface* piece = images[i].pieces[p];
            if (canvas) {
                // Pieces never overlap, so each is copied as it is, alpha included.
                SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
                SDL_Rect at{x, skip * static_cast<int>(i) + images[i].offsets[p], 0, 0};
                SDL_BlitSurface(piece, nullptr, canvas, &at);
            }
            x += piece->w;
            SDL_FreeSurface(piece);
        }
    }
    return canvas;
}

}  // namespace engine
