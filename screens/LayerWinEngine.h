#pragma once
// Stand-in result screen until the real one lands: score, best and "next game".

#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "screens/PlaceholderDialog.h"

class LayerWinEngine : public PlaceholderDialog {
public:
    /// A new scene holding the result screen of the game just finished.
    static engine::RefPtr<engine::Scene> createScene();
    bool init() override;
    /// Replaces the scene by a new game.
    void nextGame();

    /// Submits the larger of the finished game's score and the best to this week's board.
    LayerWinEngine();
    /// The score of the latest submission, and whether the server confirmed it (true at start).
    static int32_t commitWinScore;
    static bool commitWinSucces;
    /// Sends a score to this week's board; the reply sets `commitWinSucces`.
    static void commitScore(int32_t score);
    static void commitScoreCallback(engine::HttpClient& client, const engine::HttpResponse& response);
};
