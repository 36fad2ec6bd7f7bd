// Each dialog drawn at full size over what it covers. The frames are written as PNGs to
// SL_SCREENSHOT_DIR when it is set; either way the dim cover and the card must show.
#include <cstdlib>
#include <string>

#include "data/uiData.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerRate.h"
#include "screens/LayerWinEngine.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// The sum of the three colour channels, with alpha left out. It serves only to compare one pixel
// before and after a dialog opens.
int brightness(engine::Color4B c) {
    return c.r + c.g + c.b;
}

enum class Opening { Pause, Revive, ReviveWithoutVideo, Rate };

class ScreenshotTest : public DialogFixture {
protected:
    // Pause goes through the game's own button, while the rating dialog is added straight to the
    // game. For the revive offer the SDK answers are set first and ShowLayerContinue() is called
    // directly, so no final move has to be played.
    void open(Opening opening, LayerMain& game) {
        if (opening == Opening::Pause) {
            tap(&game, "Button_Pause");
            return;
        }
        if (opening == Opening::Rate) {
            game.addChild(LayerRate::create().get());
            return;
        }
        sdk().setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
        sdk().setAnswer("hasRewardAd", "()Z", true);
        game.ShowLayerContinue();
        // The offer opens with a video ready, and only once it has popped in is the video taken
        // away. The press then meets the missing video.
        if (opening == Opening::ReviveWithoutVideo) {
            stepSeconds(0.6f);
            sdk().setAnswer("hasRewardAd", "()Z", false);
            tap(game.getChildByTag(LayerMain::kReviveDialogTag), "Button_1");
        }
    }
    float frameScale() const override { return 1.0f; }
    void save(const std::string& name) {
        // Runs whether or not a picture is written, so the timing of a test does not depend on the
        // environment.
        step();
        // An empty variable counts as unset.
        if (const char* dir = std::getenv("SL_SCREENSHOT_DIR"); dir && *dir) {
            EXPECT_TRUE(host().saveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
    /// A game under way: a few jewels on the board and a score.
    LayerMain& gameUnderWay() {
        LayerMain& game = startGame();
        std::array<int32_t, rules::kBoardCells> colors{};
        // Colours 1 to 6 in turn: cell 40 gets 1 + 40 % 6 = 5, cell 41 gets 6 and cell 42 gets 1.
        // The cells before 40 stay 0, as does cell 48 below.
        for (int32_t i = 40; i < 64; ++i) colors[static_cast<size_t>(i)] = 1 + i % 6;
        colors[48] = 0;
        game.setBoardColors(colors);
        uiData::curScore = 1260;
        return game;
    }
};

TEST_F(ScreenshotTest, PauseReviveAndAutomaticRatingDimTheGameAndShowTheirCard) {
    const engine::Vec2 cover{360, 1000};  // over the board, outside every card
    const engine::Vec2 card{90, 500};     // inside every card's body, by its left edge
    struct Case {
        const char* name;
        Opening opening;
        float settle;
    };
    const Case cases[] = {
        {"dialog_pause", Opening::Pause, 0.4f},
        {"dialog_revive", Opening::Revive, 1.5f},
        {"dialog_revive_no_video", Opening::ReviveWithoutVideo, 0.3f},
        {"dialog_rate_automatic", Opening::Rate, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerMain& game = gameUnderWay();
        stepSeconds(0.2f);
        // Has to be read before the dialog opens, as the reference for the dimming.
        const int before = brightness(stage_->pixelAt(cover));
        open(c.opening, game);
        stepSeconds(c.settle);
        save(c.name);
        // The cover must take away more than a quarter of the brightness: a pixel of 400 has to
        // fall below 300.
        EXPECT_LT(brightness(stage_->pixelAt(cover)), before * 3 / 4);
        const engine::Color4B body = stage_->pixelAt(card);
        EXPECT_GT(body.b, body.g) << "the card's violet body";
    }
}

TEST_F(ScreenshotTest, ResultScreenWithAndWithoutANewBestAndTheRatingDialogOverIt) {
    struct Case {
        const char* name;
        int32_t score, best;
        bool newBest, rate;
    };
    const Case cases[] = {
        {"result_new_best", 1260, 1260, true, false},
        {"result_no_new_best", 340, 2150, false, false},
        {"result_rate", 340, 2150, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::curScore = c.score;
        uiData::highScore = c.best;
        show(LayerWinEngine::createScene(c.newBest));
        LayerWinEngine* result = running<LayerWinEngine>();
        // 120 frames, enough for either count-up: 1260 goes by 21 and takes 60 frames, 340 goes by
        // 5 and takes 68. The pictures therefore show the final score.
        stepSeconds(2.0f);
        if (c.rate) {
            tap(result, "Button_3");
            stepSeconds(0.6f);
        }
        save(c.name);
        EXPECT_EQ(result->shownScore(), c.score);
        EXPECT_EQ(result->getChildByTag(LayerBase::kRateTag) != nullptr, c.rate);
    }
}

}  // namespace
