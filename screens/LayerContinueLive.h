#pragma once
// The revive offer over the game scene: the score, a countdown that is the scene file's own
// timeline with a ticking sound, "no thanks" and "watch a video to play on".

#include <functional>

#include "engine/ui/NumberLabel.h"
#include "engine/ui/Timeline.h"
#include "screens/base/LayerBase.h"

/// Added by the game scene at kOverlayZOrder with tag LayerMain::kReviveDialogTag. Declining
/// or the countdown's end hands the game to the scene's failure path; asking for the video
/// leaves the outcome to the SDK's reward callback, which the scene polls. It always removes
/// itself at once, after stopping the ticking sound.
class LayerContinueLive : public LayerBase {
public:
    static constexpr const char* kSceneFile = "Scene_ContinueLive.csb";
    static constexpr const char* kTickSound = "sound/relivetime.mp3";
    /// The reward id the game scene waits for.
    static constexpr int kReviveRewardId = 1;
    /// Effect type shown on the video button when no video is ready ("Node_Touch_Ads_Fail.csb").
    static constexpr int kNoVideoEffectType = 9;

    /// Null when the scene file, its countdown or one of its buttons is missing: the game
    /// then ends as if no revive were offered.
    static engine::RefPtr<LayerContinueLive> create();
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    /// "Button_0" (index 0) declines, "Button_1" (index 1) asks for the video; began clicks.
    void menuItemsCallback(engine::Node* sender, touchType type) override;
    /// The countdown's last frame: the offer has run out.
    void EndOfTimeAni();
    /// Asks the SDK for the revive video and closes.
    void ShowADContinueVideo();
    /// Writes the current score into "AtlasLabel_Score".
    void updateShowScore();
    /// "Button_0"'s action: the game is over.
    void decline();

    /// Runs when the offer is declined or runs out, while the dialog is still over the game.
    void setOnDeclined(std::function<void()> onDeclined) { onDeclined_ = std::move(onDeclined); }

    /// The countdown timeline (owned by the dialog's root).
    engine::Timeline* countdown() const { return countdownTimeline_; }

private:
    void stopTickSound();
    void watchVideo(engine::Node* button);

    std::function<void()> onDeclined_;
    engine::Timeline* countdownTimeline_ = nullptr;
    engine::NumberLabel* scoreLabel_ = nullptr;
    int tickSoundId_ = -1;
};
