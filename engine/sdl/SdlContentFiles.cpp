#include "engine/sdl/SdlContentFiles.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct RwCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using RwPtr = std::unique_ptr<SDL_RWops, RwCloser>;

// stdio opens a directory for reading without complaint; a package asset is never one.
bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

RwPtr open(const std::string& path) {
    if (path.empty() || isDirectory(path)) return nullptr;
    return RwPtr(SDL_RWFromFile(path.c_str(), "rb"));
}

}  // namespace

bool SdlContentFiles::isFile(const std::string& path) const {
    return open(path) != nullptr;
}

std::optional<std::string> SdlContentFiles::read(const std::string& path) const {
    RwPtr stream = open(path);
    if (!stream) return std::nullopt;
    const Sint64 size = SDL_RWsize(stream.get());
    std::string content;
    if (size > 0) content.reserve(static_cast<std::size_t>(size));
    char chunk[16 * 1024];
    for (;;) {
        const std::size_t got = SDL_RWread(stream.get(), chunk, 1, sizeof chunk);
        if (got == 0) break;
        content.append(chunk, got);
    }
    // SDL answers 0 both at the end and on an error; a known size tells them apart.
    if (size >= 0 && static_cast<Sint64>(content.size()) != size) {
        logFormat(LogLevel::Warning, "main", "read %s: %zu of %lld bytes (%s)", path.c_str(), content.size(),
                  static_cast<long long>(size), SDL_GetError());
        return std::nullopt;
    }
    return content;
}

}  // namespace engine
