// What a device's SDL reports, fed to the window as synthetic events under the dummy video
// driver: the life cycle, low memory, fingers next to the mouse, and the back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DirectorFixture.h"
#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/sdl/HostedGame.h"
#include "engine/sdl/WindowHost.h"

namespace engine::testing {
namespace {

// Stands in for a game. Life-cycle calls append a word and a space to one string, so a single
// comparison checks both their order and their number.
class RecordingApplication : public Application {
public:
    bool launch() override {
        ++launches;
        return true;
    }
    void didEnterBackground() override { log += "background "; }
    void willEnterForeground() override { log += "foreground "; }
    std::string log;
    int launches = 0;
};

// The event starts zeroed, so fields that `fill` leaves alone read as 0. SDL copies it into its
// queue, so the local may go out of scope, and nothing acts on it until the window's run takes it
// out.
void push(const std::function<void(SDL_Event&)>& fill) {
    SDL_Event e{};
    fill(e);
    SDL_PushEvent(&e);
}

void pushApp(Uint32 type) {
    push([&](SDL_Event& e) { e.type = type; });
}

// SDL gives finger positions as fractions of the window, from the top left with y down. The design
// canvas has y up, so 0.25, 0.75 arrives as 0.25 * 720 = 180 and (1 - 0.75) * 1280 = 320.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    push([&](SDL_Event& e) {
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
    });
}

// Fills the button part of the event union, so `type` must be a button press or release; a motion
// event keeps its position in another member. `which` tells a real mouse from SDL's copy of a
// finger.
void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    push([&](SDL_Event& e) {
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    });
}

// Sets the key code alone; scancode, modifiers and repeat stay 0, so the host has to recognise the
// key by its code.
void pushKey(Uint32 type, SDL_Keycode key) {
    push([&](SDL_Event& e) {
        e.type = type;
        e.key.keysym.sym = key;
    });
}

// A 1080 x 1920 screen on the 720 x 1280 design canvas, touches and keys written down.
class DeviceWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this hint when video starts, so it has to be set before the window is created.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        Director::shared().reset();
        // One frame ends the run by itself, so a test queues all its events first and then calls
        // `run` once.
        window_ = WindowHost::create({.screen = {1080, 1920}, .maxFrames = 1});
        // If this fails, gtest skips the test body but still calls TearDown, which copes with a
        // null window and scene.
        ASSERT_TRUE(window_);
        // 1080 / 720 and 1920 / 1280 are both 1.5, so the exact fit distorts nothing and expected
        // positions are plain fractions of 720 and 1280.
        Director::shared().setDesignResolution(720, 1280, ResolutionPolicy::ExactFit);
        scene_ = Scene::create();
        Director::shared().runWithScene(scene_);
        RefPtr<TouchListener> touch = TouchListener::create();
        // Returning true claims the touch; a listener that refuses it gets no move, end or cancel
        // for it.
        touch->onTouchBegan = [this](Touch& t) {
            note("down", t.location);
            return true;
        };
        touch->onTouchMoved = [this](Touch& t) { note("move", t.location); };
        touch->onTouchEnded = [this](Touch& t) { note("up", t.location); };
        touch->onTouchCancelled = [this](Touch&) { seen_.push_back("cancel"); };
        Director::shared().input().addTouchListener(touch, scene_.get());
        RefPtr<KeyboardListener> keys = KeyboardListener::create();
        // Other keys are written as "key", so a wrong mapping shows up in the comparison instead
        // of being dropped.
        keys->onKeyPressed = [this](KeyCode k) { seen_.push_back(k == KeyCode::Back ? "back down" : "key"); };
        keys->onKeyReleased = [this](KeyCode k) { seen_.push_back(k == KeyCode::Back ? "back up" : "key"); };
        Director::shared().input().addKeyboardListener(keys, scene_.get());
    }
    // The listeners capture this fixture, so the director is reset here, while the members they
    // write to still exist.
    void TearDown() override {
        scene_ = nullptr;
        window_.reset();
        Director::shared().reset();
    }
    // Positions to the nearest 4 design points: a finger lands on a window pixel, which is a
    // few design points wide in the dummy driver's small window.
    void note(const char* what, Vec2 at) {
        // Rounds to a multiple of 4: 361.3 / 4 is 90.3, which rounds to 90 and gives 360. Expected
        // positions in the tests must therefore be multiples of 4 themselves.
        const auto snap = [](float v) { return std::to_string(static_cast<int>(std::lround(v / 4)) * 4); };
        seen_.push_back(std::string(what) + " " + snap(at.x) + "," + snap(at.y));
    }

    std::unique_ptr<WindowHost> window_;
    RefPtr<Scene> scene_;
    RecordingApplication app_;
    std::vector<std::string> seen_;
};

TEST_F(DeviceWindow, AppEventsTakeTheGameToTheBackgroundAndBack) {
    pushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    pushApp(SDL_APP_WILLENTERBACKGROUND);  // cancels the touch in progress
    pushApp(SDL_APP_DIDENTERBACKGROUND);
    pushFinger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);  // nothing plays in the background
    pushApp(SDL_APP_WILLENTERFOREGROUND);
    pushApp(SDL_APP_DIDENTERFOREGROUND);
    // The second trip sends just one event each way, where the first sent two. The log must still
    // hold one call per direction for both trips: a pair is not counted twice, and half a pair is
    // enough.
    pushApp(SDL_APP_WILLENTERBACKGROUND);
    pushApp(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(window_->run(app_), 0);
    EXPECT_EQ(app_.log, "background foreground background foreground ");
    EXPECT_EQ(seen_, (std::vector<std::string>{"down 360,640", "cancel"}));
}

TEST_F(DeviceWindow, LowMemoryReleasesCachedTextures) {
    FileUtils::shared().setContentRoot(SL_CONTENT_DIR);
    // Textures left by earlier tests would spoil the exact count of 1 below.
    TextureCache::shared().clear();
    ASSERT_TRUE(TextureCache::shared().get("ui_teach/hand.png"));
    ASSERT_EQ(TextureCache::shared().size(), 1u);
    pushApp(SDL_APP_LOWMEMORY);
    EXPECT_EQ(window_->run(app_), 0);
    EXPECT_EQ(TextureCache::shared().size(), 0u);
    EXPECT_EQ(app_.log, "") << "low memory is no trip to the background";
    // The content root is shared by the whole process, so it is put back for the tests that
    // follow.
    FileUtils::shared().setContentRoot(".");
}

TEST_F(DeviceWindow, OneFingerPlaysAsTheTouchAndSdlsCopiesAreNotCountedTwice) {
    pushFinger(SDL_FINGERDOWN, 7, 0.0f, 0.0f);
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of the finger
    pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                // a second finger: ignored
    pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5);                     // the mouse waits for the finger too
    pushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    pushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.75f);
    pushFinger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    pushFinger(SDL_FINGERUP, 7, 1.0f, 1.0f);
    pushMouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID);
    // Finger 7 has been lifted by now, so this touch is not dropped as a second finger: its device
    // id alone must rule it out.
    pushFinger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);  // SDL's touch copy of the mouse
    pushFinger(SDL_FINGERUP, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    EXPECT_EQ(window_->run(app_), 0);
    // Finger 7 alone is heard. The window's top left is 0,1280 in design points and its bottom
    // right is 720,0.
    EXPECT_EQ(seen_, (std::vector<std::string>{"down 0,1280", "move 180,320", "up 720,0"}));
}

TEST_F(DeviceWindow, TheDevicesBackKeyAndEscapeAreBothBack) {
    pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    pushKey(SDL_KEYUP, SDLK_AC_BACK);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(window_->run(app_), 0);
    EXPECT_EQ(seen_, (std::vector<std::string>{"back down", "back up", "back down", "back up"}));
}

// The hosted run as an app host calls it, twice in one process like an activity made anew.
RecordingApplication* gHostedApp = nullptr;
// Counts over both runs and is not set back between them, so it must equal the run's number.
int gStops = 0;
// The static owner keeps the application alive after the hosted run returns, so the test can still
// read its launch count. The next start replaces it with a fresh one.
void startRecordingApp() {
    static std::unique_ptr<RecordingApplication> owner;
    owner = std::make_unique<RecordingApplication>();
    gHostedApp = owner.get();
}
void stopRecordingApp() {
    ++gStops;
}
// Constructed during static initialisation, so both hooks are registered before a test body runs.
StartHookRegistration registration{&startRecordingApp, &stopRecordingApp};

TEST(HostedGame, EachRunStartsLaunchesAndStopsTheRegisteredGame) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Setting a sink hands back the previous one, which is restored at the end.
    const LogSink before = setLogSink({});
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(runHostedGame({.platform = {.contentRoot = ".", .writablePath = "/tmp/sl-hosted-game",
                                              .logThroughSdl = false},
                                 .maxFrames = 2}),
                  0);
        ASSERT_NE(gHostedApp, nullptr);
        // Stays 1 in the second run too, because each start makes a new application; one carried
        // over would show 2.
        EXPECT_EQ(gHostedApp->launches, 1) << "run " << run;
        EXPECT_EQ(gStops, run);
    }
    // The path was given without a trailing slash and comes back with one.
    EXPECT_EQ(FileUtils::shared().writablePath(), "/tmp/sl-hosted-game/");
    // The file settings outlive the hosted run, so they are cleared here for later tests.
    FileUtils::shared().setContentFiles(nullptr);
    FileUtils::shared().setWritablePath("");
    setLogSink(before);
}

}  // namespace
}  // namespace engine::testing
