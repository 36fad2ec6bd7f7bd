/*
 * Walks the app through its screens and dialogs at three screen shapes and hands each picture to
 * the caller's callback. For each shape it creates a headless host, puts a fake SDK behind the
 * app, fills in the player data, then steps time between stops so that animations run before a
 * picture is taken. Player data and the director are shared by the shapes, so a pass resets the
 * data before the app starts and the director once the last stop is done. A failed stop is noted
 * and the pass goes on, but without a host or a game screen it ends early.
 */
#include "tests/visual/Tour.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/AppShell.h"
#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessHost.h"
#include "fixtures/game/FakeSdk.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerRate.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/LayerAdLoading.h"

namespace {

struct Shape {
    const char* name;
    engine::Size screen;
};

// A classic 16:9 phone, a tall 20:9 phone (safe area above), a 4:3 tablet (extra width).
constexpr Shape kShapes[] = {
    {"phone_720x1280", {720, 1280}},
    {"tall_1080x2400", {1080, 2400}},
    {"tablet_1536x2048", {1536, 2048}},
};

// Keeps references to the host and the callback, so both must outlive it, while the prefix is its
// own copy. ok_ only goes from true to false: one failed stop fails the whole shape.
class Tour {
public:
    Tour(engine::HeadlessHost& host, const TourStop& stop, std::string prefix)
        : host_(host), stop_(stop), prefix_(std::move(prefix)) {}

    // Counts 60 steps to the second. The added 0.5 rounds to the nearest step instead of cutting
    // down: 0.2 s gives 12 steps, 1.5 s gives 90.
    void seconds(float s) { host_.step(static_cast<int>(s * 60.0f + 0.5f)); }

    void shot(const std::string& name) {
        if (!stop_(prefix_ + "_" + name, host_)) fail(name + ": not kept");
    }
    void fail(const std::string& what) {
        std::fprintf(stderr, "screen_tour: %s %s\n", prefix_.c_str(), what.c_str());
        ok_ = false;
    }
    bool ok() const { return ok_; }

    // Searches only the direct children of the running scene and takes the first whose dynamic
    // type fits. The pointer is borrowed from the scene, so look it up again after replaceScene().
    template <typename Screen>
    Screen* running() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children())
            if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
        return nullptr;
    }

    // Adds a dialog over a screen and takes its picture after it has settled; false when
    // the dialog could not be made.
    template <typename Dialog>
    bool dialogOver(engine::Node* screen, const std::string& name, int z = 999, float settle = 1.0f) {
        auto dialog = Dialog::create();
        // A null screen is accepted here, so callers can pass on what running() gave them
        // unchecked; it is recorded as a failure.
        if (!screen || !dialog) {
            fail(name + ": not made");
            return false;
        }
        screen->addChild(dialog.get(), z);
        seconds(settle);
        shot(name);
        return true;
    }

private:
    engine::HeadlessHost& host_;
    const TourStop& stop_;
    std::string prefix_;
    bool ok_ = true;
};

// A board half full, a score, the tutorial done: what a game looks like a minute in.
void setUpGameUnderWay(LayerMain& game) {
    std::array<int32_t, rules::kBoardCells> colors{};
    // Fills five cells in every eleven with colours 1 to 6 and leaves the rest at 0. Cell 0 gives
    // 0 and gets colour 1, cell 1 gives 7 and stays empty, cell 2 gives 14 % 11 = 3 and gets
    // colour 3.
    for (int32_t i = 0; i < rules::kBoardCells; ++i) colors[static_cast<size_t>(i)] = (i * 7) % 11 < 5 ? 1 + i % 6 : 0;
    game.setBoardColors(colors);
    uiData::curScore = 1260;
}

bool tourOneShape(const Shape& shape, float scale, engine::RendererKind renderer, const TourStop& stop) {
    auto host = engine::HeadlessHost::create({.screen = shape.screen, .frameScale = scale, .renderer = renderer});
    if (!host) {
        std::fprintf(stderr, "screen_tour: %s: no %s frame\n", shape.name, engine::rendererKindName(renderer));
        return false;
    }
    ScopedFakeSdk sdk;
    // The second argument is a JNI signature: one String in, a boolean out.
    sdk->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
    sdk->setAnswer("hasRewardAd", "()Z", true);
    uiData::resetForTests();
    uiData::playerID = 4711;  // signed in already: the leaderboard keeps the name below
    uiData::PlayerName = "Player 4711";
    uiData::highScore = 8420;
    Tour tour(*host, stop, shape.name);
    {
        // The inner block destroys the shell before the fake SDK and the host, which were created
        // ahead of it.
        AppShell shell(false);
        shell.launch();
        tour.seconds(1.0f);
        tour.shot("1_loading");
        tour.seconds(3.0f);
        tour.shot("2_home");

        uiData::teachIndex = 3;
        // Seeded before each screen, so every run shows the same pieces and names.
        Tools::seedRandom(7);
        engine::Director::shared().replaceScene(LayerMain::createScene());
        tour.seconds(0.1f);
        LayerMain* game = tour.running<LayerMain>();
        if (!game) {
            tour.fail("game: not made");
            return false;
        }
        setUpGameUnderWay(*game);
        tour.seconds(2.0f);
        tour.shot("3_game");
        // The revive's centre blast a few ticks in: cells exploding outwards along their lines.
        game->ContinueLiveSkill();
        tour.seconds(0.2f);
        tour.shot("3_game_clearing");
        tour.seconds(1.5f);

        game->showLayerPause();
        tour.seconds(1.0f);
        tour.shot("4_pause");
        for (const auto& child : game->children())
            if (auto* pause = dynamic_cast<LayerPauseGame*>(child.get())) pause->uiExitAction();
        tour.seconds(0.5f);

        game->ShowLayerContinue();
        tour.seconds(1.5f);
        tour.shot("5_revive");
        game->removeChildByTag(LayerMain::kReviveDialogTag);
        // The overlay removes itself once its animation has asked for the ad.
        tour.dialogOver<LayerAdLoading>(game, "6_ad_loading", 9999, 0.3f);

        uiData::curScore = 9120;
        uiData::highScore = 9120;
        Tools::seedRandom(7);
        engine::Director::shared().replaceScene(LayerWinEngine::createScene(true));
        tour.seconds(4.0f);
        tour.shot("7_result");
        LayerWinEngine* result = tour.running<LayerWinEngine>();
        tour.dialogOver<LayerRate>(result, "8_rate");
        if (result) result->removeAllChildren();  // a fresh screen for the next dialog
        Tools::seedRandom(7);
        engine::Director::shared().replaceScene(LayerWinEngine::createScene(true));
        tour.seconds(4.0f);
        result = tour.running<LayerWinEngine>();
        // The nickname dialog goes one z step above the leaderboard, which stays open beneath it,
        // so it is tried only when the leaderboard was made.
        if (tour.dialogOver<LayerTopLine>(result, "9_leaderboard", LayerBase::kDialogZOrder)) {
            tour.dialogOver<LayerUpdateName>(result, "10_nickname", LayerBase::kDialogZOrder + 1);
        }
        engine::Director::shared().reset();
    }
    return tour.ok();
}

}  // namespace

bool runScreenTour(float scale, engine::RendererKind renderer, const TourStop& stop) {
    bool ok = true;
    // The call stands left of && so that the remaining shapes still run after one has failed.
    for (const Shape& shape : kShapes) ok = tourOneShape(shape, scale, renderer, stop) && ok;
    return ok;
}
