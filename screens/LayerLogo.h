#pragma once
// The loading screen: the first scene of a launch. It reads the sound settings, makes the
// player state, starts the leaderboard sign-in, and hands over to the home screen after
// 180 frames with the start-of-app sound sequence.

#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "screens/base/LayerBase.h"

/// Lives 180 frames (3 s at 60 frames per second); does not wait for the network.
class LayerLogo : public LayerBase {
public:
    static constexpr const char* kSceneFile = "Scene_Logo_Loading.csb";
    /// The frame on which the home screen takes over.
    static constexpr int32_t kHandOverFrame = 180;
    /// Delays of the leaderboard start-up sequence, seconds.
    static constexpr float kLoginDelay = 0.3f;
    static constexpr float kScoreDelay = 0.4f;

    /// A new scene holding one loading screen.
    static engine::RefPtr<engine::Scene> createScene();
    /// Sound settings, player state, scene file, banner, per-frame step, leaderboard start-up.
    bool init() override;
    /// Counts frames; the 180th replaces the scene by the home screen and starts the sound.
    void update(float dt) override;

    /// Runs on this layer: after 0.3 s `loginLeader`, after a further 0.4 s `loadLeaderScore`.
    void DelayLoadLeaderBoard();
    /// Leaderboard sign-in: draws an identity when the player has none, then registers it.
    /// Defined with the leaderboard code, like the handlers below.
    void loginLeader();
    /// The weekly ranking download.
    void loadLeaderScore();
    /// The registration's reply; only tested.
    static void loginLeaderCallback(engine::HttpClient& client, const engine::HttpResponse& response);
    /// The download's reply: rank, scores, name and rows, applied to class-wide state only.
    static void LoadLeaderScoreCallback(engine::HttpClient& client, const engine::HttpResponse& response);

    /// Frames seen since this screen was created.
    int32_t frameCount = 0;

private:
    void handOverToHome();
};
