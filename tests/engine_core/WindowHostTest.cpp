#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "DirectorFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeNode.h"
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

// The one window the host opened (window ids are not reused, so search for it).
SDL_Window* openWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// The window draws straight into its own renderer (clipped groups included) and never reads
// a frame back; a resized window keeps the screen's aspect, centred between bands, and the
// mouse lands through it (a press on a band at the frame's edge).
TEST(WindowHostTest, DrawsStraightIntoTheWindowAndLetterboxesWhenResized) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Director::shared().reset();
    std::unique_ptr<WindowHost> window = WindowHost::create({.screen = {1080, 1920}, .maxFrames = 4});
    ASSERT_TRUE(window);
    Director::shared().setDesignResolution(720, 1280, ResolutionPolicy::ExactFit);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({40, 90, 200, 255}));
    RefPtr<ShapeNode> hole = ShapeNode::create();
    hole->addCircle({360, 640}, 120, {255, 255, 255, 255});
    RefPtr<ClippingNode> cover = ClippingNode::create(hole);
    cover->setInverted(true);
    cover->addChild(ColorLayer::create({0, 0, 0, 160}));
    scene->addChild(cover);
    Director::shared().runWithScene(scene);
    std::string seen;
    RefPtr<TouchListener> touch = TouchListener::create();
    touch->onTouchBegan = [&](Touch& t) {
        seen += std::to_string(static_cast<int>(t.location.x)) + "," + std::to_string(static_cast<int>(t.location.y)) + " ";
        return true;
    };
    Director::shared().input().addTouchListener(touch, scene.get());

    SDL_Window* sdlWindow = openWindow();
    ASSERT_NE(sdlWindow, nullptr);
    SDL_SetWindowSize(sdlWindow, 800, 400);  // wide: bands left and right of a 225 x 400 frame
    pushMouse(SDL_MOUSEBUTTONDOWN, 287 + 45, 200);  // the frame starts 287 pixels in; 45 of 225 is 144 of 720
    pushMouse(SDL_MOUSEBUTTONUP, 287 + 45, 200);
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 100);  // on the left band, a quarter down
    RecordingApplication app;
    EXPECT_EQ(window->run(app), 0);

    const Renderer& renderer = *Director::shared().renderer();
    EXPECT_EQ(renderer.width(), 225);
    EXPECT_EQ(renderer.height(), 400);
    EXPECT_EQ(seen, "144,640 0,960 ");
    EXPECT_GT(renderer.counters().drawCalls, 4u);
    EXPECT_EQ(renderer.counters().frameReadbacks, 0u);
    // The hole shows the layer undimmed and the cover dims the rest, in the frame between the
    // bands (the software renderer puts the hole back from pixels it reads from the window).
    Renderer& drawing = *Director::shared().renderer();
    drawing.beginFrame();
    Director::shared().drawScene();
    const std::vector<std::uint8_t> frame = drawing.readPixels();
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 225 + static_cast<std::size_t>(x)) * 4;
        return Color4B{frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    };
    EXPECT_EQ(at(112, 200).b, 200) << "the hole's centre";
    EXPECT_LT(at(112, 20).b, 120) << "the dimmed top";
    scene = nullptr;
    window.reset();
    Director::shared().reset();
}

// Every screen shape the game runs at (with the design area and fit it chooses for each) in
// windows wider, taller, square and of odd sizes: the frame is the largest with the screen's
// aspect that fits, centred between black bands, and a click lands on the design point under
// it (on a band, on the frame's nearest edge).
TEST(WindowHostTest, EveryScreenShapeIsLetterboxedAndClickedThroughInAnyWindow) {
    struct Shape {
        Size screen;
        Size design;
        ResolutionPolicy policy;
    };
    const Shape shapes[] = {
        {{1080, 1920}, {720, 1280}, ResolutionPolicy::ExactFit},
        {{1080, 2400}, {720, 1600}, ResolutionPolicy::FixedWidth},
        {{1536, 2048}, {800, 1280}, ResolutionPolicy::FixedHeight},
    };
    const SDL_Point windowSizes[] = {{900, 500}, {400, 760}, {501, 677}, {333, 333}};
    const Color4B paint{40, 200, 90, 255};
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    for (const Shape& shape : shapes) {
        Director::shared().reset();
        std::unique_ptr<WindowHost> window = WindowHost::create({.screen = shape.screen, .maxFrames = 1});
        ASSERT_TRUE(window);
        Director::shared().setDesignResolution(shape.design.width, shape.design.height, shape.policy);
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(ColorLayer::create(paint));
        Director::shared().runWithScene(scene);
        std::vector<Vec2> touches;
        RefPtr<TouchListener> touch = TouchListener::create();
        touch->onTouchBegan = [&](Touch& t) {
            touches.push_back(t.location);
            return true;
        };
        Director::shared().input().addTouchListener(touch, scene.get());
        SDL_Window* sdlWindow = openWindow();
        ASSERT_NE(sdlWindow, nullptr);
        RecordingApplication app;

        for (const SDL_Point size : windowSizes) {
            const std::string where = std::to_string(static_cast<int>(shape.screen.width)) + "x" +
                                      std::to_string(static_cast<int>(shape.screen.height)) + " in " +
                                      std::to_string(size.x) + "x" + std::to_string(size.y);
            SDL_SetWindowSize(sdlWindow, size.x, size.y);
            SDL_PumpEvents();
            EXPECT_EQ(window->run(app), 0);  // takes the new size
            const Renderer& frame = *Director::shared().renderer();
            const int fw = frame.width(), fh = frame.height();
            const int left = (size.x - fw) / 2, top = (size.y - fh) / 2;
            // The largest frame with the screen's aspect: it fills the window one way.
            EXPECT_TRUE(fw == size.x || fh == size.y) << where << ": " << fw << "x" << fh;
            EXPECT_LE(fw, size.x) << where;
            EXPECT_LE(fh, size.y) << where;
            EXPECT_NEAR(static_cast<float>(fw) / static_cast<float>(fh), shape.screen.width / shape.screen.height,
                        1.5f / static_cast<float>(std::min(fw, fh)))
                << where;

            // Clicks at the frame's centre and inner corners, and at the window's corner (a band,
            // unless the frame fills the window there).
            const std::vector<SDL_Point> clicks = {
                {left + fw / 2, top + fh / 2}, {left, top}, {left + fw - 1, top + fh - 1}, {0, size.y - 1}};
            touches.clear();
            for (const SDL_Point at : clicks) {
                pushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
                pushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
            }
            EXPECT_EQ(window->run(app), 0);
            const Size visible = Director::shared().visibleSize();
            const float slack = 1.5f * visible.width / static_cast<float>(fw);  // a window pixel, and some
            const std::vector<Vec2> expected = {
                {visible.width / 2, visible.height / 2}, {0, visible.height}, {visible.width, 0}, {0, 0}};
            ASSERT_EQ(touches.size(), expected.size()) << where;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_NEAR(touches[i].x, expected[i].x, slack) << where << ", click " << i;
                EXPECT_NEAR(touches[i].y, expected[i].y, slack) << where << ", click " << i;
            }

            // Black bands around the painted frame, in the window itself.
            SDL_Surface* shown = SDL_GetWindowSurface(sdlWindow);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->w, size.x);
            const auto colourAt = [&](int x, int y) {
                Uint8 r = 0, g = 0, b = 0;
                const auto* row = static_cast<const Uint8*>(shown->pixels) + static_cast<std::ptrdiff_t>(y) * shown->pitch;
                SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + static_cast<std::ptrdiff_t>(x) * 4), shown->format, &r,
                           &g, &b);
                return Color4B{r, g, b, 255};
            };
            const int midX = left + fw / 2, midY = top + fh / 2;
            for (const SDL_Point inside : {SDL_Point{midX, midY}, SDL_Point{left, midY}, SDL_Point{left + fw - 1, midY},
                                           SDL_Point{midX, top}, SDL_Point{midX, top + fh - 1}})
                EXPECT_EQ(colourAt(inside.x, inside.y), paint) << where << " at " << inside.x << "," << inside.y;
            std::vector<SDL_Point> bands;
            if (left > 0) bands.insert(bands.end(), {{left - 1, midY}, {left + fw, midY}, {0, midY}, {size.x - 1, midY}});
            if (top > 0) bands.insert(bands.end(), {{midX, top - 1}, {midX, top + fh}, {midX, 0}, {midX, size.y - 1}});
            for (const SDL_Point band : bands)
                EXPECT_EQ(colourAt(band.x, band.y), (Color4B{0, 0, 0, 255})) << where << " at " << band.x << "," << band.y;
        }
        scene = nullptr;
        window.reset();
    }
    Director::shared().reset();
}

}  // namespace
}  // namespace engine::testing
