// Typing into the nickname field through the desktop window: SDL text input, IME composition
// and backspace reach the field and the dialog's stored text.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/sdl/WindowHost.h"
#include "engine/ui/SceneLoader.h"
#include "leaderboard/dialogs/CCTextInputAction.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "tests/lbscreens/LbStage.h"

namespace {

// The test builds its scene itself before the window runs, so launch only reports success and
// leaves the Director as it stands.
class NoApplication : public engine::Application {
public:
    bool launch() override { return true; }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
};

// SDL_strlcpy cuts the text to the event's fixed array, so a test string has to fit there whole.
// SDL_PushEvent copies the event into the queue, which is why a local one will do.
void pushText(Uint32 type, const char* utf8) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT) {
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    } else {
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
    }
    SDL_PushEvent(&e);
}

void pushBackspace() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
}

TEST(DesktopTyping, SdlTextInputCompositionAndBackspaceReachTheNameField) {
    // The hint has to be set before SDL's video starts; the dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("sl_desktop_typing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    engine::Director::shared().reset();
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(SL_CONTENT_DIR);
    files.clearSearchPaths();
    files.addSearchPath("res");
    files.setWritablePath(scratch.string() + "/");
    engine::SceneLoader::clearCache();
    auto sdk = std::make_shared<DeviceSdk>();
    TeskSDK::setBackend(sdk);
    uiData::resetForTests();
    CCTextInputAction::resetForTests();
    {
        // With maxFrames at 1 the run ends by itself, so the events below are queued before it
        // starts.
        std::unique_ptr<engine::WindowHost> window =
            engine::WindowHost::create({.screen = {720, 1280}, .maxFrames = 1});
        ASSERT_TRUE(window);
        engine::Director::shared().setDesignResolution(720, 1280, engine::ResolutionPolicy::ExactFit);
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::Director::shared().runWithScene(scene);
        uiData::PlayerName = "";
        engine::RefPtr<LayerUpdateName> dialog = LayerUpdateName::create();
        ASSERT_TRUE(dialog);
        scene->addChild(dialog.get());
        dialog->nameField()->attachWithIme();

        NoApplication app;
        // The third character takes two bytes and the backspace must remove both, which leaves
        // "Zo" for the three-byte star to follow. The last event is an open composition, so its
        // two bytes are shown but not stored.
        pushText(SDL_TEXTINPUT, "Zo\xC3\xAB");
        pushBackspace();
        pushText(SDL_TEXTINPUT, "#\xE2\x98\x85");
        pushText(SDL_TEXTEDITING, "\xCE\xA9");
        EXPECT_EQ(window->run(app), 0);

        EXPECT_EQ(CCTextInputAction::getString(), "Zo\xE2\x98\x85") << "backspace, then '#' dropped";
        EXPECT_EQ(static_cast<const engine::TextLabel*>(dialog->nameField())->getString(),
                  "Zo\xE2\x98\x85\xCE\xA9")
            << "the composition shows after the text without being stored";
        // Leaving the field with a composition still open must not commit it: the stored text
        // stays as it was.
        dialog->nameField()->detachWithIme();
        EXPECT_EQ(CCTextInputAction::getString(), "Zo\xE2\x98\x85");
        // The test drops its own references first, so that they do not keep the scene alive past
        // the Director's reset. The window outlives both and goes at the closing brace.
        scene = nullptr;
        dialog = nullptr;
        engine::Director::shared().reset();
    }
    TeskSDK::setBackend(nullptr);
    uiData::resetForTests();
    CCTextInputAction::resetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace
