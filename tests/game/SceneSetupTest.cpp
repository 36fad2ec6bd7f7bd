// Set-up and the frame loop: the safe-area shift, the banner refresh, the back key, the
// rating prompt, the advertisement before the result screen, and the start banner's layering.
#include <algorithm>

#include "app/sdk/DesktopSdk.h"
#include "app/sdk/TeskSDK.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerRate.h"
#include "screens/base/uiTools.h"
#include "tests/game/GameFixture.h"

class SceneSetupTest : public GameFixture {};

TEST_F(SceneSetupTest, TallScreensShiftTheBoardTheSlotsAndTheBands) {
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffX = 40;
    uiData::mobileOffY = 100;
    LayerMain& scene = startGame();
    EXPECT_EQ(scene.jewel({0, 0}).getCenterX(), 100);
    EXPECT_EQ(scene.jewel({0, 0}).getCenterY(), 1082);
    EXPECT_EQ(LayerMain::MODE_XY[0], (rules::Point{140, 260}));
    EXPECT_EQ(uiTools::seekNodeByName(scene.uiRoot, "Node_UI_Top")->position(), (engine::Vec2{0, 75}));
    EXPECT_EQ(uiTools::seekNodeByName(scene.uiRoot, "Node_UI_Mid")->position(), (engine::Vec2{0, 50}));
    EXPECT_EQ(uiTools::seekNodeByName(scene.uiRoot, "Node_UI_Down")->position(), (engine::Vec2{0, 25}));
    // A second scene does not add the shift twice.
    startGame();
    EXPECT_EQ(game().jewel({0, 0}).getCenterX(), 100);
    EXPECT_EQ(LayerMain::MODE_XY[0], (rules::Point{140, 260}));
    // A piece dropped on the shifted board lands on the cell under it.
    LayerMain& again = game();
    again.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
    dragSlotTo(0, {100, 1082});
    EXPECT_NE(again.board().at({0, 0}).id, 0);
}

TEST_F(SceneSetupTest, TheBannerIsAskedForAgainOnceAtTheSixHundredthFrame) {
    startGame();
    (*sdk_)->clearCalls();
    step(597);  // 598 steps so far
    EXPECT_TRUE((*sdk_)->callsTo("showBanner").empty());
    step(2);
    const auto banners = (*sdk_)->callsTo("showBanner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].signature, "(Ljava/lang/String;I)V");
    step(600);
    EXPECT_EQ((*sdk_)->callsTo("showBanner").size(), 1u);
}

TEST_F(SceneSetupTest, TheBackKeySavesAndQuitsEvenMidDrag) {
    LayerMain& scene = startGame();
    scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
    dragSlotTo(0, cellCentre({2, 2}), false);
    uiData::highScore = 4321;
    host().backKey();
    step();
    EXPECT_EQ((*sdk_)->callsTo("onQuit").size(), 1u);
    uiData::highScore = 0;
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::highScore, 4321);
}

// On a desktop the quit dialog is the window closing: the game is saved before the program ends.
TEST_F(SceneSetupTest, TheBackKeyWithTheDesktopSdkSavesThenEndsTheProgram) {
    LayerMain& scene = startGame();
    sdk_.reset();
    TeskSDK::setBackend(
        std::make_shared<DesktopSdk>(DesktopSdkSettings{}, engine::FileUtils::shared().writablePath()));
    scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
    uiData::highScore = 2468;
    step();
    EXPECT_FALSE(engine::Director::shared().isQuitRequested());
    host().backKey();
    EXPECT_TRUE(engine::Director::shared().isQuitRequested());
    TeskSDK::setBackend(nullptr);
    uiData::highScore = 0;
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::highScore, 2468);
}

TEST_F(SceneSetupTest, TheRatingPromptComesOnceAfterTheThirdGame) {
    for (const auto& [wins, prompted] : {std::pair{2, false}, std::pair{3, true}}) {
        uiData::firstRate = false;
        uiData::winCount = wins;
        LayerMain& scene = startGame();
        bool found = false;
        for (const auto& child : scene.children()) found = found || dynamic_cast<LayerRate*>(child.get());
        EXPECT_EQ(found, prompted) << "after " << wins << " games";
        EXPECT_EQ(uiData::firstRate, prompted);
    }
}

namespace {

// Answers the remote switches by key and says no full-screen ad is ready; records methods.
class KeyedSwitches final : public SdkBackend {
public:
    KeyedSwitches(bool gameOverAds, bool threeRounds)
        : gameOverAds_(gameOverAds), threeRounds_(threeRounds) {}
    std::optional<SdkValue> call(const SdkCall& call) override {
        methods.push_back(call.method);
        if (call.method == "getRemoteConfigBoolean") {
            const auto& key = std::get<std::string>(call.arguments.at(0));
            return SdkValue{key == "gameoverads" ? gameOverAds_
                                                 : key == "gameoverads_3rounds" && threeRounds_};
        }
        if (call.method == "hasFull") return SdkValue{false};
        return SdkValue{};
    }
    bool asked(const std::string& method) const {
        return std::find(methods.begin(), methods.end(), method) != methods.end();
    }
    std::vector<std::string> methods;

private:
    bool gameOverAds_;
    bool threeRounds_;
};

}  // namespace

TEST_F(SceneSetupTest, TheAdBeforeTheResultFollowsTheGamesPlayedAndTheSwitches) {
    struct Case {
        int32_t winCount;
        bool firstRate;
        bool gameOverAds;
        bool threeRounds;
        bool looksForAnAd;
    };
    const Case cases[] = {
        {2, false, true, true, false},   // neither a new player nor one who was asked to rate
        {0, false, true, false, false},  // the first games need both switches
        {0, false, true, true, true},   {5, true, true, false, true},  // later, "gameoverads" alone decides
        {5, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wins " << c.winCount << ", rated " << c.firstRate);
        auto switches = std::make_shared<KeyedSwitches>(c.gameOverAds, c.threeRounds);
        TeskSDK::setBackend(switches);
        uiData::winCount = 0;
        LayerMain& scene = startGame();
        uiData::winCount = c.winCount;
        uiData::firstRate = c.firstRate;
        switches->methods.clear();
        scene.showWinFullAdPreAni();
        EXPECT_EQ(switches->asked("hasFull"), c.looksForAnAd);
        // No ad is ready: the promotion is shown instead, and the game is counted.
        EXPECT_EQ(switches->asked("showPromoteAd"), c.looksForAnAd);
        EXPECT_EQ(uiData::winCount, c.winCount + 1);
        step();
    }
}

TEST_F(SceneSetupTest, PauseSlidesTheScorePanelAsideUnlessTheGameIsOver) {
    LayerMain& scene = startGame();
    engine::Node* panel = uiTools::seekNodeByName(scene.uiRoot, "Panel_score");
    ASSERT_NE(panel, nullptr);
    const auto pauseDialogs = [&scene] {
        int count = 0;
        for (const auto& child : scene.children())
            count += dynamic_cast<LayerPauseGame*>(child.get()) != nullptr;
        return count;
    };
    const engine::Vec2 pauseButton{650, 1215};
    host().tap(pauseButton);
    stepSeconds(0.4f);
    EXPECT_EQ(pauseDialogs(), 1);
    EXPECT_EQ(panel->position(), (engine::Vec2{0, 1200}));
    scene.ScoreMoveRight();
    stepSeconds(0.4f);
    EXPECT_EQ(panel->position(), LayerMain::kScorePanelHome);

    // The last drop that fits, completing nothing: the game is over at once.
    LayerMain& over = startGame();
    auto colors = rowsFilled({0, 1, 2, 3, 4, 5, 6, 7});
    for (int32_t i : {0, 1, 8, 9}) colors[static_cast<size_t>(i)] = 0;
    over.setBoardColors(colors);
    over.replaceOffer({0, 26, 20});
    dragSlotTo(0, cellCentre({0, 0}));
    ASSERT_TRUE(over.isLocked());
    host().tap(pauseButton);
    step();
    for (const auto& child : over.children()) EXPECT_EQ(dynamic_cast<LayerPauseGame*>(child.get()), nullptr);
}

// While the start banner grows, every frame differs from the one before from the banner on; it
// is drawn after the tray, the bars and the score panel (and still beneath the board's cells),
// so those stay in the software renderer's kept frame base instead of being drawn each frame.
TEST_F(SceneSetupTest, TheGrowingStartBannerLeavesTheTrayAndTheBarsInTheKeptBase) {
    startGame();
    step(2);  // the kept base forms over frames that repeat
    const std::uint64_t before = host().renderer().counters().keptDraws;
    step(8);  // READY grows until its tenth frame
    const std::uint64_t kept = host().renderer().counters().keptDraws - before;
    // At least the background, the board's frame, the leaf, the tray, the top bar, the pause
    // button and the score plate, every frame (drawn among them, the banner kept only the first three).
    EXPECT_GE(kept, 8u * 7);
}
