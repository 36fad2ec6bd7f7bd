// Loading screen → home screen → game: the 180-frame hand-over with its sound sequence, the
// play button, the back key, the remote configuration and the player's sound switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MusicHelper.h"
#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/FileUtils.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerLogo.h"
#include "screens/LayerMainUI.h"
#include "tests/flow/FlowFixture.h"

namespace {

using engine::AudioCall;

// The cast keeps the count signed, so it compares cleanly with the plain int literals in the
// tests.
int countOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Where the home screen's play button sits on the design canvas.
engine::Vec2 playButtonCentre(LayerMainUI& home) {
    engine::Node* button = home.uiRoot ? home.uiRoot->getChildByName("Button_1") : nullptr;
    // EXPECT rather than ASSERT, because ASSERT needs a void function and this one returns a
    // point. A missing button therefore fails the test and yields a default point instead of
    // dereferencing null.
    EXPECT_NE(button, nullptr) << "the home scene file has a \"Button_1\" at its root";
    if (!button) return {};
    // The centre is taken in the button's own coordinates and then converted, so parent offsets
    // and scaling are included: a 200 by 80 button gives the local point (100, 40).
    const engine::Size size = button->contentSize();
    return button->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Launched and stepped to the home screen.
void reachHome(FlowGame& game) {
    game.launch();
    // The extra frame is needed because the home screen is not yet running on the hand-over frame
    // itself: 180 + 1 = 181 steps.
    game.stage.host().step(LayerLogo::kHandOverFrame + 1);
    ASSERT_NE(game.screen<LayerMainUI>(), nullptr);
}

// Stops at frames 179, 180 and 181 in turn: still loading and silent, then the sounds, then the
// home screen. The single steps between them pin each effect to its exact frame.
TEST(SceneFlow, TheLoadingScreenHandsOverOnIts180thFrameOnly) {
    FlowGame game;
    game.launch();
    game.stage.host().step(LayerLogo::kHandOverFrame - 1);
    LayerLogo* logo = game.screen<LayerLogo>();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->frameCount, LayerLogo::kHandOverFrame - 1);
    for (const AudioCall call : {AudioCall::PreloadEffect, AudioCall::PlayEffect, AudioCall::PlayMusic})
        EXPECT_TRUE(game.audio->eventsOf(call).empty()) << "nothing sounds or loads before the hand-over";
    EXPECT_EQ(countOf(game.sdkMethods(), "showBanner"), 1);
    EXPECT_FALSE(LayerMainUI::isIntoMainUI);

    game.stage.host().step(1);
    const auto music = game.audio->eventsOf(AudioCall::PlayMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].path.ends_with("sound/bgbird3.mp3")) << music[0].path;
    EXPECT_TRUE(music[0].loop);
    EXPECT_TRUE(game.audio->musicAudible());
    // Compared with the list's own size, so adding a common effect does not break the test.
    EXPECT_EQ(game.audio->eventsOf(AudioCall::PreloadEffect).size(),
              MusicHelper::shared()->commonEffects().size());
    const auto warmUps = game.audio->eventsOf(AudioCall::PlayEffect);
    ASSERT_EQ(warmUps.size(), 8u);
    // The order matters as well as the names: i = 0 must be se001.ogg and i = 7 must be se008.ogg.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(warmUps[i].path.ends_with("sound/se00" + std::to_string(i + 1) + ".ogg"))
            << warmUps[i].path;
        EXPECT_FALSE(warmUps[i].loop);
    }
    // Silent plays are still recorded as PlayEffect events, so audibility needs this separate
    // count.
    EXPECT_EQ(game.audio->audibleEffectPlays(), 0) << "the warm-up plays are silent";

    game.stage.host().step(1);
    ASSERT_NE(game.screen<LayerMainUI>(), nullptr);
    EXPECT_TRUE(LayerMainUI::isIntoMainUI);
    const std::vector<std::string> methods = game.sdkMethods();
    ASSERT_GE(methods.size(), 2u);
    // These are totals since launch: the banner shown during loading is closed once and then shown
    // again, hence one close and two shows.
    EXPECT_EQ(countOf(methods, "closeBanner"), 1);
    EXPECT_EQ(countOf(methods, "showBanner"), 2);

    // Runs longer than a whole loading period, so a hand-over that fired a second time would show
    // up as extra music or warm-up events.
    game.stage.host().step(240);
    EXPECT_EQ(game.audio->eventsOf(AudioCall::PlayMusic).size(), 1u);
    EXPECT_EQ(game.audio->eventsOf(AudioCall::PlayEffect).size(), 8u);
    EXPECT_NE(game.screen<LayerMainUI>(), nullptr);
}

TEST(SceneFlow, PlayButtonRestoresEffectsOnPressAndStartsAGameOnRelease) {
    FlowGame game;
    reachHome(game);
    const engine::Vec2 play = playButtonCentre(*game.screen<LayerMainUI>());

    game.stage.host().touchDown(play);
    // Checked before any step, so the press itself has to restore the volume and play the click,
    // not a later frame.
    EXPECT_EQ(game.audio->effectsVolume, 1.0f);
    // The warm-up plays come first in this list, so the click is the last entry.
    const auto clicks = game.audio->eventsOf(AudioCall::PlayEffect);
    ASSERT_FALSE(clicks.empty());
    EXPECT_TRUE(clicks.back().path.ends_with("sound/click.mp3"));
    EXPECT_TRUE(clicks.back().audible);
    game.stage.host().step(1);
    EXPECT_NE(game.screen<LayerMainUI>(), nullptr) << "a press alone starts nothing";

    game.stage.host().touchUp(play);
    // The release only requests the game; the new scene is running after the next step.
    game.stage.host().step(1);
    EXPECT_NE(game.screen<LayerMain>(), nullptr);
}

TEST(SceneFlow, BackKeyOnHomeAsksForTheQuitDialogOnlyAndSavesNothing) {
    FlowGame game;
    game.launch();
    game.stage.host().step(10);
    game.stage.host().backKey();
    EXPECT_EQ(countOf(game.sdkMethods(), "onQuit"), 0) << "the loading screen has no key handler";

    // Ten frames have already run, so this reaches frame 190, past the hand-over, without the
    // usual extra step.
    game.stage.host().step(LayerLogo::kHandOverFrame);
    ASSERT_NE(game.screen<LayerMainUI>(), nullptr);
    game.stage.host().backKey();
    // Gives a scene change the frame it would need to take effect, so finding the home screen
    // afterwards shows that the key did not leave it.
    game.stage.host().step(1);
    EXPECT_EQ(countOf(game.sdkMethods(), "onQuit"), 1);
    EXPECT_NE(game.screen<LayerMainUI>(), nullptr);
    const std::string record = engine::FileUtils::shared().writablePath() + uiRms::kEngineRecord;
    EXPECT_FALSE(std::filesystem::exists(record));
}

// Answers the remote configuration by key; a key it does not know is a missing method, as
// when the SDK cannot be asked. Every other operation is absent.
class RemoteConfigSdk final : public SdkBackend {
public:
    explicit RemoteConfigSdk(std::map<std::string, int> values) : values_(std::move(values)) {}
    std::optional<SdkValue> call(const SdkCall& call) override {
        if (call.method != "getRemoteConfigInt" || call.arguments.size() != 1) return std::nullopt;
        // Recorded before the lookup, so a key without a value still appears in the list. std::get
        // throws if the argument is not a string.
        asked.push_back(std::get<std::string>(call.arguments[0]));
        auto found = values_.find(asked.back());
        if (found == values_.end()) return std::nullopt;
        return SdkValue{found->second};
    }
    std::vector<std::string> asked;

private:
    std::map<std::string, int> values_;
};

// Each case checks the values twice, at frame 179 and at frame 181, to show that the copy happens
// at the hand-over and not at launch.
TEST(SceneFlow, HomeScreenCopiesTheRemoteConfiguration) {
    struct Case {
        const char* name;
        std::optional<std::map<std::string, int>> sdk;  // none: no SDK at all
        int start, step, end, revive;
    };
    // An unanswered key becomes 0 and does not keep its earlier value: without "end", fdEnd goes
    // from 3000 to 0 while the other three take their answers.
    const Case cases[] = {
        {"no SDK", std::nullopt, 0, 0, 0, 0},
        {"SDK answers",
         std::map<std::string, int>{{"start", 120}, {"step", 340}, {"end", 5600}, {"revive_bonus", 780}}, 120,
         340, 5600, 780},
        {"one key unavailable",
         std::map<std::string, int>{{"start", 120}, {"step", 340}, {"revive_bonus", 780}}, 120, 340, 0, 780},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's own recording SDK is left out so that this case's backend, or none, is
        // what the game asks.
        FlowGame game({.withSdk = false});
        std::shared_ptr<RemoteConfigSdk> sdk;
        if (c.sdk) {
            // Shared ownership lets the test read the asked keys after handing the backend over.
            sdk = std::make_shared<RemoteConfigSdk>(*c.sdk);
            TeskSDK::setBackend(sdk);
        }
        game.launch();
        game.stage.host().step(LayerLogo::kHandOverFrame - 1);
        // The starting values are still in place one frame before the hand-over.
        EXPECT_EQ(uiData::fdStart, 600);
        EXPECT_EQ(uiData::fdStep, 600);
        EXPECT_EQ(uiData::fdEnd, 3000);
        EXPECT_EQ(uiData::fdRevive_bonus, 500);
        game.stage.host().step(2);
        ASSERT_NE(game.screen<LayerMainUI>(), nullptr);
        EXPECT_EQ(uiData::fdStart, c.start);
        EXPECT_EQ(uiData::fdStep, c.step);
        EXPECT_EQ(uiData::fdEnd, c.end);
        EXPECT_EQ(uiData::fdRevive_bonus, c.revive);
        if (sdk) {
            // All four keys are asked once, in this order, even when one has no answer.
            EXPECT_EQ(sdk->asked, (std::vector<std::string>{"start", "step", "end", "revive_bonus"}));
        }
        TeskSDK::setBackend(nullptr);
    }
}

// Runs all four combinations, so neither switch can affect the other's sound unnoticed.
TEST(SceneFlow, SavedSoundSwitchesDecideWhatIsHeard) {
    struct Case {
        bool music, effects;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);
        FlowGame game;
        // Written after the fixture has reset the player state and before launch, so start-up
        // finds these switches already saved.
        ASSERT_TRUE(uiRms::writeMusicRMS({.music = c.music, .effects = c.effects}));
        reachHome(game);
        // Muting is checked through audibility, since the play event is recorded either way.
        EXPECT_EQ(game.audio->eventsOf(AudioCall::PlayMusic).size(), 1u) << "the music runs, muted or not";
        EXPECT_EQ(game.audio->musicAudible(), c.music);

        const engine::Vec2 play = playButtonCentre(*game.screen<LayerMainUI>());
        game.stage.host().touchDown(play);
        // The eight warm-up plays are silent, so the total is 1 with effects on and 0 with them
        // off.
        EXPECT_EQ(game.audio->audibleEffectPlays(), c.effects ? 1 : 0) << "only the click can be heard";
        game.stage.host().touchUp(play);
    }
}

}  // namespace
