#pragma once
// The seam between the engine's platform front ends and the game that runs on them.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// Drawing surface the application asks for before the surface exists.
struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamples = 0;
};

/// The application a front end drives. Constructing one makes it the current application
/// (one at a time); the front end then calls `launch` once and the life-cycle hooks as the
/// platform reports them. The engine never includes game code: the game provides its
/// application through a start hook (below).
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The most recently constructed application still alive, or null.
    static Application* current();

    virtual SurfaceAttributes surfaceAttributes() const { return {}; }
    /// Start-up, once the window (or headless surface) and the director are ready.
    /// False means the application could not start.
    virtual bool launch() = 0;
    /// The app went to the background (minimised or hidden on desktop).
    virtual void didEnterBackground() = 0;
    /// The app came back to the foreground.
    virtual void willEnterForeground() = 0;

    /// Switches the user gave the front end for the game (the desktop's "--ads"); set before
    /// `launch`, so launch can read them.
    void setFrontEndSwitches(std::set<std::string, std::less<>> switches) { switches_ = std::move(switches); }
    bool hasFrontEndSwitch(std::string_view name) const { return switches_.contains(name); }

private:
    std::set<std::string, std::less<>> switches_;
};

/// The game library's native start hook: it creates (and keeps) the game's Application.
using StartHook = void (*)();
/// Optional counterpart run by a front end before it closes: it destroys the application
/// while the platform (window, audio device) still exists.
using StopHook = void (*)();

/// Registers the start hook at static-initialisation time: a game source file holds
/// `static engine::StartHookRegistration registration{&myStartHook, &myStopHook};`.
struct StartHookRegistration {
    explicit StartHookRegistration(StartHook hook, StopHook stop = nullptr);
};

/// The registered start hook, or null when no game is linked in.
StartHook registeredStartHook();
/// The registered stop hook, or null.
StopHook registeredStopHook();

}  // namespace engine
