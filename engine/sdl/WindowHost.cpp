#include "engine/sdl/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/StatsLabel.h"
#include "engine/render/Texture.h"

namespace engine {

struct WindowHost::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> frame;
    SDL_Point frameOrigin{};     // where the frame sits in the window's pixels
    float pixelsPerPoint = 1;    // window pixels per window coordinate (high-density displays)
    // The one pointer that plays: the mouse or the first finger down; others wait until it lifts.
    enum class Pointer { None, Mouse, Finger };
    Pointer pointer = Pointer::None;
    SDL_FingerID finger = 0;
    bool inBackground = false;
    bool textInputOn = false;
    bool quit = false;

    ~Impl() {
        if (Director::shared().renderer() == frame.get()) Director::shared().setRenderer(nullptr);
        frame.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window coordinates to emulated screen pixels, through the letterboxed frame; a point
    // on a black band counts as the frame's nearest edge (a drag may stray onto them).
    Vec2 toScreen(int x, int y) const {
        const Size screen = options.screen;
        const float width = static_cast<float>(frame->width()), height = static_cast<float>(frame->height());
        const float frameX = static_cast<float>(x) * pixelsPerPoint - static_cast<float>(frameOrigin.x);
        const float frameY = static_cast<float>(y) * pixelsPerPoint - static_cast<float>(frameOrigin.y);
        return {std::clamp(frameX, 0.0f, width) * screen.width / width,
                std::clamp(frameY, 0.0f, height) * screen.height / height};
    }
    Vec2 toDesign(int x, int y) const { return Director::shared().pixelToDesign(toScreen(x, y)); }
    // A finger's place is a fraction of the window.
    Vec2 fingerToDesign(float x, float y) const {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        return toDesign(static_cast<int>(x * static_cast<float>(width)), static_cast<int>(y * static_cast<float>(height)));
    }

    void goBackground(Application& app) {
        if (inBackground) return;
        inBackground = true;
        Director::shared().input().cancelAllTouches();
        pointer = Pointer::None;
        app.didEnterBackground();
    }
    void goForeground(Application& app) {
        if (!inBackground) return;
        inBackground = false;
        app.willEnterForeground();
    }
    void handle(const SDL_Event& event, Application& app);
    void handleFinger(const SDL_TouchFingerEvent& event);
    void fitFrameToWindow();
};

namespace {

KeyCode keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_1:
        case SDLK_KP_1:
            return KeyCode::Digit1;
        case SDLK_2:
        case SDLK_KP_2:
            return KeyCode::Digit2;
        case SDLK_3:
        case SDLK_KP_3:
            return KeyCode::Digit3;
        default:
            return KeyCode::Unknown;
    }
}

// The largest size with the screen's aspect that fits 90% of the display.
SDL_Point fittedWindowSize(Size screen) {
    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const float scale = std::min({1.0f, usable.w * 0.9f / screen.width, usable.h * 0.9f / screen.height});
    return {std::max(1, static_cast<int>(screen.width * scale)),
            std::max(1, static_cast<int>(screen.height * scale))};
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::create(const WindowOptions& options) {
    if (options.screen.width < 1 || options.screen.height < 1) {
        logLine(LogLevel::Error, "engine", "window: screen size is not usable");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logFormat(LogLevel::Error, "engine", "window: SDL video cannot start: %s", SDL_GetError());
        return nullptr;
    }
    // The click that focuses the window is a touch too, not swallowed by the focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    const SDL_Point size = fittedWindowSize(options.screen);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        logFormat(LogLevel::Error, "engine", "window cannot be opened: %s", SDL_GetError());
        return nullptr;
    }
    impl->frame = Renderer::createForWindow(impl->window, options.renderer, true);
    if (!impl->frame) return nullptr;
    Director::shared().setFrameSize(options.screen);
    Director::shared().setRenderer(impl->frame.get());
    impl->fitFrameToWindow();
    // Making a renderer may recreate the window, which reports it hidden and shown again:
    // that is no trip to the background.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

void WindowHost::Impl::fitFrameToWindow() {
    // Draw at the size the window shows, so a bigger window is sharper, not blurrier; the
    // frame keeps the screen's aspect, centred between black bands.
    int width = 0, height = 0, points = 0, unused = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    SDL_GetWindowSize(window, &points, &unused);
    if (width <= 0 || height <= 0 || points <= 0) return;
    pixelsPerPoint = static_cast<float>(width) / static_cast<float>(points);
    const float scale = std::min(width / options.screen.width, height / options.screen.height);
    // Rounded: cut down, a scale that fills the window's height exactly can come out a pixel
    // short of it and leave a one-pixel band.
    const int frameWidth = std::clamp(static_cast<int>(std::lround(options.screen.width * scale)), 1, width);
    const int frameHeight = std::clamp(static_cast<int>(std::lround(options.screen.height * scale)), 1, height);
    frameOrigin = {(width - frameWidth) / 2, (height - frameHeight) / 2};
    frame->setFrameArea(frameOrigin.x, frameOrigin.y, frameWidth, frameHeight);
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() = default;

void WindowHost::Impl::handle(const SDL_Event& event, Application& app) {
    InputDispatcher& input = Director::shared().input();
    switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        // Mouse events SDL makes from touches are already handled as fingers.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                pointer == Pointer::None && !inBackground) {
                pointer = Pointer::Mouse;
                input.touchDown(0, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (pointer == Pointer::Mouse && event.motion.which != SDL_TOUCH_MOUSEID)
                input.touchMove(0, toDesign(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                pointer == Pointer::Mouse) {
                pointer = Pointer::None;
                input.touchUp(0, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger);
            break;
        // A device's life cycle: leave before the surface goes, come back once it is there again.
        case SDL_APP_WILLENTERBACKGROUND:
            goBackground(app);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground(app);
            break;
        case SDL_APP_LOWMEMORY:
            logLine(LogLevel::Warning, "engine", "low memory: unused textures released");
            TextureCache::shared().clear();
            break;
        case SDL_APP_TERMINATING:
            quit = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE && input.textReceiver()) input.textDeleteBackward();
            if (!event.key.repeat) input.keyDown(keyFor(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            input.keyUp(keyFor(event.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            input.textInput(event.text.text);
            break;
        case SDL_TEXTEDITING:
            input.textComposition(event.edit.text);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Only a window the player cannot see is in the background: a visible one
                // that merely lost focus keeps running, as a phone app beside a dialog does.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    goBackground(app);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    goForeground(app);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    fitFrameToWindow();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void WindowHost::Impl::handleFinger(const SDL_TouchFingerEvent& event) {
    // Touches SDL makes from the mouse are already handled as the mouse.
    if (event.touchId == SDL_MOUSE_TOUCHID) return;
    InputDispatcher& input = Director::shared().input();
    const bool playing = pointer == Pointer::Finger && event.fingerId == finger;
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (pointer != Pointer::None || inBackground) return;
            pointer = Pointer::Finger;
            finger = event.fingerId;
            input.touchDown(0, fingerToDesign(event.x, event.y));
            break;
        case SDL_FINGERMOTION:
            if (playing) input.touchMove(0, fingerToDesign(event.x, event.y));
            break;
        case SDL_FINGERUP:
            if (!playing) return;
            pointer = Pointer::None;
            input.touchUp(0, fingerToDesign(event.x, event.y));
            break;
        default:
            break;
    }
}

int WindowHost::run(Application& application) {
    Impl& w = *impl_;
    Director& director = Director::shared();
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (int frameCount = 0; !w.quit && !director.isQuitRequested() &&
                              (w.options.maxFrames <= 0 || frameCount < w.options.maxFrames);
         ++frameCount) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) w.handle(event, application);
        // A text field with focus opens the platform's text input.
        const bool wantText = director.input().textReceiver() != nullptr;
        if (wantText != w.textInputOn) {
            wantText ? SDL_StartTextInput() : SDL_StopTextInput();
            w.textInputOn = wantText;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Long stalls (a debugger, a dragged window) come back as one ordinary step.
        const float dt = std::min(0.1f, static_cast<float>((now - last) / ticksPerSecond));
        last = now;
        if (director.isFrameLoopRunning()) {
            if (director.isStatsDisplayed()) StatsLabel::installIfMissing();
            w.frame->beginFrame(w.options.clearColor);
            director.step(dt);
        }
        w.frame->present();
        // Vsync may be missing (virtual displays): keep to the frame interval ourselves.
        const double spent = (SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        const double wait = (w.inBackground ? 0.1 : director.frameInterval()) - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    return 0;
}

}  // namespace engine
