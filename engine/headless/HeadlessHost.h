#pragma once
// Runs the engine without a window: fixed steps, synthetic input, frames saved as PNG.

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/KeyboardListener.h"
#include "engine/render/Renderer.h"

namespace engine {

/// What a headless run stands for.
struct HeadlessOptions {
    Size screen{720, 1280};  ///< the emulated screen in pixels (what the director reports)
    float frameScale = 1;    ///< frame pixels per screen pixel (smaller frames draw faster)
    Color4B clearColor{0, 0, 0, 255};
    /// Software by default: the same pixels on every machine. The GL ones need a display.
    RendererKind renderer = RendererKind::Software;
};

/// Drives the director in fixed steps of 1/60 s and draws each step into an offscreen frame.
/// Input is given in design points. Deterministic: the same calls give the same frames.
/// One host at a time; it attaches its renderer to the director and detaches it when destroyed.
class HeadlessHost {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    /// Null (and a log line) when the frame cannot be made.
    static std::unique_ptr<HeadlessHost> create(const HeadlessOptions& options = {});
    ~HeadlessHost();

    /// Steps `frames` frames of 1/60 s, drawing each.
    void step(int frames = 1);
    void touchDown(Vec2 point);
    void touchMove(Vec2 point);
    void touchUp(Vec2 point);
    /// Down and up at the same point.
    void tap(Vec2 point);
    /// The back key pressed and released.
    void backKey();
    /// A key pressed and released.
    void key(KeyCode key);
    /// Committed text for the focused text field.
    void typeText(const std::string& utf8);

    /// Writes the last drawn frame (drawing one first if none was) as PNG.
    bool saveScreenshot(const std::string& path);
    Renderer& renderer() { return *renderer_; }

private:
    HeadlessHost(std::unique_ptr<Renderer> renderer, Color4B clearColor);
    void drawFrame();

    std::unique_ptr<Renderer> renderer_;
    Color4B clearColor_;
    bool drawn_ = false;
};

}  // namespace engine
