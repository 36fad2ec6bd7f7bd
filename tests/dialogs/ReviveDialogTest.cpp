// The revive offer driven through its buttons and its countdown over a game that has ended.
#include <optional>
#include <string>
#include <thread>

#include "app/ADsControl.h"
#include "data/uiData.h"
#include "engine/ui/NumberLabel.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/ObjEffectExp.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

constexpr const char* kTick = "sound/relivetime.mp3";
constexpr const char* kGreyOut = "sound/hover.ogg";  // the game scene's failure path starts with it

class ReviveDialogTest : public DialogFixture {
protected:
    /// The last move of a game played, and the revive offered (remote switch on, a video
    /// ready when asked).
    LayerContinueLive* openRevive() {
        sdk().setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
        sdk().setAnswer("hasRewardAd", "()Z", true);
        LayerMain& game = startGameOneMoveFromTheEnd();
        dropSlotOn(0, {0, 0});
        auto* dialog = dynamic_cast<LayerContinueLive*>(game.getChildByTag(LayerMain::kReviveDialogTag));
        EXPECT_NE(dialog, nullptr);
        stepSeconds(0.6f);  // popped in
        return dialog;
    }
    static LayerContinueLive* openDialog() {
        return dynamic_cast<LayerContinueLive*>(
            running<LayerMain>()->getChildByTag(LayerMain::kReviveDialogTag));
    }
    /// Steps until the result screen replaces the game (at most `seconds`).
    bool reachesResult(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !running<LayerWinEngine>(); ++i) step();
        return running<LayerWinEngine>() != nullptr;
    }
};

TEST_F(ReviveDialogTest, ShowsTheScoreEveryFrameAndTicksUntilItGoes) {
    LayerContinueLive* dialog = openRevive();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(running<LayerMain>()->getChildByTag(LayerMain::kReviveDialogTag)->localZOrder(),
              LayerBase::kOverlayZOrder);
    auto* score = dynamic_cast<engine::NumberLabel*>(find(dialog, "AtlasLabel_Score"));
    for (int32_t points : {uiData::curScore, 345, 0}) {
        uiData::curScore = points;
        step();
        EXPECT_EQ(score->getString(), std::to_string(points));
    }
    EXPECT_TRUE(looping(kTick));
    EXPECT_TRUE(running<LayerMain>()->isLocked());
}

TEST_F(ReviveDialogTest, DecliningOrLettingTheCountdownRunOutEndsTheGameOnce) {
    struct Case {
        const char* name;
        bool tapDecline;
    };
    for (const Case c : {Case{"no thanks", true}, Case{"countdown", false}}) {
        SCOPED_TRACE(c.name);
        LayerContinueLive* dialog = openRevive();
        ASSERT_NE(dialog, nullptr);
        const int greyBefore = plays(kGreyOut);
        if (c.tapDecline) {
            tap(dialog, "Button_0");
        } else {
            // The countdown is the scene file's timeline: about five seconds from the opening.
            stepSeconds(4.2f);
            ASSERT_NE(openDialog(), nullptr);
            EXPECT_TRUE(looping(kTick));
            stepSeconds(0.4f);
        }
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_FALSE(looping(kTick));
        EXPECT_EQ(plays(kGreyOut) - greyBefore, 1);
        EXPECT_EQ(sdkCalls("showRewardAd"), 0u);
        // Although the countdown was started looped, the game ends only once.
        stepSeconds(3.0f);
        EXPECT_EQ(plays(kGreyOut) - greyBefore, 1);
        EXPECT_TRUE(reachesResult(1.0f));
    }
}

TEST_F(ReviveDialogTest, WithoutAVideoTheButtonSaysSoAndTheOfferRunsOn) {
    struct Case {
        const char* name;
        bool missing;
    };
    for (const Case c : {Case{"no video ready", false}, Case{"SDK lacks hasRewardAd", true}}) {
        SCOPED_TRACE(c.name);
        LayerContinueLive* dialog = openRevive();
        ASSERT_NE(dialog, nullptr);
        if (c.missing) {
            sdk().setMissing("hasRewardAd", "()Z");
        } else {
            sdk().setAnswer("hasRewardAd", "()Z", false);
        }
        engine::Node* video = find(dialog, "Button_1");
        const int frameBefore = dialog->countdown()->currentFrame();
        for (int press = 1; press <= 3; ++press) {
            tap(dialog, "Button_1");
            int flashes = 0;
            for (const auto& child : video->parent()->children()) {
                if (auto* effect = dynamic_cast<ObjEffectExp*>(child.get())) {
                    flashes += effect->type() == LayerContinueLive::kNoVideoEffectType ? 1 : 0;
                    EXPECT_EQ(effect->localZOrder(), 2);
                }
            }
            EXPECT_EQ(flashes, press);
        }
        EXPECT_EQ(openDialog(), dialog);
        EXPECT_TRUE(looping(kTick));
        EXPECT_GT(dialog->countdown()->currentFrame(), frameBefore);
        EXPECT_EQ(sdkCalls("showRewardAd"), 0u);
        EXPECT_EQ(plays(kGreyOut), 0);
    }
}

TEST_F(ReviveDialogTest, AWatchedFailedOrUnansweredVideoIsTheGameScenesToSettle) {
    struct Case {
        const char* name;
        std::optional<bool> watched;  // empty: the SDK never answers
        bool playsOn;
        bool result;
    };
    const Case cases[] = {
        {"watched", true, true, false},
        {"failed", false, false, true},
        {"never answered", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk().clearCalls();
        sdk().setOnCall([&c](const SdkCall& call) {
            if (call.method == "showRewardAd" && c.watched)
                FakeSdk::deliverRewardFromSdkThread(*c.watched, 1);
        });
        LayerContinueLive* dialog = openRevive();
        ASSERT_NE(dialog, nullptr);
        const int greyBefore = plays(kGreyOut);
        host().touchDown(centreOf(find(dialog, "Button_1")));
        step();
        host().touchUp(centreOf(find(dialog, "Button_1")));
        // The dialog asks for the video and goes in the same frame.
        step();
        const auto requests = sdk().callsTo("showRewardAd");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].arguments, (std::vector<SdkValue>{std::string("default"), 1}));
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_FALSE(looping(kTick));
        step();
        // Only a failed video greys the board out (the game scene's failure path).
        EXPECT_EQ(plays(kGreyOut) - greyBefore, c.watched == false ? 1 : 0);
        EXPECT_EQ(running<LayerMain>()->isLocked(), !c.playsOn);
        EXPECT_EQ(reachesResult(5.0f), c.result);
        if (!c.watched) {
            // The offer never comes back, and the game waits on the SDK.
            EXPECT_EQ(running<LayerMain>()->getChildByTag(LayerMain::kReviveDialogTag), nullptr);
            EXPECT_TRUE(ADsControl::getInstance()->adShowing);
        }
        sdk().setOnCall(nullptr);
    }
}

TEST_F(ReviveDialogTest, TouchesOutsideTheButtonsAndTheBackKeyLeaveTheOfferOpen) {
    LayerContinueLive* dialog = openRevive();
    ASSERT_NE(dialog, nullptr);
    tapAt({360, 1200});
    tapAt({60, 60});
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(plays(kGreyOut), 0);
    host().backKey();
    step();
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(sdkCalls("onQuit"), 1u);  // the game scene's own back key
}

}  // namespace
