// The result screen: the count-up, the top-scores list, the submission, the new-best ribbon,
// the four buttons and the back key.
#include <algorithm>
#include <array>
#include <optional>

#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/ui/NumberLabel.h"
#include "screens/LayerRate.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/LayerAdLoading.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// Looped while the score counts, so looping(kCount) tells the tests whether the count-up can still
// be heard.
constexpr const char* kCount = "sound/score.ogg";

class ResultScreenTest : public DialogFixture {
protected:
    // Both scores go into uiData before the scene is created, because createScene() is given only
    // the new-best flag. show() then runs one frame, so the count-up is already one step in when
    // this returns. The running scene owns the screen; a test that leaves it must hold a RefPtr if
    // it uses the screen afterwards.
    LayerWinEngine& showResult(int32_t score, int32_t best, bool newBest = false) {
        uiData::curScore = score;
        uiData::highScore = best;
        show(LayerWinEngine::createScene(newBest));
        LayerWinEngine* result = running<LayerWinEngine>();
        EXPECT_NE(result, nullptr);
        return *result;
    }
    // The named node has to exist under root and be a NumberLabel, as the result of the cast is
    // used directly.
    static std::string label(engine::Node* root, const char* name) {
        return dynamic_cast<engine::NumberLabel*>(find(root, name))->getString();
    }
};

TEST_F(ResultScreenTest, TheScoreCountsUpInSteps) {
    struct Case {
        int32_t score;
        int32_t step;
        int frames;  // frames of count-up until the final score shows
    };
    // The steps fit score / 60 in whole numbers, but at least 1: 119 gives 1 and needs 119 frames,
    // 120 gives 2 and needs 60. 6059 gives 100, so 60 steps reach 6000 and a 61st, cut short, adds
    // the last 59. A score of 0 is done in its first frame.
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{119, 1, 119}, Case{120, 2, 60},
                         Case{6000, 100, 60}, Case{6059, 100, 61}}) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        LayerWinEngine& result = showResult(c.score, 9000);
        EXPECT_EQ(result.countStep(), c.step);
        // show() ran the screen's first frame; each later one adds a step.
        int frames = 1;
        int32_t previous = result.shownScore();
        // Five frames beyond the expected number end the loop if the count never finishes, so the
        // frame check fails instead of the test hanging.
        for (; frames < c.frames + 5 && !result.countDone(); ++frames) {
            // Asked before the step, since the step that completes the count also stops the sound.
            EXPECT_TRUE(looping(kCount));
            step();
            // The last step is clamped to the score: from 6000 the next value is 6059, not 6100.
            EXPECT_EQ(result.shownScore(), std::min(previous + c.step, c.score));
            previous = result.shownScore();
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(result.shownScore(), c.score);
        EXPECT_EQ(label(&result, "AtlasLabel_Score"), std::to_string(c.score));
        EXPECT_EQ(label(&result, "AtlasLabel_High_Score"), "9000");
        EXPECT_FALSE(looping(kCount));
        EXPECT_TRUE(result.countDone());
    }
}

TEST_F(ResultScreenTest, TheCountUpEndSavesTheStateOnce) {
    uiData::winCount = 4;
    LayerWinEngine& result = showResult(600, 900);
    // 600 counts in steps of 10 and needs 60 frames. With the frame from show() this makes 31, so
    // the screen stands at 310.
    step(30);
    // Nothing is saved while counting.
    EXPECT_FALSE(uiRms::readRMS());
    // 62 frames in all, two past the end of the count.
    step(31);
    ASSERT_TRUE(result.countDone());
    // Cleared so that the 4 can come only from the saved state.
    uiData::winCount = 0;
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::winCount, 4);
    EXPECT_EQ(uiData::highScore, 900);
    // Later frames save nothing more.
    uiData::winCount = 11;
    // Had one of these frames saved, the read below would bring back 11 instead of 4.
    step(20);
    uiData::winCount = 0;
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::winCount, 4);
}

// 6000 needs 60 frames and only 6 have run when the player leaves, so the save cannot come from
// the end of the count-up. Both ways out have to make it themselves.
TEST_F(ResultScreenTest, LeavingBeforeTheCountUpEndsStillSavesTheFinishedGame) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "next game");
        uiData::winCount = 2;
        uiData::scoreTop = {};
        // Leaving replaces the scene, so this reference keeps the screen alive through the tap.
        engine::RefPtr<LayerWinEngine> result(&showResult(6000, 6000));
        step(5);
        if (backKey) {
            host().backKey();
            step();
        } else {
            tap(result.get(), "Button_1");
        }
        ASSERT_NE(running<LayerMain>(), nullptr);
        // Wipes the values in memory, so the checks below see only what readRMS() brings back.
        uiData::resetForTests();
        ASSERT_TRUE(uiRms::readRMS());
        EXPECT_EQ(uiData::highScore, 6000);
        EXPECT_EQ(uiData::scoreTop[0], 6000);
        EXPECT_EQ(uiData::winCount, 2);
    }
}

TEST_F(ResultScreenTest, TheTopScoresListTakesANewBestAtItsHead) {
    using List = std::array<int32_t, 6>;
    struct Case {
        const char* name;
        int32_t best;
        List before;
        List after;
    };
    // The best enters only when it is greater than the head; the other entries then move down one
    // place and the last drops out. 900 over a head of 800 pushes out the 300, while 800 over 800
    // changes nothing. Equal entries further down are all kept, and zeros stand for free places,
    // so a best of 0 adds nothing.
    const Case cases[] = {
        {"new best on a full list", 900, {800, 700, 600, 500, 400, 300}, {900, 800, 700, 600, 500, 400}},
        {"best equal to the head", 800, {800, 700, 600, 500, 400, 300}, {800, 700, 600, 500, 400, 300}},
        {"ties below a new best", 950, {900, 900, 800, 800, 0, 0}, {950, 900, 900, 800, 800, 0}},
        {"empty list", 40, {0, 0, 0, 0, 0, 0}, {40, 0, 0, 0, 0, 0}},
        {"no score yet", 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::scoreTop = c.before;
        // The round's score of 10 must not appear in the list, which takes the best. The change is
        // in place after the first frame, long before a count-up could matter.
        showResult(10, c.best);
        EXPECT_EQ(uiData::scoreTop, c.after);
    }
}

TEST_F(ResultScreenTest, TheLargerOfScoreAndBestIsSubmitted) {
    struct Case {
        int32_t score, best, submitted;
    };
    // In the first case the score alone would give 500. The value is ready as soon as the screen
    // has opened, so no further frames are run.
    for (const Case c : {Case{500, 900, 900}, Case{950, 950, 950}, Case{0, 0, 0}}) {
        showResult(c.score, c.best);
        EXPECT_EQ(LayerWinEngine::commitWinScore, c.submitted);
    }
}

TEST_F(ResultScreenTest, TheRibbonCelebratesOnlyANewBest) {
    for (bool newBest : {true, false}) {
        SCOPED_TRACE(newBest ? "new best" : "no new best");
        // The play count runs on from one pass to the next, so only the difference belongs to this
        // pass.
        const int before = plays("sound/achieveOneAch.mp3");
        // Score and best are equal in both passes, so the ribbon has to follow the flag and not a
        // comparison of the two.
        LayerWinEngine& result = showResult(300, 300, newBest);
        engine::Node* badge = find(&result, "ProjectNode_Top");
        stepSeconds(2.0f);  // the entry animation is over, the ribbon has had its turn
        EXPECT_TRUE(badge->isVisible());
        // The badge shows in either case; only the ribbon on it depends on the flag.
        EXPECT_EQ(find(badge, "Sprite_ribbon")->isVisible(), newBest);
        EXPECT_EQ(plays("sound/achieveOneAch.mp3") - before, newBest ? 1 : 0);
        EXPECT_EQ(plays("sound/hwin.ogg") > 0, true);
    }
}

TEST_F(ResultScreenTest, EveryButtonStopsTheCountingSoundAndDoesItsOneThing) {
    struct Case {
        const char* button;
        const char* sdkMethod;  // the call it makes
        int dialogTag;          // the dialog it opens, 0 for none
    };
    const Case cases[] = {
        {"Button_2", nullptr, LayerBase::kLeaderboardTag},
        {"Button_3", "closeNativeBanner", LayerBase::kRateTag},
        {"Button_4", "share", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        LayerWinEngine& result = showResult(6000, 6000);
        // Drops the calls made while the screen opened, so the counts below belong to the button.
        sdk().clearCalls();
        // Six of the 60 frames have run, so the count is still under way and it is the button that
        // silences it.
        step(5);
        const int clicks = plays("sound/click.mp3");
        tap(&result, c.button);
        EXPECT_FALSE(looping(kCount));
        EXPECT_EQ(plays("sound/click.mp3"), clicks);  // this screen's buttons make no click
        if (c.sdkMethod) {
            EXPECT_EQ(sdkCalls(c.sdkMethod), 1u);
        }
        // Opening the rating dialog must not ask the SDK for a rating by itself.
        EXPECT_EQ(sdkCalls("rate"), 0u);
        // Both tags are looked up for each button, so opening the wrong dialog, or a second one,
        // fails too.
        for (int tag : {LayerBase::kLeaderboardTag, LayerBase::kRateTag}) {
            engine::Node* dialog = result.getChildByTag(tag);
            EXPECT_EQ(dialog != nullptr, tag == c.dialogTag) << tag;
            if (dialog) {
                EXPECT_EQ(dialog->localZOrder(), 999);
            }
        }
        EXPECT_EQ(dynamic_cast<LayerRate*>(result.getChildByTag(LayerBase::kRateTag)) != nullptr,
                  c.dialogTag == LayerBase::kRateTag);
        // The count-up still reaches the final score.
        step(60);
        // One frame from show(), five before the tap and 60 more cover the 60 that the count
        // needs, even with a dialog open.
        EXPECT_EQ(result.shownScore(), 6000);
        EXPECT_EQ(running<LayerWinEngine>(), &result);
    }
}

TEST_F(ResultScreenTest, NextGameAsksForAnAdOnlyInItsRounds) {
    struct Case {
        const char* name;
        bool firstRate;
        int32_t winCount;
        std::optional<bool> passlevelads;  // empty: the SDK lacks the method
        bool adReady;
        size_t switchAsked, promotes;
        bool overlay;
    };
    // The switch is asked when firstRate is set or the round is early: a winCount of 2 asks, 3
    // does not. An SDK without the method counts as switched off. With the switch on, a ready ad
    // brings the overlay, and with none ready a promotion is requested and the game starts at
    // once.
    const Case cases[] = {
        {"rating offered, switch on, ad ready", true, 5, true, true, 1, 0, true},
        {"early round, switch on, ad ready", false, 2, true, true, 1, 0, true},
        {"early round, no ad ready", false, 1, true, false, 1, 1, false},
        {"switch off", true, 5, false, true, 1, 0, false},
        {"switch missing", true, 5, std::nullopt, true, 1, 0, false},
        {"later round before the rating offer", false, 3, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::firstRate = c.firstRate;
        uiData::winCount = c.winCount;
        if (c.passlevelads) {
            sdk().setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", *c.passlevelads);
        } else {
            sdk().setMissing("getRemoteConfigBoolean", "(Ljava/lang/String;)Z");
        }
        sdk().setAnswer("hasFull", "(Ljava/lang/String;)Z", c.adReady);
        // Kept alive here: without an ad the scene is replaced within the tap.
        engine::RefPtr<LayerWinEngine> result(&showResult(200, 400));
        sdk().clearCalls();
        tap(result.get(), "Button_1");
        EXPECT_EQ(sdkCalls("getRemoteConfigBoolean"), c.switchAsked);
        EXPECT_EQ(sdkCalls("showPromoteAd"), c.promotes);
        EXPECT_EQ(childOf<LayerAdLoading>(result.get()) != nullptr, c.overlay);
        if (c.overlay) {
            const auto events = sdk().callsTo("trackEvent");
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].arguments,
                      (std::vector<SdkValue>{std::string("passlevelads"), std::string("default,default")}));
            EXPECT_EQ(running<LayerWinEngine>(), result.get());  // the game waits for the ad
            // Gives the overlay up to 300 frames to hand over, and stops as soon as the result
            // screen is replaced.
            for (int i = 0; i < 300 && running<LayerWinEngine>(); ++i) step();
        }
        EXPECT_NE(running<LayerMain>(), nullptr);
        EXPECT_GE(sdkCalls("closeNativeBanner"), 1u);
    }
}

TEST_F(ResultScreenTest, TheBackKeyClosesOneDialogAtATimeThenStartsTheNextGame) {
    struct Case {
        const char* name;
        int tag;  // the dialog open when the back key comes; 0 for none
    };
    // With a dialog open the key is pressed twice, first to close the dialog and then to leave.
    // Without one, the first press leaves.
    for (const Case c : {Case{"rating dialog", LayerBase::kRateTag},
                         Case{"leaderboard dialog", LayerBase::kLeaderboardTag}, Case{"no dialog", 0}}) {
        SCOPED_TRACE(c.name);
        LayerWinEngine& result = showResult(6000, 6000);
        // If the first press wrongly left the screen, the checks on result would still read a live
        // object.
        engine::RefPtr<LayerWinEngine> keep(&result);
        if (c.tag == LayerBase::kRateTag) {
            tap(&result, "Button_3");
        } else if (c.tag == LayerBase::kLeaderboardTag) {
            tap(&result, "Button_2");
        }
        if (c.tag) {
            ASSERT_NE(result.getChildByTag(c.tag), nullptr);
            EXPECT_EQ(result.getChildByTag(c.tag)->localZOrder(), 999);
            host().backKey();
            step();
            EXPECT_EQ(result.getChildByTag(c.tag), nullptr);
            EXPECT_EQ(running<LayerWinEngine>(), &result);
            EXPECT_EQ(sdkCalls("showNativeBanner"), 0u);  // the native ad stays closed
        }
        EXPECT_EQ(looping(kCount), c.tag == 0);  // a button press stopped it
        host().backKey();
        step();
        EXPECT_FALSE(looping(kCount));
        EXPECT_NE(running<LayerMain>(), nullptr);
    }
}

}  // namespace
