#pragma once
// The pause dialog over the game scene: resume, one switch for music and effects, restart
// (after an optional full-screen ad) and home.

#include <functional>

#include "screens/base/LayerBase.h"

/// Always a child of the running game scene (`LayerMain`). "Button_1" resumes, "Button_2"
/// switches sound, "Button_3" restarts, "Button_4" goes home; a touch that ends anywhere
/// else on the dialog resumes at once.
class LayerPauseGame : public LayerBase {
public:
    static constexpr const char* kSceneFile = "Scene_Pause_Game.csb";
    static constexpr const char* kSoundOnImage = "res/enginegame/soudon.png";
    static constexpr const char* kSoundOffImage = "res/enginegame/soundoff.png";
    static constexpr const char* kSymbolsOnImage = "res/enginegame/btn_symbols_on.png";
    static constexpr const char* kSymbolsOffImage = "res/enginegame/btn_symbols_off.png";
    static constexpr const char* kCalmOnImage = "res/enginegame/btn_calm_on.png";
    static constexpr const char* kCalmOffImage = "res/enginegame/btn_calm_off.png";

    /// Null when the scene file cannot be loaded or lacks one of the four buttons.
    static engine::RefPtr<LayerPauseGame> create();
    bool init() override;

    /// "Button_1": the other buttons fold back, the dialog leaves 0.25 s later, the score
    /// panel slides back at once.
    void menuCloseCallback(engine::Node* sender, touchType type) override;
    /// "Button_2": flips music and effects together and saves the sound settings.
    void menuSoundCallback(engine::Node* sender, touchType type);
    /// "Button_3": restarts the game in place, behind a full-screen ad when one is due.
    void menuResetCallback(engine::Node* sender, touchType type);
    /// "Button_4": saves the game in progress and replaces the scene by a new home screen,
    /// whose play button goes on with it.
    void menuHomeCallback(engine::Node* sender, touchType type);
    /// "Button_5" (colour symbols) and "Button_6" (reduced motion), when the scene file has
    /// them: flip the setting, show it and save the accessibility record.
    void menuSymbolsCallback(engine::Node* sender, touchType type);
    void menuCalmCallback(engine::Node* sender, touchType type);

    /// Puts the ad-loading overlay over this dialog; the restart waits for it.
    void showPauseFullAdPreAni();
    /// The overlay's end: restart, leave, and put the banner back.
    void showPauseFullAdEnd();
    /// Removes the dialog from the game scene, cleaned up.
    void uiExitAction();

    void onTouchEnded(engine::Touch& touch) override;

    /// What the game beneath does when the dialog resumes it, restarts it or leaves it for home.
    struct GameActions {
        std::function<void()> resume;
        std::function<void()> restart;
        std::function<void()> leave;
    };
    void setGameActions(GameActions actions) { game_ = std::move(actions); }

private:
    /// Both sound flags and the switch's image.
    void setSoundSwitch(bool on);
    /// The accessibility switches' images from the settings in force.
    void showAccessibilitySwitches();
    /// Saves the settings after a switch changed them and shows them.
    void accessibilityChanged();

    engine::Widget* symbolsButton_ = nullptr;
    engine::Widget* calmButton_ = nullptr;
    /// Restarts the game beneath and removes the dialog.
    void restartGame();
    /// Runs one of the game's actions while the dialog still stands over the game.
    void tellGame(const std::function<void()>& action);

    GameActions game_;
};
