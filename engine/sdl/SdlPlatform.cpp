/*
 * Connects the engine's file access and log to SDL. installSdlPlatformServices hands FileUtils a
 * content reader, a content root and a writable directory, then sets the log sink if asked to.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>

#include <memory>

#include "engine/core/FileUtils.h"
#include "engine/sdl/SdlContentFiles.h"

namespace engine {
namespace {

SDL_LogPriority priorityOf(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return SDL_LOG_PRIORITY_DEBUG;
        case LogLevel::Info:
            return SDL_LOG_PRIORITY_INFO;
        case LogLevel::Warning:
            return SDL_LOG_PRIORITY_WARN;
        case LogLevel::Error:
            return SDL_LOG_PRIORITY_ERROR;
    }
    return SDL_LOG_PRIORITY_INFO;
}

}  // namespace

LogSink sdlLogSink() {
    // The engine filters by its own minimum level; SDL must not drop what passed it.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
    // The views need not end in a null character, so their lengths are passed as precisions, which
    // printf formats take as int.
    return [](LogLevel level, std::string_view tag, std::string_view text) {
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priorityOf(level), "%.*s: %.*s", static_cast<int>(tag.size()),
                       tag.data(), static_cast<int>(text.size()), text.data());
    };
}

// SDL allocates the path, so it is copied and then released with SDL_free.
std::string sdlPrefPath(const char* app) {
    char* path = SDL_GetPrefPath("", app);
    if (!path) return {};
    std::string out = path;
    SDL_free(path);
    return out;
}

void installSdlPlatformServices(const SdlPlatformOptions& options) {
    FileUtils& files = FileUtils::shared();
    files.setContentFiles(std::make_shared<SdlContentFiles>());
    files.setContentRoot(options.contentRoot);
    const std::string writable = options.writablePath.empty() ? sdlPrefPath() : options.writablePath;
    // When neither the host nor SDL gives a directory, the path FileUtils already has is left
    // alone.
    if (!writable.empty()) files.setWritablePath(writable);
    if (options.logThroughSdl) setLogSink(sdlLogSink());
}

}  // namespace engine
