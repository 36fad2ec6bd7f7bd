// The game in progress: what is saved when the board settles, and a game scene that goes on
// from a saved game.
#include <algorithm>

#include "data/uiData.h"
#include "puzzle/progress/GameRecord.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/scene/LayerMain.h"

engine::RefPtr<engine::Scene> LayerMain::createContinuingScene() {
    const std::optional<progress::SavedGame> saved =
        progress::GameRecord::load(uiData::getInstance()->modeShapes);
    if (!saved) {
        return createScene();
    }
    auto scene = engine::Scene::create();
    if (auto layer = engine::createInitialised<LayerMain>(*saved)) {
        scene->addChild(layer);
    }
    return scene;
}

void LayerMain::saveIfSettled() {
    if (!isSettled()) {
        return;
    }
    settled_ = snapshot();
    saveProgress();
}

void LayerMain::saveProgress() {
    // A scene being set up saves when it enters (onEnter below).
    if (isRunning()) {
        record_.save(settled_);
    }
}

bool LayerMain::flushProgress() {
    return record_.flush();
}

void LayerMain::onEnterBackground() {
    saveProgress();
    flushProgress();
}

void LayerMain::onEnter() {
    LayerBase::onEnter();
    saveProgress();
}

void LayerMain::onExit() {
    flushProgress();
    LayerBase::onExit();
}

progress::SavedGame LayerMain::snapshot() const {
    progress::SavedGame game;
    game.catalogue = rules::catalogueIdentity(uiData::getInstance()->modeShapes);
    game.teachIndex = uiData::teachIndex;
    for (size_t i = 0; i < board_.cells.size(); ++i) {
        game.colors[i] = board_.cells[i].id;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i]) {
            game.pieces[i] = slots_[i]->getModeId();
            game.pieceColors[i] = slots_[i]->getColorId();
        }
    }
    game.score = uiData::curScore;
    game.best = uiData::highScore;
    game.bestAtStart = bestAtStart_;
    game.newBest = isBreakingNewTop;
    game.colorBase = ObjMode::COLOR_BASE;
    game.easy = easy_;
    // An offer still awaiting the player's answer is made again when the game goes on.
    game.easy.reviveOffered = reviveOffered_ && !reviveAwaited_;
    game.easy.scoreAtRevive = scoreAtRevive_;
    game.seed = gameSeed_;
    game.random = dealRandom_.state();
    game.proof = proof_;
    return game;
}

bool LayerMain::init(const progress::SavedGame& saved) {
    if (!setUpFrame()) {
        return false;
    }
    addJewels();
    installSavedGame(saved);
    finishSetUp();
    saveIfSettled();
    // The end rules hold as if the game had never stopped: a board where nothing fits ends now.
    endIfNothingFits();
    return true;
}

void LayerMain::installSavedGame(const progress::SavedGame& saved) {
    uiData::teachIndex = saved.teachIndex;
    uiData::curScore = saved.score;
    // The best reached in this game may never have reached "engine_ui_rms".
    uiData::highScore = std::max(uiData::highScore, saved.best);
    shownScore_ = uiData::curScore;
    shownBest_ = uiData::highScore;
    bestAtStart_ = saved.bestAtStart;
    isBreakingNewTop = saved.newBest;
    if (announcesNewBest()) {
        showNewBestBadge();
    }
    ObjMode::COLOR_BASE = saved.colorBase;
    easy_ = saved.easy;
    reviveOffered_ = saved.easy.reviveOffered;
    scoreAtRevive_ = saved.easy.scoreAtRevive;
    gameSeed_ = saved.seed;
    dealRandom_.restore(saved.random);
    // A game saved before proofs were kept goes on without one: it sends none at its end.
    proof_ = saved.proof;
    setBoardFromColors(saved.colors);
    placeOffer(saved.pieces, saved.pieceColors);
    if (uiData::teachIndex == 0) {
        addTeachOverlay("Layer_Teach1.csb");
    } else if (uiData::teachIndex == 1) {
        addTeachOverlay("Layer_Teach2.csb");
    } else if (saved.colors == rules::TeachMap3) {
        // Saved on the tutorial's last board before its first drop (the tutorial counts as
        // done once that board shows; a played game is most unlikely to leave this very pattern).
        showLastTutorialTip();
    }
}
