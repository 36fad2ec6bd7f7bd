#pragma once
// Stand-in result screen until the real one lands: score, best and "next game".

#include "engine/core/Scene.h"
#include "screens/PlaceholderDialog.h"

class LayerWinEngine : public PlaceholderDialog {
public:
    /// A new scene holding the result screen of the game just finished.
    static engine::RefPtr<engine::Scene> createScene();
    bool init() override;
    /// Replaces the scene by a new game.
    void nextGame();
};
