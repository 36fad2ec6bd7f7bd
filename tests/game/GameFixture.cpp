/*
 * Brings up a fake SDK and a headless stage for each test, resets the global data before and
 * after, and turns a test's intent, such as a drag or a revive answer, into host input and SDK
 * answers. A game must have been started before cellCentre can read its geometry. Each touch in a
 * drag is followed by step(), so the scene gets a frame to act on it.
 */
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <cmath>

#include "app/ADsControl.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "puzzle/autoplay/AutoPlayer.h"

void GameFixture::SetUp() {
    uiData::resetForTests();
    ADsControl::clearReward();
    sdk_ = std::make_unique<ScopedFakeSdk>();
    stage_ = std::make_unique<HeadlessStage>(engine::Size{720, 1280}, 0.25f);
    uiData::getInstance();
}

void GameFixture::TearDown() {
    // The stage goes first, while the fake SDK still stands. Left to the destructor the order
    // would turn round, since sdk_ is declared after stage_.
    stage_.reset();
    sdk_.reset();
    ADsControl::clearReward();
    uiData::resetForTests();
}

LayerMain& GameFixture::startGame(int32_t teachIndex, uint32_t seed) {
    uiData::teachIndex = teachIndex;
    Tools::seedRandom(seed);
    engine::Director::shared().replaceScene(LayerMain::createScene(seed));
    step();
    return game();
}

LayerMain& GameFixture::game() {
    LayerMain* running = autoplay::AutoPlayer::runningGame();
    EXPECT_NE(running, nullptr);
    return *running;
}

engine::Vec2 GameFixture::cellCentre(rules::CellPos cell) const {
    const rules::Point p = rules::cellCenter(autoplay::AutoPlayer::runningGame()->geometry(), cell);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void GameFixture::dragSlotTo(int32_t slot, engine::Vec2 to, bool lift) {
    const rules::Point home = LayerMain::MODE_XY[static_cast<size_t>(slot)];
    const engine::Vec2 start{static_cast<float>(home.x), static_cast<float>(home.y)};
    // The starts cancel out: the finger stops at `to` with kLiftHeight taken off its y, because
    // the held piece rides that far above the finger.
    const engine::Vec2 end = start + (to - engine::Vec2{start.x, start.y + LayerMain::kLiftHeight});
    host().touchDown(start);
    step();
    constexpr int kMoves = 6;
    for (int k = 1; k <= kMoves; ++k) {
        const float t = static_cast<float>(k) / kMoves;
        host().touchMove(
            {std::round(start.x + (end.x - start.x) * t), std::round(start.y + (end.y - start.y) * t)});
        step();
    }
    if (lift) {
        host().touchUp(end);
        step();
    }
}

void GameFixture::finishClearing() {
    // At most 120 frames. The fatal check below leaves only this helper, so the calling test runs
    // on after a failure.
    for (int i = 0; i < 120 && game().isClearing(); ++i) step();
    ASSERT_FALSE(game().isClearing());
}

void GameFixture::allowRevive(bool reviveable, bool videoReady) {
    (*sdk_)->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", reviveable);
    (*sdk_)->setAnswer("hasRewardAd", "()Z", videoReady);
}

bool GameFixture::celebratingClearBoard(const LayerMain& scene) {
    const auto& children = scene.clearFeel()->children();
    return std::any_of(children.begin(), children.end(),
                       [](const auto& child) { return child->name() == "Node_Board_Clear"; });
}

std::array<int32_t, rules::kBoardCells> GameFixture::rowsFilled(std::initializer_list<int32_t> rows) {
    std::array<int32_t, rules::kBoardCells> colors{};
    for (int32_t r : rows) {
        for (int32_t c = 0; c < rules::kBoardCols; ++c)
            colors[static_cast<size_t>(r * rules::kBoardCols + c)] = 1;
    }
    return colors;
}
