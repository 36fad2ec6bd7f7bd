// A player's way through two games, from the home screen, with the SDK answering as a device
// would: the revive video watched (its result from an SDK thread), play on, the end, the
// full-screen ads, the result screen, the next game, a declined revive, and the record file.
#include <chrono>
#include <thread>

#include "app/sdk/LumenNatives.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerMainUI.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/LayerAdLoading.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class FlowTest : public DialogFixture {
protected:
    void TearDown() override {
        if (sdkThread_.joinable()) sdkThread_.join();
        DialogFixture::TearDown();
    }
    /// Steps until the condition holds, at most `seconds` of frames (and wall time for the
    /// SDK thread).
    template <typename Condition>
    bool stepUntil(Condition done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    static LayerContinueLive* reviveDialog(LayerMain& game) {
        return dynamic_cast<LayerContinueLive*>(game.getChildByTag(LayerMain::kReviveDialogTag));
    }
    /// The game scene's end: grey-out, then the full-screen ad overlay, then the result screen.
    LayerWinEngine* endThroughTheAd() {
        EXPECT_TRUE(stepUntil([] { return childOf<LayerAdLoading>(running<LayerMain>()) != nullptr; }, 4.0f));
        EXPECT_TRUE(stepUntil([] { return running<LayerWinEngine>() != nullptr; }, 3.0f));
        return running<LayerWinEngine>();
    }
    /// The result screen's count-up, then "next game" behind its ad.
    void nextGame(LayerWinEngine& result) {
        EXPECT_TRUE(stepUntil([&result] { return result.countDone(); }, 3.0f));
        tap(&result, "Button_1");
        EXPECT_NE(childOf<LayerAdLoading>(&result), nullptr);
        EXPECT_TRUE(stepUntil([] { return running<LayerMain>() != nullptr; }, 3.0f));
    }

    std::thread sdkThread_;
};

TEST_F(FlowTest, HomeToTwoFinishedGamesKeepsTheBestScoreOnRecord) {
    // Every remote switch on, every ad and video ready.
    sdk().setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
    sdk().setAnswer("hasRewardAd", "()Z", true);
    sdk().setAnswer("hasFull", "(Ljava/lang/String;)Z", true);
    // The video plays to the end; the SDK reports it later from a thread of its own.
    sdk().setOnCall([this](const SdkCall& call) {
        if (call.method != "showRewardAd") return;
        sdkThread_ = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Java_com_android_client_Lumen_rr(nullptr, nullptr, JNI_TRUE, 1);
        });
    });

    show(LayerMainUI::createScene());
    tap(running<LayerMainUI>(), "Button_1");
    LayerMain* game = running<LayerMain>();
    ASSERT_NE(game, nullptr);

    // Game 1: the last move ends it; the revive is watched and the game plays on.
    setUpLastMove(*game);
    dropSlotOn(0, {0, 0});
    LayerContinueLive* revive = reviveDialog(*game);
    ASSERT_NE(revive, nullptr);
    stepSeconds(0.6f);
    tap(revive, "Button_1");
    EXPECT_EQ(reviveDialog(*game), nullptr);
    ASSERT_TRUE(stepUntil([game] { return !game->isLocked(); }, 2.0f));
    sdkThread_.join();
    EXPECT_TRUE(stepUntil([game] { return !game->isClearing(); }, 2.0f));
    EXPECT_EQ(game->board().at({4, 4}).id, 0);  // the centre was blasted free
    stepSeconds(1.0f);                          // the revive bonus is credited
    // The same end again: this scene has had its offer, so the game is over.
    setUpLastMove(*game);
    dropSlotOn(0, {0, 0});
    EXPECT_EQ(reviveDialog(*game), nullptr);
    EXPECT_TRUE(game->isLocked());
    LayerWinEngine* result = endThroughTheAd();
    ASSERT_NE(result, nullptr);
    const int32_t firstScore = uiData::curScore;
    EXPECT_GT(firstScore, 50);
    EXPECT_EQ(uiData::winCount, 1);
    EXPECT_EQ(uiData::highScore, firstScore);
    nextGame(*result);

    // Game 2: the revive is offered again in the new scene, and declined.
    game = running<LayerMain>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(uiData::curScore, 0);
    setUpLastMove(*game);
    dropSlotOn(0, {0, 0});
    revive = reviveDialog(*game);
    ASSERT_NE(revive, nullptr);
    stepSeconds(0.6f);
    tap(revive, "Button_0");
    result = endThroughTheAd();
    ASSERT_NE(result, nullptr);
    const int32_t secondScore = uiData::curScore;
    EXPECT_LT(secondScore, firstScore);  // no revive bonus this time
    EXPECT_EQ(result->shownBest(), firstScore);
    nextGame(*result);
    EXPECT_EQ(sdk().callsTo("showRewardAd").size(), 1u);
    EXPECT_EQ(sdk().callsTo("showFullAd").size(), 4u);  // two game overs, two next games

    // What the device keeps: the best of the two games, at the head of the top scores.
    uiData::resetForTests();
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::highScore, firstScore);
    EXPECT_EQ(uiData::scoreTop[0], firstScore);
    EXPECT_EQ(uiData::winCount, 2);
}

}  // namespace
