#pragma once
// Private to engine/render: open fonts by file and pixel size.

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Keeps TrueType fonts open (with the file bytes they read from) for the process.
class FontCache {
public:
    static FontCache& shared();
    /// The font at the pixel size with the outline width (0: none); null when it cannot be
    /// opened (logged once per file).
    TTF_Font* get(const std::string& name, int pixelSize, int outline);
    ~FontCache();

private:
    struct Entry {
        std::string name;
        int pixelSize;
        int outline;
        std::shared_ptr<std::string> bytes;
        TTF_Font* font;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> failed_;
    bool initialised_ = false;
};

}  // namespace engine
