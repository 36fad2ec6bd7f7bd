#pragma once
// The home screen: the title, a looping animation and the one play button.

#include "engine/core/KeyboardListener.h"
#include "engine/core/Scene.h"
#include "screens/base/LayerBase.h"

/// Shown after the loading screen and whenever the pause dialog goes home. Each creation
/// repeats the banner calls and reads the remote configuration into the player state.
class LayerMainUI : public LayerBase {
public:
    static constexpr const char* kSceneFile = "Scene_Logo.csb";

    /// True once a home screen has been created in this process; never cleared.
    static bool isIntoMainUI;

    /// A new scene holding one home screen.
    static engine::RefPtr<engine::Scene> createScene();
    /// Back-key listener, scene file with its looping timeline, "Button_1", banner,
    /// `isIntoMainUI`, remote configuration.
    bool init() override;

    /// "Button_1": began restores the effects volume and clicks; ended goes on with the saved
    /// game in progress, or starts a new game when there is none.
    virtual void menuPlayCallback(engine::Node* sender, touchType type);
    /// Back key: the SDK's quit dialog; nothing is saved and the app does not end here.
    void onKeyReleased(engine::KeyCode key);

    /// Reads "start", "step", "end" and "revive_bonus" from the remote configuration into
    /// `uiData::fdStart`, `fdStep`, `fdEnd` and `fdRevive_bonus`; 0 where the SDK lacks it.
    static void loadRemoteData();

private:
    engine::RefPtr<engine::KeyboardListener> keyListener_;
};
