#pragma once
// The result screen: the final score counting up, the best score, the entry animations and
// the new-best ribbon, the local top-scores list, the leaderboard submission, and four
// buttons: next game, leaderboard, rating, share. The back key closes an open dialog or
// starts the next game; nothing leads back home from here.

#include <cstdint>
#include <optional>

#include "engine/core/KeyboardListener.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/Timeline.h"
#include "puzzle/rules/GameProof.h"
#include "screens/base/LayerBase.h"

class LayerWinEngine : public LayerBase {
public:
    static constexpr const char* kSceneFile = "Scene_Win.csb";
    static constexpr const char* kNewBestFile = "Node_Win_Top_New.csb";
    static constexpr const char* kCountSound = "sound/score.ogg";
    static constexpr const char* kWinSound = "sound/hwin.ogg";
    /// Where the leaderboard dialog sits.

    /// The score of the latest submission, and whether the server confirmed it (true at start).
    static int32_t commitWinScore;
    static bool commitWinSucces;

    /// A new scene holding one new result screen for the game just finished; `newBest` is
    /// whether that game passed the best score that stood when it began, `proof` the game's
    /// proof when it kept one (sent after the submission when the game scored the best).
    static engine::RefPtr<engine::Scene> createScene(bool newBest,
                                                     std::optional<rules::GameProof> proof = std::nullopt);

    /// Starts the counting sound, updates the top-scores list and submits the score.
    LayerWinEngine();
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    // The entry animation chain; each step happens once.
    void StartAniAction();
    void NextAniAction();
    void StartTopAniAction();
    void NextTopAniAction();

    /// One frame of the count-up; its end stops the counting sound and saves the state once.
    void updateShowScore();
    /// On ended: stops the counting sound, then by index: next game, leaderboard, rating, share.
    void menuItemsCallback(engine::Node* sender, touchType type) override;
    /// Next game, behind a full-screen ad when one is due.
    void ShowWinNextFullAdPreAni();
    /// Closes the native ad and starts a new game scene.
    void showHomeScene();
    /// Opens the leaderboard dialog (kDialogZOrder, kLeaderboardTag).
    void ShowLayerTopLine();
    /// Opens the rating dialog (kDialogZOrder, kRateTag) after closing the native ad.
    void showLayerRate();
    /// A dialog over this screen closed: the native ad comes back when allowed and ready.
    void ShowNativeCallback();
    /// Sends a score to this week's board without waiting; the reply sets `commitWinSucces`
    /// and, when it confirms the score, sends the held proof.
    static void commitScore(int32_t score);
    static void commitScoreCallback(engine::HttpClient& client, const engine::HttpResponse& response);
    /// Back key: closes the leaderboard or rating dialog, else starts the next game.
    void onKeyReleased(engine::KeyCode key);

    int32_t shownScore() const { return shownScore_; }
    int32_t shownBest() const { return shownBest_; }
    int32_t countStep() const { return countStep_; }
    bool countDone() const { return countDone_; }

private:
    /// Is this child (kLeaderboardTag) the leaderboard dialog?
    static bool isTopLineDialog(engine::Node* child);
    void stopCountSound();
    void stopWinSound();

    engine::Timeline* winTimeline_ = nullptr;  // owned by uiRoot
    int32_t shownBest_ = 0;
    int32_t shownScore_ = 0;
    int32_t countStep_ = 1;
    int countSoundId_ = -1;
    int winSoundId_ = -1;
    engine::NumberLabel* bestLabel_ = nullptr;
    engine::NumberLabel* scoreLabel_ = nullptr;
    bool countDone_ = false;
    bool nativeAdAllowed_ = false;
    bool newBest_ = false;
    engine::Node* newBestNode_ = nullptr;
    engine::Timeline* newBestTimeline_ = nullptr;  // owned by newBestNode_
    engine::RefPtr<engine::KeyboardListener> keyListener_;
};
