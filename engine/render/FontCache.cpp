/*
 * Hands out open SDL_ttf fonts by file name, pixel size and outline width, opening each
 * combination when it is first asked for. A request passes through the open entries, the names
 * that failed, the start of the font engine and last the file itself. The cache owns the fonts it
 * returns, so callers must not close them.
 */
#include "engine/render/FontCache.h"

#include <algorithm>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    // Fonts close before TTF_Quit, and their bytes go only after this body, when the members are
    // destroyed.
    for (Entry& e : entries_) TTF_CloseFont(e.font);
    if (initialised_) TTF_Quit();
}

TTF_Font* FontCache::get(const std::string& name, int pixelSize, int outline) {
    for (const Entry& e : entries_) {
        if (e.name == name && e.pixelSize == pixelSize && e.outline == outline) return e.font;
    }
    // Failure is remembered by name alone: after one size fails, no new size of that file is
    // tried, though sizes already open are still found above.
    if (std::find(failed_.begin(), failed_.end(), name) != failed_.end()) return nullptr;
    if (!initialised_) {
        if (TTF_Init() != 0) {
            logFormat(LogLevel::Error, "engine", "font engine cannot start: %s", TTF_GetError());
            return nullptr;
        }
        initialised_ = true;
    }
    // Fonts of one file share its bytes, which must outlive every font opened from them.
    std::shared_ptr<std::string> bytes;
    for (const Entry& e : entries_) {
        if (e.name == name) bytes = e.bytes;
    }
    if (!bytes) {
        std::optional<std::string> read = FileUtils::shared().readAll(name);
        if (!read) {
            logFormat(LogLevel::Error, "engine", "font not found [%s]", name.c_str());
            failed_.push_back(name);
            return nullptr;
        }
        bytes = std::make_shared<std::string>(std::move(*read));
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (!font) {
        logFormat(LogLevel::Error, "engine", "font cannot be opened [%s]: %s", name.c_str(), TTF_GetError());
        failed_.push_back(name);
        return nullptr;
    }
    // The outline is a setting of the font itself, so each width needs its own entry.
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    entries_.push_back(Entry{name, pixelSize, outline, bytes, font});
    return font;
}

}  // namespace engine
