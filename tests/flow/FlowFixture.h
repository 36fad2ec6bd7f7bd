#pragma once
// A launched game for flow tests: a headless screen, a recording SDK (or none), the recording
// audio backend, fresh player state, and the AppShell started on them.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/shell/AppShell.h"
#include "engine/audio/NullAudioBackend.h"
#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"

/// What a flow test starts with.
struct FlowSetup {
    engine::Size screen{720, 1280};
    bool withSdk = true;  ///< false: nothing behind the SDK seam, as on a desktop without one
    /// The shell puts the desktop stand-in SDK behind the seam (with `withSdk` false).
    bool desktopSdk = false;
    std::set<std::string, std::less<>> frontEndSwitches;
};

/// Owns the whole launched game for one test; everything is put back afterwards.
class FlowGame {
public:
    explicit FlowGame(const FlowSetup& setup = {});
    ~FlowGame();

    /// Runs start-up (the loading screen becomes the running scene on the next step).
    void launch();
    /// The running scene's first child as a screen type, or null.
    template <typename Screen>
    Screen* screen() const {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->children().front().get());
    }
    /// The names of the SDK methods called so far, in order.
    std::vector<std::string> sdkMethods() const;

    HeadlessStage stage;
    std::optional<ScopedFakeSdk> sdk;
    std::shared_ptr<engine::AudioRecord> audio = std::make_shared<engine::AudioRecord>();
    std::unique_ptr<AppShell> shell;
};
