#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "DirectorFixture.h"
#include "engine/core/Application.h"
#include "engine/sdl/WindowHost.h"

namespace engine::testing {
namespace {

// Records the life-cycle calls the window reports.
class RecordingApplication : public Application {
public:
    bool launch() override { return true; }
    void didEnterBackground() override { log += "background "; }
    void willEnterForeground() override { log += "foreground "; }
    std::string log;
};

void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The window backend under SDL's dummy video driver, fed with synthetic SDL events.
TEST(WindowHostTest, WindowEventsBecomeTouchesKeysAndLifeCycleCalls) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Director::shared().reset();
    std::unique_ptr<WindowHost> window = WindowHost::create({.screen = {1080, 1920}, .maxFrames = 1});
    ASSERT_TRUE(window);
    Director::shared().setDesignResolution(720, 1280, ResolutionPolicy::ExactFit);
    RefPtr<Scene> scene = Scene::create();
    Director::shared().runWithScene(scene);

    std::string seen;
    RefPtr<TouchListener> touch = TouchListener::create();
    touch->onTouchBegan = [&](Touch& t) {
        seen += "down " + std::to_string(static_cast<int>(t.location.x)) + "," +
                std::to_string(static_cast<int>(t.location.y)) + " ";
        return true;
    };
    touch->onTouchEnded = [&](Touch&) { seen += "up "; };
    touch->onTouchCancelled = [&](Touch&) { seen += "cancel "; };
    Director::shared().input().addTouchListener(touch, scene.get());
    RefPtr<KeyboardListener> keys = KeyboardListener::create();
    keys->onKeyReleased = [&](KeyCode k) { seen += k == KeyCode::Back ? "back " : "key "; };
    Director::shared().input().addKeyboardListener(keys, scene.get());

    RecordingApplication app;
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);  // the frame's top-left corner
    pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);   // cancels the touch in progress
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);       // ignored while in the background
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // already in the background: no second call
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(window->run(app), 0);

    EXPECT_EQ(app.log, "background foreground ");
    EXPECT_EQ(seen.substr(0, seen.find(' ', 5) + 1), "down 0,1280 ");
    EXPECT_NE(seen.find("up back "), std::string::npos) << seen;
    EXPECT_NE(seen.find("cancel "), std::string::npos) << seen;
    EXPECT_EQ(seen.find("cancel down"), std::string::npos) << seen;
    scene = nullptr;
    window.reset();
    Director::shared().reset();
}

// Only a window the player cannot see is in the background; losing focus is not, and a click
// while unfocused still lands as a touch.
TEST(WindowHostTest, OnlyMinimisingOrHidingSendsTheGameToTheBackground) {
    struct Case {
        std::vector<Uint8> events;
        std::string lifeCycle;
    };
    const std::vector<Case> cases = {
        {{SDL_WINDOWEVENT_FOCUS_LOST}, ""},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, ""},
        {{SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, ""},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, "background foreground "},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, "background foreground "},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, "background "},
    };
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    for (const Case& c : cases) {
        Director::shared().reset();
        std::unique_ptr<WindowHost> window = WindowHost::create({.screen = {720, 1280}, .maxFrames = 1});
        ASSERT_TRUE(window);
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH), "1")
            << "the click that focuses the window reaches the game";
        RefPtr<Scene> scene = Scene::create();
        Director::shared().runWithScene(scene);
        int touches = 0;
        RefPtr<TouchListener> touch = TouchListener::create();
        touch->onTouchBegan = [&](Touch&) { return ++touches, true; };
        Director::shared().input().addTouchListener(touch, scene.get());

        RecordingApplication app;
        for (Uint8 event : c.events) pushWindowEvent(event);
        pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5);
        EXPECT_EQ(window->run(app), 0);
        EXPECT_EQ(app.log, c.lifeCycle) << "case " << (&c - cases.data());
        const bool inBackground = c.lifeCycle.ends_with("background ");
        EXPECT_EQ(touches, inBackground ? 0 : 1) << "case " << (&c - cases.data());
        scene = nullptr;
        window.reset();
    }
    Director::shared().reset();
}

// A quit request (the desktop SDK's quit dialog) ends the loop after the frame that made it.
TEST(WindowHostTest, AQuitRequestEndsTheLoop) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Director::shared().reset();
    std::unique_ptr<WindowHost> window = WindowHost::create({.screen = {720, 1280}, .maxFrames = 600});
    ASSERT_TRUE(window);
    RefPtr<Scene> scene = Scene::create();
    Director::shared().runWithScene(scene);
    int frames = 0;
    Director::shared().addFrameHook([&](float) {
        if (++frames == 3) Director::shared().requestQuit();
    });
    RecordingApplication app;
    EXPECT_EQ(window->run(app), 0);
    EXPECT_EQ(frames, 3);
    scene = nullptr;
    window.reset();
    Director::shared().reset();
    EXPECT_FALSE(Director::shared().isQuitRequested()) << "a reset starts without a request";
}

}  // namespace
}  // namespace engine::testing
