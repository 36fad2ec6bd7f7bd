// The pause dialog driven through its buttons over a running game scene.
#include <filesystem>
#include <optional>

#include "screens/base/LayerAdLoading.h"
#include "app/MusicHelper.h"
#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "screens/LayerMainUI.h"
#include "screens/LayerPauseGame.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

constexpr engine::Vec2 kBackdrop{360, 120};  // below the card, on the dim cover

// Each test opens the dialog over a real game through the pause button, presses its buttons by
// touch, and checks the effects on the game scene, the settings, the saved records and the SDK
// calls.
class PauseDialogTest : public DialogFixture {
protected:
    /// A game with something on the board and on the score, then the pause button pressed
    /// (and, when `settle`, the buttons given time to fan out).
    LayerPauseGame* openPause(bool settle = true) {
        LayerMain& game = startGame();
        std::array<int32_t, rules::kBoardCells> colors{};
        // One jewel and a score of 130 mark this game: a resumed game still has both, a restarted
        // one has an empty board and a score of 0.
        colors[0] = 4;
        game.setBoardColors(colors);
        uiData::curScore = 130;
        tap(&game, "Button_Pause");
        // Slightly longer than the 0.3 s fan-out, so the buttons rest at their final places before
        // a test taps them.
        if (settle) stepSeconds(0.35f);
        return childOf<LayerPauseGame>(&game);
    }
    engine::Color4B pixelAt(engine::Vec2 design) {
        const std::vector<std::uint8_t> frame = host().renderer().readPixels();
        const engine::Vec2 p = host().renderer().designToFrame().apply(design);
        // Rows are stored one after another with four bytes per pixel: in a frame 180 pixels wide,
        // the pixel (45, 10) starts at byte (10 * 180 + 45) * 4 = 7380. The point must lie inside
        // the frame.
        const std::size_t i =
            (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(host().renderer().width()) +
             static_cast<std::size_t>(p.x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }
    static engine::Node* scorePanel() { return find(running<LayerMain>(), "Panel_score"); }
    // Reads the board of whichever game is running now, so it holds after a restart too; id 0 is
    // an empty cell.
    static bool boardIsEmpty() {
        for (const auto& cell : running<LayerMain>()->board().cells) {
            if (cell.id != 0) return false;
        }
        return true;
    }
};

TEST_F(PauseDialogTest, OpeningFansTheButtonsOutSlidesTheScoreAsideAndSaves) {
    uiData::highScore = 77;
    // Not settled, so that the buttons can be caught in motion.
    LayerPauseGame* pause = openPause(false);
    ASSERT_NE(pause, nullptr);
    engine::Node* close = find(pause, "Button_1");
    const engine::Vec2 closeHome = close->position();
    EXPECT_EQ(plays("sound/click.mp3"), 1);
    // The other three start under the close button and reach their own places in 0.3 s.
    stepSeconds(0.1f);
    const std::pair<const char*, engine::Vec2> homes[] = {
        {"Button_2", {295, 760}}, {"Button_3", {425, 760}}, {"Button_4", {555, 760}}};
    for (const auto& [name, home] : homes) {
        // A third of the way through the time, each button must be strictly between the close
        // button and its own place, which rules out a jump in one step.
        const engine::Vec2 at = find(pause, name)->position();
        EXPECT_GT(at.x, closeHome.x) << name;
        EXPECT_LT(at.x, home.x) << name;
    }
    // Brings the total to 0.35 s, past the end of the movement, so the positions can be compared
    // exactly.
    stepSeconds(0.25f);
    for (const auto& [name, home] : homes) EXPECT_EQ(find(pause, name)->position(), home) << name;
    EXPECT_EQ(scorePanel()->position(), (engine::Vec2{0, 1200}));

    // The player state was written when the dialog opened.
    uiData::highScore = 0;
    // The value in memory was cleared just above, so 77 can only come back from the saved record.
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::highScore, 77);
}

TEST_F(PauseDialogTest, AccessibilitySwitchesFlipTheirSettingSaveItAndShowOnTheBoard) {
    LayerPauseGame* pause = openPause();
    ASSERT_NE(pause, nullptr);
    LayerMain* game = running<LayerMain>();
    // The only jewel on the board, put there by openPause().
    const ObjJewel& ruby = game->jewel({0, 0});
    const engine::Vec2 centre = ruby.node()->convertToWorldSpace({0, 0});
    step();
    // The reference colour is taken with the dialog already open and settled, so the dim cover
    // darkens both samples alike.
    const engine::Color4B gemOnly = pixelAt(centre);

    struct Case {
        const char* button;
        AccessibilitySettings after;
        const char* image;
    };
    // The order matters: every press starts from the state the previous one left. Symbols go on,
    // then calm, then symbols go off while calm stays, then calm goes off, which shows that
    // neither switch disturbs the other.
    const Case cases[] = {
        {"Button_5", {.colourSymbols = true}, LayerPauseGame::kSymbolsOnImage},
        {"Button_6", {.colourSymbols = true, .reducedMotion = true}, LayerPauseGame::kCalmOnImage},
        {"Button_5", {.reducedMotion = true}, LayerPauseGame::kSymbolsOffImage},
        {"Button_6", {}, LayerPauseGame::kCalmOffImage},
    };
    for (const Case& c : cases) {
        tap(pause, c.button);
        EXPECT_EQ(uiData::accessibility, c.after) << c.button;
        EXPECT_EQ(AccessibilitySettings::load(), c.after) << "saved at once";
        auto* button = dynamic_cast<engine::Button*>(find(pause, c.button));
        ASSERT_NE(button, nullptr);
        // Compares texture pointers, which works because the cache hands out one texture for each
        // image path.
        EXPECT_EQ(button->normalTexture(), engine::TextureCache::shared().get(c.image).get()) << c.button;
        if (c.after.colourSymbols) {
            step();
            // The white symbol sits on the jewel's centre, under the dialog's dim cover.
            const engine::Color4B withSymbol = pixelAt(centre);
            // Compares the sum of the three colour channels: if the bare jewel gives 90, the
            // symbol must give more than 150. The margin keeps small drawing differences from
            // passing as a symbol.
            EXPECT_GT(withSymbol.r + withSymbol.g + withSymbol.b, gemOnly.r + gemOnly.g + gemOnly.b + 60);
        }
    }
}

TEST_F(PauseDialogTest, TheOneSoundSwitchDrivesMusicAndEffectsAndSavesEachPress) {
    struct Case {
        bool effects, music;
    };
    // All four combinations, including the two where the switches disagree, which a single button
    // cannot show.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", music " << c.music);
        MusicHelper& music = *MusicHelper::shared();
        // Set before the dialog opens, because opening it is what brings the two switches
        // together.
        music.setm_bPlayEffect(c.effects);
        music.setm_bPlayMusic(c.music);
        music.playMusic("sound/bgbird3.mp3", true);
        LayerPauseGame* pause = openPause();
        ASSERT_NE(pause, nullptr);
        auto* sound = dynamic_cast<engine::Button*>(find(pause, "Button_2"));
        const auto image = [](bool on) {
            return engine::TextureCache::shared()
                .get(on ? LayerPauseGame::kSoundOnImage : LayerPauseGame::kSoundOffImage)
                .get();
        };
        // Opening makes the music follow the effects switch.
        EXPECT_EQ(music.getm_bPlayMusic(), c.effects);
        EXPECT_EQ(sound->normalTexture(), image(c.effects));
        EXPECT_EQ(audio_->musicVolume, c.effects ? 1.0f : 0.0f);

        bool on = c.effects;
        // Starting with sound on, the first press gives off and the second on again, so both
        // directions are covered from either start.
        for (int press = 1; press <= 2; ++press) {
            tap(pause, "Button_2");
            on = !on;
            EXPECT_EQ(music.getm_bPlayEffect(), on);
            EXPECT_EQ(music.getm_bPlayMusic(), on);
            EXPECT_EQ(sound->normalTexture(), image(on));
            EXPECT_EQ(audio_->musicVolume, on ? 1.0f : 0.0f);
            // Read back after each press, so a dialog that saved only on closing would fail here.
            const std::optional<MusicSwitches> saved = uiRms::readMusicRMS();
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(*saved, (MusicSwitches{.music = on, .effects = on}));
        }
        EXPECT_EQ(on, c.effects);  // two presses return to the first state
        // The sound button must not close the dialog.
        EXPECT_NE(childOf<LayerPauseGame>(running<LayerMain>()), nullptr);
    }
}

TEST_F(PauseDialogTest, ResumeFoldsTheButtonsAndLeavesLaterWhileTheBackdropLeavesAtOnce) {
    struct Case {
        const char* name;
        bool backdrop;
    };
    for (const Case c : {Case{"close button", false}, Case{"backdrop", true}}) {
        SCOPED_TRACE(c.name);
        LayerPauseGame* pause = openPause();
        const engine::Vec2 closeHome = find(pause, "Button_1")->position();
        // This reference keeps the button alive after the dialog is removed, so its position can
        // still be read below.
        engine::RefPtr<engine::Node> sound(find(pause, "Button_2"));
        if (c.backdrop) {
            tapAt(kBackdrop);
            EXPECT_EQ(childOf<LayerPauseGame>(running<LayerMain>()), nullptr);
        } else {
            tap(pause, "Button_1");
            // The dialog must still be there after 0.15 s and gone 0.1 s later, which brackets the
            // length of the folding movement.
            stepSeconds(0.15f);
            EXPECT_NE(childOf<LayerPauseGame>(running<LayerMain>()), nullptr);
            stepSeconds(0.1f);
            EXPECT_EQ(childOf<LayerPauseGame>(running<LayerMain>()), nullptr);
            EXPECT_LT(sound->position().x - closeHome.x, 60.0f);  // folding back under the close button
        }
        // The score panel belongs to the game scene, so its slide home can continue after the
        // dialog has gone.
        stepSeconds(0.3f);
        EXPECT_EQ(scorePanel()->position(), LayerMain::kScorePanelHome);
        EXPECT_FALSE(boardIsEmpty());  // the game goes on as it was
        EXPECT_EQ(uiData::curScore, 130);
    }
}

TEST_F(PauseDialogTest, RestartAsksForAnAdOnlyWhenTheSwitchIsOnAndWaitsForIt) {
    struct Case {
        const char* name;
        // Three states are needed, since a missing SDK method has to behave like a switch that is
        // off.
        std::optional<bool> pauseads;  // empty: the SDK lacks the method
        bool adReady;
        bool overlay;
        size_t promotes;
    };
    // An ad is ready in both of the first two cases, so only the switch can be holding it back.
    // With the switch on, readiness decides between the overlay and a single promote call.
    const Case cases[] = {
        {"switch missing", std::nullopt, true, false, 0},
        {"switch off", false, true, false, 0},
        {"switch on, no ad ready", true, false, false, 1},
        {"switch on, ad ready", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake SDK lives through all cases, so its calls are cleared to make the counts below
        // belong to this case alone.
        sdk().clearCalls();
        if (c.pauseads) {
            sdk().setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", *c.pauseads);
        } else {
            sdk().setMissing("getRemoteConfigBoolean", "(Ljava/lang/String;)Z");
        }
        sdk().setAnswer("hasFull", "(Ljava/lang/String;)Z", c.adReady);
        LayerPauseGame* pause = openPause();
        // Taken once the dialog is open, so sounds from starting the game are not mistaken for the
        // restart.
        const int readyBefore = plays("sound/ready.mp3");
        tap(pause, "Button_3");
        EXPECT_EQ(sdkCalls("showPromoteAd"), c.promotes);
        EXPECT_EQ(sdkCalls("trackEvent"), c.overlay ? 1u : 0u);
        if (c.overlay) {
            ASSERT_NE(childOf<LayerAdLoading>(pause), nullptr);
            EXPECT_FALSE(boardIsEmpty());  // not yet restarted
            // The overlay takes every touch: another press cannot restart a second time.
            tap(pause, "Button_3");
            // Cleared after the second press, so the banner calls found below come from the wait
            // and the restart that ends it.
            sdk().clearCalls();
            // Ends when the dialog disappears, or after 300 frames if it never does, in which case
            // the checks below fail.
            for (int i = 0; i < 300 && childOf<LayerPauseGame>(running<LayerMain>()); ++i) step();
            // The banner is put back once the game has restarted.
            const auto banners = sdk().callsTo("showBanner");
            ASSERT_FALSE(banners.empty());
            EXPECT_EQ(banners.back().arguments, (std::vector<SdkValue>{4}));
        }
        // Without the overlay there has been no extra waiting: the restart must be complete within
        // the frames of the tap itself.
        EXPECT_EQ(childOf<LayerPauseGame>(running<LayerMain>()), nullptr);
        EXPECT_TRUE(boardIsEmpty());
        EXPECT_EQ(uiData::curScore, 0);
        // In the overlay case this also proves that the second press had no effect.
        EXPECT_EQ(plays("sound/ready.mp3") - readyBefore, 1);  // one restart
    }
}

TEST_F(PauseDialogTest, HomeDropsTheGameForANewHomeScreen) {
    LayerPauseGame* pause = openPause();
    ASSERT_NE(pause, nullptr);
    // Opening the dialog has already saved a record; with it removed, a later read can succeed
    // only if going home wrote a new one.
    std::filesystem::remove(RecordStore::pathFor(uiRms::kEngineRecord));
    tap(pause, "Button_4");
    // The tap replaces the scene, so the dialog pointer must not be used from here on.
    EXPECT_NE(running<LayerMainUI>(), nullptr);
    EXPECT_EQ(running<LayerMain>(), nullptr);
    EXPECT_FALSE(uiRms::readRMS());  // nothing saved on the way home
}

TEST_F(PauseDialogTest, TheBackKeyIsTheGameScenesWhileThePauseDialogIsOpen) {
    LayerPauseGame* pause = openPause();
    ASSERT_NE(pause, nullptr);
    // Changed after the dialog's own save on opening, so finding 55 in the record proves that the
    // back key saved again.
    uiData::highScore = 55;
    host().backKey();
    step();
    EXPECT_EQ(sdkCalls("onQuit"), 1u);
    // The key must reach the game scene without closing the dialog.
    EXPECT_NE(childOf<LayerPauseGame>(running<LayerMain>()), nullptr);
    uiData::highScore = 0;
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::highScore, 55);
}

}  // namespace
