#include "screens/LayerPauseGame.h"

#include "puzzle/scene/LayerMain.h"

engine::RefPtr<LayerPauseGame> LayerPauseGame::create() { return engine::createInitialised<LayerPauseGame>(); }

bool LayerPauseGame::init() {
    if (!PlaceholderDialog::init()) {
        return false;
    }
    setLines({"Paused"});
    addButton({"Resume", [this] { resume(); }});
    addButton({"Restart", [this] { restart(); }});
    return true;
}

void LayerPauseGame::resume() {
    if (auto* game = dynamic_cast<LayerMain*>(parent())) {
        game->ScoreMoveRight();
    }
    removeFromParent(true);
}

void LayerPauseGame::restart() {
    if (auto* game = dynamic_cast<LayerMain*>(parent())) {
        game->resetGame();
    }
    removeFromParent(true);
}
