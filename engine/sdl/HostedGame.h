#pragma once
// What an app host runs on SDL's main thread (SDL_main on a device): the game in a window the
// size of the display, with SDL's platform services, from start hook to stop hook.

#include "engine/core/Geometry.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine {

struct HostedGameOptions {
    SdlPlatformOptions platform;
    Size screen{0, 0};  ///< the screen the game sees; 0 × 0: the display's size
    int maxFrames = 0;  ///< 0: until SDL reports the app quits
};

/// Installs the platform services, opens the window, runs the registered start hook and its
/// application's launch, the frame loop, then the stop hook. A host may call it again in the
/// same process (an activity made anew). Returns the exit code: 1 when nothing could start.
int runHostedGame(const HostedGameOptions& options);

}  // namespace engine
