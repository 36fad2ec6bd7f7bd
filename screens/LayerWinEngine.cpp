#include "screens/LayerWinEngine.h"

#include <string>

#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Director.h"
#include "puzzle/scene/LayerMain.h"

engine::RefPtr<engine::Scene> LayerWinEngine::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = engine::createInitialised<LayerWinEngine>()) {
        scene->addChild(layer);
    }
    return scene;
}

LayerWinEngine::LayerWinEngine() {
    commitWinSucces = false;
    commitWinScore = uiData::curScore < uiData::highScore ? uiData::highScore : uiData::curScore;
    commitScore(commitWinScore);
}

bool LayerWinEngine::init() {
    if (!PlaceholderDialog::init()) {
        return false;
    }
    // The best score reached in this game is kept on the device.
    uiRms::writeRMS();
    setLines({LayerMain::isBreakingNewTop ? "New best!" : "Game over",
              "Score " + std::to_string(uiData::curScore), "Best " + std::to_string(uiData::highScore)});
    addButton({"Next game", [this] { nextGame(); }});
    return true;
}

void LayerWinEngine::nextGame() {
    engine::Director::shared().replaceScene(LayerMain::createScene());
}
