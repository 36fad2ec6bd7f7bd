// The desktop stand-in's ads on screen: they stay above the running scene, swallow touches,
// and the rewarded video reports watched or closed back through the SDK's reward slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/ADsControl.h"
#include "app/sdk/DesktopAdOverlay.h"
#include "app/sdk/DesktopSdk.h"
#include "app/sdk/TeskSDK.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/TouchListener.h"
#include "fixtures/game/HeadlessStage.h"

namespace {

// Runs the whole loop: a TeskSDK call reaches DesktopSdk, which has the overlay present the ad. A
// tap or the countdown ends it, and the result returns through the reward callback to ADsControl,
// where tests pick it up.
class DesktopAdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        overlay_ = std::make_shared<DesktopAdOverlay>();
        DesktopSdkSettings settings;
        // The timings in the tests depend on this: 4.8 s is just short of the end, 5.2 s just past
        // it.
        settings.rewardSeconds = 5;
        sdk_ = std::make_shared<DesktopSdk>(settings, stage_.scratch().string() + "/");
        sdk_->setPresenter(overlay_);
        TeskSDK::setBackend(sdk_);
        // May run on the SDK's delivery thread, so it only publishes the result and touches
        // nothing of the fixture.
        TeskSDK::rewardAdCallback_ = [](bool success, int id) { ADsControl::publishReward(success, id); };
        // A pending report is shared by the whole process, and one left by an earlier test would
        // look like a result of this one.
        ADsControl::clearReward();
        // Something on the screen beneath that counts the touches reaching it.
        auto listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch&) { return ++touchesBeneath_, true; };
        engine::Director::shared().input().addTouchListener(listener, stage_.scene());
    }
    void TearDown() override {
        // Callback and backend are static and would outlive the fixture, keeping the overlay
        // reachable after the stage is gone.
        TeskSDK::rewardAdCallback_ = nullptr;
        TeskSDK::setBackend(nullptr);
        ADsControl::clearReward();
    }
    // The reward as the game's next frames would see it (delivery runs on another thread).
    std::optional<ADsControl::RewardReport> awaitReward(int milliseconds = 2000) {
        // Checks about once per millisecond and returns as soon as a report is there. An empty
        // result means the time ran out.
        for (int i = 0; i < milliseconds; ++i) {
            if (auto reward = ADsControl::pendingReward()) return reward;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }
    // Counts the root's children at z-order 1, the level of the ad panels, by adding each
    // comparison as 0 or 1.
    int adPanelsShown() const {
        int panels = 0;
        for (const auto& child : overlay_->root()->children()) panels += child->localZOrder() == 1;
        return panels;
    }

    HeadlessStage stage_{{720, 1280}, 0.25f};
    std::shared_ptr<DesktopAdOverlay> overlay_;
    std::shared_ptr<DesktopSdk> sdk_;
    int touchesBeneath_ = 0;
};

TEST_F(DesktopAdOverlayTest, RewardedVideoWatchedToTheEndRewards) {
    TeskSDK::showRewardAd();
    stage_.host().step();
    EXPECT_EQ(adPanelsShown(), 1);
    stage_.stepSeconds(4.8f);
    EXPECT_FALSE(ADsControl::pendingReward().has_value()) << "no result before the countdown ends";
    // Crosses the 5 s mark at 5.2 s in total, which ends the countdown.
    stage_.stepSeconds(0.4f);
    auto reward = awaitReward();
    ASSERT_TRUE(reward.has_value());
    EXPECT_TRUE(reward->success);
    // The call passed no id, so this is the default one.
    EXPECT_EQ(reward->rewardId, 1);
    EXPECT_EQ(adPanelsShown(), 0);
}

TEST_F(DesktopAdOverlayTest, ClosingTheRewardedVideoEarlyGivesNoReward) {
    TeskSDK::showRewardAd();
    stage_.host().step();
    stage_.host().tap({360, 640});  // not the close button: swallowed, nothing happens
    stage_.stepSeconds(1);
    EXPECT_FALSE(ADsControl::pendingReward().has_value());
    // The only tap in this test that ends the video, and it does so about one second into the
    // five.
    stage_.host().tap(DesktopAdOverlay::closeButtonCentre());
    auto reward = awaitReward();
    ASSERT_TRUE(reward.has_value());
    EXPECT_FALSE(reward->success);
    EXPECT_EQ(adPanelsShown(), 0);
    EXPECT_EQ(touchesBeneath_, 0) << "the ad kept its touches from the screen beneath";
    // Runs past the point where the countdown would have ended, in case closing the video left it
    // ticking.
    stage_.stepSeconds(5);
    ADsControl::clearReward();
    // Nothing is expected, so this wait runs to its full length and is kept short.
    EXPECT_FALSE(awaitReward(50).has_value()) << "one video, one result";
}

TEST_F(DesktopAdOverlayTest, FullScreenAdClosesOnATapAndBlocksTheScreenMeanwhile) {
    TeskSDK::showFullAd();
    stage_.host().step();
    EXPECT_EQ(adPanelsShown(), 1);
    // No button is needed here: a tap at an ordinary spot closes this kind of ad.
    stage_.host().tap({100, 300});
    stage_.host().step();
    EXPECT_EQ(adPanelsShown(), 0);
    EXPECT_EQ(touchesBeneath_, 0);
    // The same tap again, now with no ad in the way. It shows that the zero above was due to the
    // ad and not to a deaf listener.
    stage_.host().tap({100, 300});
    EXPECT_EQ(touchesBeneath_, 1);
}

// As on a phone, the app is in the background while a full-screen ad covers it, so the game
// behind waits (and the pacing sees the trip) until the ad is closed.
TEST_F(DesktopAdOverlayTest, AFullScreenAdSendsTheAppToTheBackgroundUntilClosed) {
    // Both events append to one string, so a single comparison shows their order and any repeat.
    struct RecordingApplication final : engine::Application {
        bool launch() override { return true; }
        void didEnterBackground() override { log += "background "; }
        void willEnterForeground() override { log += "foreground "; }
        std::string log;
    } app;
    TeskSDK::showFullAd();
    // No frame has been stepped yet, so the app is sent to the background within the call itself.
    EXPECT_EQ(app.log, "background ");
    stage_.host().tap({100, 300});
    EXPECT_EQ(app.log, "background foreground ");
    EXPECT_EQ(adPanelsShown(), 0);
}

TEST_F(DesktopAdOverlayTest, BannerStaysOnTopAcrossSceneChanges) {
    TeskSDK::showBanner(4);
    stage_.host().step();
    EXPECT_EQ(overlay_->root()->parent(), stage_.scene());
    auto next = engine::Scene::create();
    engine::Director::shared().replaceScene(next);
    stage_.host().step(2);
    // The overlay's root must leave the old scene and join the new one, or the banner would vanish
    // with the scene it was shown in.
    EXPECT_EQ(overlay_->root()->parent(), next.get());
    EXPECT_EQ(overlay_->root()->localZOrder(), DesktopAdOverlay::kOverlayZOrder);
    EXPECT_EQ(overlay_->root()->children().size(), 1u);
    TeskSDK::closeBanner();
    // Checked without another frame, so closing has to remove the banner at once.
    EXPECT_TRUE(overlay_->root()->children().empty());
}

// The game shows its game-over ad and then replaces the scene by the result screen.
TEST_F(DesktopAdOverlayTest, AdsStillAnswerAfterTheSceneIsReplacedBeneathThem) {
    TeskSDK::showFullAd();
    stage_.host().step();
    // The ad is still open here, so its panel and its touch handling both have to survive the move
    // to the new scene.
    engine::Director::shared().replaceScene(engine::Scene::create());
    stage_.host().step(2);
    // Fatal, because the tap below proves nothing if the panel is already gone.
    ASSERT_EQ(adPanelsShown(), 1);
    stage_.host().tap({100, 300});
    stage_.host().step();
    EXPECT_EQ(adPanelsShown(), 0) << "the full-screen ad closes on a tap";

    TeskSDK::showRewardAd();
    stage_.host().step();
    engine::Director::shared().replaceScene(engine::Scene::create());
    // Longer than the 5 s video and spent almost wholly in the new scene, so a countdown tied to
    // the old one would never finish.
    stage_.stepSeconds(5.5f);
    auto reward = awaitReward();
    ASSERT_TRUE(reward.has_value()) << "the video's countdown kept running";
    EXPECT_TRUE(reward->success);
    EXPECT_EQ(adPanelsShown(), 0);
}

TEST_F(DesktopAdOverlayTest, DrawsTheBannerAndTheRewardedVideo) {
    TeskSDK::showBanner(4);
    TeskSDK::showRewardAd();
    // Two of the five seconds, so the video is still on screen when the frame is read.
    stage_.stepSeconds(2);
    const auto frame = stage_.host().renderer().readPixels();
    // Maps a design position to the frame and reads its four bytes there. In a frame 180 pixels
    // wide, pixel (5, 70) starts at (70 * 180 + 5) * 4 = 50420.
    const auto pixelAt = [&](engine::Vec2 design) {
        const engine::Vec2 p = stage_.host().renderer().designToFrame().apply(design);
        // Both coordinates are cut to whole pixels before the multiplication, since a fraction of
        // y times the width would land in the wrong column.
        const size_t i =
            (static_cast<size_t>(p.y) * stage_.host().renderer().width() + static_cast<size_t>(p.x)) * 4;
        return engine::Color4B{frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    };
    // A spot near the left edge, so a panel that covered only the middle would fail.
    const engine::Color4B corner = pixelAt({20, 1000});
    EXPECT_LT(corner.r, 40) << "the dark video panel covers the screen";
    if (const char* dir = std::getenv("SL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(stage_.host().saveScreenshot(std::string(dir) + "/desktop_reward_video.png"));
    }
}

}  // namespace
