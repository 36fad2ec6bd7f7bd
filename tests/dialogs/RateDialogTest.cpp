// The rating dialog: its buttons, and the automatic offer made once, for good.
#include "data/uiData.h"
#include "data/uiRms.h"
#include "screens/LayerRate.h"
#include "screens/LayerWinEngine.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class RateDialogTest : public DialogFixture {
protected:
    /// The dialog as the result screen opens it, popped in.
    LayerRate* openFromResult() {
        uiData::curScore = 50;
        show(LayerWinEngine::createScene(false));
        tap(running<LayerWinEngine>(), "Button_3");
        stepSeconds(0.6f);
        return childOf<LayerRate>(running<LayerWinEngine>());
    }
};

TEST_F(RateDialogTest, StarsAreLitAndInertTheRateButtonRatesAndStays) {
    LayerRate* rate = openFromResult();
    ASSERT_NE(rate, nullptr);
    for (const char* star : {"Button_1", "Button_2", "Button_3", "Button_4", "Button_5"}) {
        SCOPED_TRACE(star);
        EXPECT_TRUE(find(find(rate, star), "Sprite_on")->isVisible());
        tap(rate, star);
    }
    EXPECT_FALSE(find(rate, "Sprite_Thank")->isVisible());
    EXPECT_TRUE(find(rate, "Sprite_Tishi")->isVisible());
    EXPECT_FALSE(find(rate, "ProjectNode_click")->isVisible());
    EXPECT_EQ(sdkCalls("rate"), 0u);
    EXPECT_EQ(rate->pressedIndex(), -1);

    const int clicks = plays("sound/click.mp3");
    tap(rate, "Button_6");
    tap(rate, "Button_6");
    EXPECT_EQ(sdkCalls("rate"), 2u);
    EXPECT_EQ(plays("sound/click.mp3") - clicks, 2);
    EXPECT_EQ(rate->pressedIndex(), 5);
    EXPECT_EQ(childOf<LayerRate>(running<LayerWinEngine>()), rate);
    // A touch on the card or the cover is absorbed.
    tapAt({360, 900});
    tapAt({40, 40});
    EXPECT_EQ(childOf<LayerRate>(running<LayerWinEngine>()), rate);
    EXPECT_EQ(sdkCalls("share"), 0u);
}

TEST_F(RateDialogTest, TheCloseButtonRemovesItAtOnce) {
    LayerRate* rate = openFromResult();
    ASSERT_NE(rate, nullptr);
    const int clicks = plays("sound/click.mp3");
    tap(rate, "Button_0");
    EXPECT_EQ(childOf<LayerRate>(running<LayerWinEngine>()), nullptr);
    EXPECT_EQ(plays("sound/click.mp3") - clicks, 1);
    EXPECT_EQ(sdkCalls("showNativeBanner"), 0u);  // the result screen never allows it back
    // The result screen beneath takes touches again.
    tap(running<LayerWinEngine>(), "Button_4");
    EXPECT_EQ(sdkCalls("share"), 1u);
}

TEST_F(RateDialogTest, TheAutomaticOfferComesOnceAfterTheThirdGameEvenAcrossRestarts) {
    struct Case {
        int32_t winCount;
        bool offered;
    };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(testing::Message() << "games finished " << c.winCount);
        uiData::resetForTests();
        uiData::teachIndex = 3;
        uiData::winCount = c.winCount;
        LayerMain& game = startGame();
        auto* rate = childOf<LayerRate>(&game);
        EXPECT_EQ(rate != nullptr, c.offered);
        EXPECT_EQ(uiData::firstRate, c.offered);
        if (!rate) continue;
        EXPECT_EQ(rate->localZOrder(), 0);
        stepSeconds(0.6f);
        // Over the game, the back key is the game scene's: it saves and asks the SDK to quit.
        host().backKey();
        step();
        EXPECT_EQ(sdkCalls("onQuit"), 1u);
        EXPECT_EQ(childOf<LayerRate>(&game), rate);
        tap(rate, "Button_0");
        EXPECT_EQ(childOf<LayerRate>(&game), nullptr);

        // The app starts again: the saved record says the offer was made.
        uiData::resetForTests();
        ASSERT_TRUE(uiRms::readRMS());
        EXPECT_TRUE(uiData::firstRate);
        EXPECT_EQ(uiData::winCount, c.winCount);
        uiData::teachIndex = 3;
        for (int games = 0; games < 2; ++games) {
            EXPECT_EQ(childOf<LayerRate>(&startGame()), nullptr);
            ++uiData::winCount;
        }
    }
}

}  // namespace
