#pragma once
// The desktop window: the engine draws straight into it, letterboxed; it feeds mouse and keys.

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Application;

/// How the desktop window is opened and how long it runs.
struct WindowOptions {
    Size screen{1080, 1920};  ///< the emulated phone screen in pixels (what the director reports)
    std::string title = "Shardline";
    Color4B clearColor{0, 0, 0, 255};
    /// Stop after this many frames (0: run until the window is closed).
    int maxFrames = 0;
    /// The SDL renderer that draws into the window.
    RendererKind renderer = RendererKind::Auto;
};

/// A resizable window keeping the screen's aspect (scaled to fit the display), a frame loop
/// paced by the director's frame interval and vsync, the mouse or the first finger down as
/// the single touch (SDL's mouse copies of touches and touch copies of the mouse are not
/// counted again), Escape and the device's back key as the back key, typed text for a
/// focused text field, minimising or hiding and a device's app events reported as the
/// application going to the background and back (focus loss is not: the window is still
/// seen), and low memory releasing cached textures. The loop ends when the window closes or
/// the director is asked to quit.
class WindowHost {
public:
    /// Null (and a log line) when SDL cannot open a window.
    static std::unique_ptr<WindowHost> create(const WindowOptions& options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// Runs the loop until the window closes (or maxFrames); the application gets its
    /// background and foreground calls from here. Returns the process exit code.
    int run(Application& application);

    struct Impl;

private:
    explicit WindowHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
