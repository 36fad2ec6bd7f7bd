/*
 * Carries out the screens' navigation requests: a new or continued game replaces the running
 * scene, while the leaderboard opens as a dialog over the calling screen.
 */
#include "app/shell/GameNavigator.h"

#include "engine/core/Director.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/base/LayerBase.h"

void GameNavigator::newGame() {
    engine::Director::shared().replaceScene(LayerMain::createScene());
}

void GameNavigator::continueGame() {
    engine::Director::shared().replaceScene(LayerMain::createContinuingScene());
}

void GameNavigator::openLeaderboard(engine::Node* screen, std::function<void()> onClosed) {
    if (engine::RefPtr<LayerTopLine> dialog = LayerTopLine::create()) {
        // Set before the dialog opens; if none could be created, onClosed is dropped uncalled.
        dialog->setOnClosed(std::move(onClosed));
        LayerBase::openDialog(screen, dialog.get(), LayerBase::kDialogZOrder, LayerBase::kLeaderboardTag);
    }
}

void GameNavigator::install() {
    Navigator::install(std::make_unique<GameNavigator>());
}
