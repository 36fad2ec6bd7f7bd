/*
 * Runs one game session in an SDL window and turns its outcome into an exit code. The platform
 * services come first and the window second, so both exist when the start hook runs. The hook is
 * expected to leave an Application behind, which is launched and handed to the window's frame
 * loop.
 */
#include "engine/sdl/HostedGame.h"

#include <SDL.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/sdl/WindowHost.h"

namespace engine {
namespace {

// Needs SDL video running; falls back to 1080 × 1920 when the display gives no usable mode.
Size displaySize() {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return {1080, 1920};
    return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

}  // namespace

int runHostedGame(const HostedGameOptions& options) {
    installSdlPlatformServices(options.platform);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logFormat(LogLevel::Error, "main", "SDL video cannot start: %s", SDL_GetError());
        return 1;
    }
    const Size screen = options.screen.width > 0 && options.screen.height > 0 ? options.screen : displaySize();
    std::unique_ptr<WindowHost> window = WindowHost::create({.screen = screen, .maxFrames = options.maxFrames});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
    if (!window) return 1;
    const StartHook start = registeredStartHook();
    if (start) start();
    Application* app = Application::current();
    if (!app) {
        logLine(LogLevel::Error, "main", "no game registered a start hook");
        return 1;
    }
    int status = 1;
    if (app->launch()) {
        status = window->run(*app);
    } else {
        logLine(LogLevel::Error, "main", "the application did not start");
    }
    // Runs after a failed launch too.
    if (const StopHook stop = registeredStopHook()) stop();
    // The window goes before the Director is reset, because its destructor still asks the Director
    // for the renderer.
    window.reset();
    Director::shared().reset();
    return status;
}

}  // namespace engine
