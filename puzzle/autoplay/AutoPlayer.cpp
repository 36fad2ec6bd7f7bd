#include "puzzle/autoplay/AutoPlayer.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "app/ADsControl.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "puzzle/autoplay/MoveChooser.h"
#include "puzzle/scene/DragPath.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/uiTools.h"

namespace autoplay {

namespace {

template <typename Screen>
Screen* screenOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    }
    return nullptr;
}

// The game scene and whether the result screen is up, from one pass over the scene's children:
// asked every frame, and a cast that fails (the game scene taken for the result screen) costs
// several times one that succeeds.
struct Screens {
    LayerMain* game = nullptr;
    bool result = false;
};

Screens screensOf(engine::Scene* scene) {
    Screens screens;
    if (!scene) return screens;
    for (const auto& child : scene->children()) {
        if (auto* game = dynamic_cast<LayerMain*>(child.get())) {
            if (!screens.game) screens.game = game;
        } else if (dynamic_cast<LayerWinEngine*>(child.get())) {
            screens.result = true;
        }
    }
    return screens;
}

}  // namespace

AutoPlayer::AutoPlayer(engine::HeadlessHost& host, PlayOptions options) : host_(host), options_(options) {}

LayerMain* AutoPlayer::runningGame() {
    return screenOf<LayerMain>(engine::Director::shared().runningScene());
}

void AutoPlayer::step(int32_t frames) {
    engine::Director& director = engine::Director::shared();
    for (int32_t i = 0; i < frames; ++i, ++frames_) {
        if (options_.drawEvery > 0 && frames_ % options_.drawEvery == 0) {
            host_.step(1);
        } else {
            director.setRenderer(nullptr);
            director.step(engine::HeadlessHost::kStep);
            director.setRenderer(&host_.renderer());
        }
        if (!options_.onFrame) continue;
        if (LayerMain* game = runningGame()) options_.onFrame(*game, frames_);
    }
}

GameReport AutoPlayer::playGame(uint32_t seed) {
    if (options_.freshPlayer) {
        uiData::highScore = 0;
        uiData::winCount = 0;
        uiData::dayWinCount = 0;
        uiData::firstRate = false;
    }
    Tools::seedRandom(seed);
    engine::Director::shared().replaceScene(LayerMain::createScene(seed));
    return playOn();
}

GameReport AutoPlayer::playOn() {
    GameReport report;
    frames_ = 0;
    step();
    while (frames_ < options_.frameLimit) {
        const Screens screens = screensOf(engine::Director::shared().runningScene());
        if (screens.result) {
            report.reachedResult = true;
            break;
        }
        LayerMain* game = screens.game;
        if (!game) {
            step();
            continue;
        }
        report.finalBoard = game->board();
        report.proof = game->proof();
        if (game->getChildByTag(LayerMain::kReviveDialogTag)) {
            report.reviveOffered = true;
            report.revived = answerReviveDialog(*game) || report.revived;
            continue;
        }
        const bool limitReached =
            options_.dropLimit > 0 && static_cast<int32_t>(report.moves.size()) >= options_.dropLimit;
        const bool unsettled = (options_.settleBeforeDrop || limitReached) && !game->isSettled();
        if (game->isClearing() || game->isLocked() || game->isDragging() || unsettled) {
            step();
            continue;
        }
        if (limitReached) {
            break;
        }
        const std::optional<rules::Move> move = chooseMove(game->board(), uiData::getInstance()->modeShapes,
                                                           game->currentOffer(), uiData::teachIndex);
        if (move && options_.pauseFrames > 0) {
            step(options_.pauseFrames);
            if (runningGame() != game) continue;
        }
        if (!move || !drag(*game, *move)) {
            step();
            continue;
        }
        report.moves.push_back(*move);
    }
    report.score = uiData::curScore;
    report.frames = frames_;
    return report;
}

bool AutoPlayer::drag(LayerMain& game, const rules::Move& move) {
    const engine::Vec2 start = dragStartPoint(move.slot);
    const engine::Vec2 end = dragPointOver(game, move.slot, move.anchor);
    const engine::RefPtr<LayerMain> keep(&game);  // readable even if its scene is replaced meanwhile
    host_.touchDown(start);
    step();
    if (!game.isDragging()) {
        host_.touchUp(start);
        step();
        return false;
    }
    for (int32_t k = 1; k <= options_.dragFrames; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(options_.dragFrames);
        host_.touchMove(
            {std::round(start.x + (end.x - start.x) * t), std::round(start.y + (end.y - start.y) * t)});
        step();
    }
    const rules::Offer offer = game.currentOffer();
    host_.touchUp(end);
    step();
    return game.currentOffer() != offer || runningGame() != &game;
}

bool AutoPlayer::answerReviveDialog(LayerMain& game) {
    auto* dialog = dynamic_cast<LayerContinueLive*>(game.getChildByTag(LayerMain::kReviveDialogTag));
    if (!dialog) {
        step();
        return false;
    }
    engine::Node* buttonNode =
        uiTools::seekNodeByName(dialog, options_.acceptRevive ? "Button_1" : "Button_0");
    if (!buttonNode) {
        step();
        return false;
    }
    const engine::Size size = buttonNode->contentSize();
    const engine::Vec2 button = buttonNode->convertToWorldSpace({size.width / 2, size.height / 2});
    host_.touchDown(button);
    step();
    host_.touchUp(button);
    if (!options_.acceptRevive) {
        step();
        return false;
    }
    // The SDK answers on a thread of its own. Waiting for the answer before the next frame
    // makes the frame that picks it up, and so the rest of the game, independent of timing.
    const auto deadline = std::chrono::steady_clock::now() + options_.rewardWait;
    while (!ADsControl::pendingReward() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The scene may be replaced while we wait (a failed video leads to the result screen);
    // holding a reference keeps `game` readable until it is known to be gone.
    const engine::RefPtr<LayerMain> keep(&game);
    step();
    // The result comes back through the SDK; wait for the scene to act on it.
    for (int32_t wait = 0; wait < 600 && runningGame() == &game && game.isLocked(); ++wait) step();
    return runningGame() == &game && !game.isLocked();
}

}  // namespace autoplay
