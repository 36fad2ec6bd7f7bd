// Going to the background and back: the frame loop stops while the time thread keeps
// counting, sound pauses and resumes, and the home-ad rule on return.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/ADsControl.h"
#include "screens/base/LayerAdLoading.h"
#include "app/MusicHelper.h"
#include "app/sdk/DesktopAdOverlay.h"
#include "app/sdk/TeskSDK.h"
#include "data/RecordStore.h"
#include "data/uiData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Director.h"
#include "puzzle/progress/GameRecord.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerLogo.h"
#include "screens/LayerMainUI.h"
#include "tests/flow/FlowFixture.h"

namespace {

TEST(TimeThread, EachSecondCountsTheGiftDownToZeroAndTheTimeAwayUp) {
    struct Case {
        int32_t online, onlineAfter;
    };
    for (const Case c : {Case{30, 29}, Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{-3, 0}}) {
        uiData::onLineSecond = c.online;
        uiData::timeBackGround = 7;
        AppShell::timeThreadSecond();
        EXPECT_EQ(uiData::onLineSecond, c.onlineAfter) << "from " << c.online;
        EXPECT_EQ(uiData::timeBackGround, 8);
    }
}

TEST(Lifecycle, BackgroundStopsTheFrameLoopAndTheSoundWhileTheTimeThreadCounts) {
    FlowGame game;
    game.launch();
    game.stage.host().step(LayerLogo::kHandOverFrame + 1);
    LayerMainUI* home = game.screen<LayerMainUI>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(game.audio->musicAudible());
    uiData::timeBackGround = 99;

    game.shell->didEnterBackground();
    EXPECT_EQ(uiData::timeBackGround, 0);
    EXPECT_TRUE(uiData::IsEnterBackground);
    EXPECT_TRUE(ADsControl::getInstance()->wentBackground);
    EXPECT_FALSE(engine::Director::shared().isFrameLoopRunning());
    EXPECT_FALSE(game.audio->musicAudible());
    EXPECT_TRUE(game.audio->effectsPaused);

    // Two seconds away: the time thread counts them; frames do not advance the screen.
    engine::Node* button = home->uiRoot->getChildByName("Button_1");
    ASSERT_NE(button, nullptr);
    const engine::Vec2 scaleBefore = {button->scaleX(), button->scaleY()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (uiData::timeBackGround < 2 && std::chrono::steady_clock::now() < deadline) {
        game.stage.host().step(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(uiData::timeBackGround, 2);
    EXPECT_EQ(button->scaleX(), scaleBefore.x);
    EXPECT_EQ(button->scaleY(), scaleBefore.y);

    game.shell->willEnterForeground();
    EXPECT_TRUE(engine::Director::shared().isFrameLoopRunning());
    EXPECT_TRUE(game.audio->musicAudible());
    EXPECT_FALSE(game.audio->effectsPaused);
    EXPECT_TRUE(MusicHelper::shared()->getm_bPlayMusic()) << "the switches are not touched";
    EXPECT_TRUE(MusicHelper::shared()->getm_bPlayEffect());
}

// The process may be killed in the background without another frame: the game in progress is
// on disk before the frame loop stops.
TEST(Lifecycle, GoingToTheBackgroundSavesTheGameInProgress) {
    FlowGame game;
    game.launch();
    game.stage.host().step(LayerLogo::kHandOverFrame + 1);
    LayerMainUI* home = game.screen<LayerMainUI>();
    ASSERT_NE(home, nullptr);
    uiData::teachIndex = 3;
    home->menuPlayCallback(nullptr, touchType::Ended);
    game.stage.host().step(1);
    ASSERT_NE(game.screen<LayerMain>(), nullptr);
    const std::string record = RecordStore::pathFor(progress::GameRecord::kRecordName);
    // The save made when the game began lands first, so that only the background's can bring it back.
    ASSERT_TRUE(game.screen<LayerMain>()->flushProgress());
    std::filesystem::remove(record);

    game.shell->didEnterBackground();
    EXPECT_TRUE(std::filesystem::exists(record));
    EXPECT_EQ(progress::GameRecord::load(uiData::getInstance()->modeShapes), game.screen<LayerMain>()->settledGame());
    game.shell->willEnterForeground();
}

// The decision on return, with a clock under the test's control and the time away set as the
// time thread would have counted it.
TEST(Lifecycle, HomeAdOnReturnFollowsTimeAwayHomeScreenPacingAndSwitches) {
    struct Case {
        const char* name;
        int away;
        bool homeEntered;
        bool adJustShown;  // an ad started half a second before leaving (it took the screen)
        bool homeadsSwitch;
        bool fullReady;
        std::vector<std::string> calls;  // SDK methods asked on return, in order
        bool overlay;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"exactly 40 s", 40, true, false, true, true, none, false},
        {"41 s, full ad ready",
         41,
         true,
         false,
         true,
         true,
         {"getRemoteConfigBoolean", "hasFull", "closeBanner", "trackEvent", "loadFullAd", "closeBanner"},
         true},
        {"41 s, no full ad",
         41,
         true,
         false,
         true,
         false,
         {"getRemoteConfigBoolean", "hasFull", "showPromoteAd"},
         false},
        {"41 s, switch off", 41, true, false, false, true, {"getRemoteConfigBoolean"}, false},
        {"home never entered", 500, false, false, true, true, none, false},
        {"back from an ad", 60, true, true, true, true, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowGame game;
        double now = 1000;
        ADsControl& ads = *ADsControl::getInstance();
        ads.setClock([&now] { return now; });
        (*game.sdk)->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", c.homeadsSwitch);
        (*game.sdk)->setAnswer("hasFull", "(Ljava/lang/String;)Z", c.fullReady);
        LayerMainUI::isIntoMainUI = c.homeEntered;
        if (c.adJustShown) {
            ads.setShowAdTime();
            now += 0.5;
        }

        game.shell->didEnterBackground();
        now += c.away;
        uiData::timeBackGround = c.away;
        (*game.sdk)->clearCalls();
        game.shell->willEnterForeground();

        EXPECT_EQ(game.sdkMethods(), c.calls);
        for (const SdkCall& track : (*game.sdk)->callsTo("trackEvent"))
            EXPECT_EQ(track.arguments,
                      (std::vector<SdkValue>{std::string("homeads"), std::string("default,default")}));
        const bool conditionMet = c.away > 40 && c.homeEntered;
        EXPECT_EQ(uiData::timeBackGround, conditionMet ? 0 : c.away);
        EXPECT_EQ(ads.wentBackground, !conditionMet) << "marks stay set until a return meets the condition";
        EXPECT_TRUE(engine::Director::shared().isFrameLoopRunning());

        LayerAdLoading* overlay = nullptr;
        for (const auto& child : game.stage.scene()->children())
            if (auto* found = dynamic_cast<LayerAdLoading*>(child.get())) overlay = found;
        EXPECT_EQ(overlay != nullptr, c.overlay);
        if (overlay) {
            EXPECT_EQ(overlay->localZOrder(), 9999);
            (*game.sdk)->clearCalls();
            game.stage.stepSeconds(2);
            const std::vector<std::string> after = game.sdkMethods();
            ASSERT_GE(after.size(), 2u);
            // The home ad's end: the banner comes back.
            EXPECT_EQ(after[after.size() - 2], "closeBanner");
            EXPECT_EQ(after.back(), "showBanner");
        }
    }
}

TEST(StartHook, MakesOneShellReplacesAnEarlierOneAndTheStopHookEndsTheSound) {
    AppShellStartHook();
    AppShell* first = AppShell::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::current(), first);

    AppShellStartHook();
    AppShell* second = AppShell::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(engine::Application::current(), second);

    // A sound service of its own for the last shell, so only its end is counted.
    auto audio = std::make_shared<engine::AudioRecord>();
    engine::AudioEngine::shared().setBackend(std::make_unique<engine::NullAudioBackend>(audio));
    MusicHelper::shared()->playMusic("sound/bgbird3.mp3", true);
    AppShellStopHook();
    EXPECT_EQ(AppShell::instance(), nullptr);
    EXPECT_EQ(engine::Application::current(), nullptr);
    EXPECT_EQ(audio->eventsOf(engine::AudioCall::Shutdown).size(), 1u)
        << "destroying the shell ends the sound";
}

// The desktop stand-in answers the same either way (the pacing runs as on a phone); only
// with the ads switch do its placeholders cover the game.
TEST(DesktopStandIn, ShowsItsAdsOnlyWhenTheAdsSwitchIsOn) {
    for (const bool adsOn : {false, true}) {
        FlowSetup setup{.withSdk = false, .desktopSdk = true};
        if (adsOn) setup.frontEndSwitches = {AppShell::kShowAdsSwitch};
        FlowGame game(setup);
        game.launch();
        game.stage.host().step(2);
        EXPECT_TRUE(TeskSDK::hasFull("passlevel"));
        TeskSDK::showBanner(4);
        TeskSDK::showFullAd("passlevel");
        game.stage.host().step(2);
        engine::Scene* scene = engine::Director::shared().runningScene();
        ASSERT_NE(scene, nullptr);
        const bool overlayUp = std::any_of(scene->children().begin(), scene->children().end(), [](const auto& child) {
            return child->localZOrder() == DesktopAdOverlay::kOverlayZOrder && child->isVisible() &&
                   !child->children().empty();
        });
        EXPECT_EQ(overlayUp, adsOn) << (adsOn ? "with" : "without") << " the ads switch";
    }
}

}  // namespace
