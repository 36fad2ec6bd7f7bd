#pragma once
// The platform services a device gets from SDL: content through SDL_RWops, the app's writable
// directory from SDL, and the log on SDL's (the system log on a device).

#include <string>

#include "engine/core/Log.h"

namespace engine {

/// A log sink sending "tag: text" through SDL_LogMessage, at SDL's matching priority.
LogSink sdlLogSink();

/// SDL's per-user writable directory for the app, ending with '/'; empty when SDL has none.
std::string sdlPrefPath(const char* app = "shardline");

struct SdlPlatformOptions {
    std::string contentRoot;  ///< "" on a device: asset names are relative to the package
    std::string writablePath;  ///< the host's choice; empty: sdlPrefPath()
    bool logThroughSdl = true;
};

/// Puts the three services in place for FileUtils and the log.
void installSdlPlatformServices(const SdlPlatformOptions& options);

}  // namespace engine
