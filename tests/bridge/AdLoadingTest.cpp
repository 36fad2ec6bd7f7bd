// The ad-loading overlay: load, animate, ask for the ad, hand over once, restore the banner
// and go, also when its end callback removes the screen beneath it or its content is broken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ADsControl.h"
#include "data/uiData.h"
#include "engine/core/FileUtils.h"
#include "engine/render/ColorLayer.h"
#include "fixtures/game/FakeSdk.h"
#include "fixtures/game/HeadlessStage.h"
#include "screens/LayerRate.h"
#include "screens/base/LayerAdLoading.h"
#include "screens/base/uiTools.h"

namespace {

// Past the overlay's animation (0.9 s) and its 0.04 s hand-over delay.
constexpr float kWholeOverlaySeconds = 1.2f;

// Steps the stage by hand and records SDK calls in a fake. The ad clock is separate: it reads
// now_, which moves only when a test changes it. ADsControl is a singleton that outlives each
// test, so its state is reset on both sides.
class AdLoading : public ::testing::Test {
protected:
    void SetUp() override {
        ads_->setClock([this] { return now_; });
        // Clears the showing flag and the ad time that an earlier test may have left.
        ads_->setCloseAdTime();
        screen_ = engine::createInitialised<LayerBase>();
        stage_.scene()->addChild(screen_.get());
    }
    void TearDown() override {
        // The installed clock captures this and would dangle after the test, so an empty function
        // replaces it.
        ads_->setClock({});
        ads_->setCloseAdTime();
        // These are globals that the safe-area test changes. Resetting them here also covers a
        // test that stops early.
        uiData::mobile_NeedUpUI = false;
        uiData::mobileOffY = 0;
    }
    // The high z-order puts the overlay above its siblings. The returned reference keeps it alive
    // after it removes itself, which is why tests can still ask for its parent.
    engine::RefPtr<LayerAdLoading> openOverlay(engine::Node* over) {
        auto overlay = LayerAdLoading::create();
        EXPECT_TRUE(overlay);
        over->addChild(overlay.get(), 9999);
        return overlay;
    }
    // Joins name and JNI signature in call order, so one comparison catches a wrong overload, a
    // missing call and a wrong sequence.
    std::vector<std::string> sdkMethods() const {
        std::vector<std::string> methods;
        for (const SdkCall& call : sdk_->calls()) methods.push_back(call.method + call.signature);
        return methods;
    }

    // Declared first and so destroyed last, after the screen reference and the fake SDK are gone.
    HeadlessStage stage_{{720, 1280}, 0.25f};
    ScopedFakeSdk sdk_;
    ADsControl* ads_ = ADsControl::getInstance();
    // Any value but zero will do, because an ad time of 0 means that no ad is marked.
    double now_ = 5000;
    engine::RefPtr<LayerBase> screen_;
};

TEST_F(AdLoading, LoadsAnimatesShowsTheAdThenHandsOverOnce) {
    auto overlay = openOverlay(screen_.get());
    int ended = 0;
    overlay->setEndAniCallFunc([&] { ++ended; });
    // No frame has run yet, so loading is requested as soon as the overlay is up.
    EXPECT_EQ(sdkMethods(), (std::vector<std::string>{"loadFullAd(Ljava/lang/String;)V"}));
    // This is about halfway through the 0.9 s animation, too early for the ad.
    stage_.stepSeconds(0.5f);
    EXPECT_EQ(sdk_->calls().size(), 1u) << "the ad waits for the animation";
    EXPECT_FALSE(ads_->adShowing);

    // Brings the total to 1.7 s, well past the hand-over at about 0.94 s.
    stage_.stepSeconds(kWholeOverlaySeconds);
    EXPECT_EQ(ended, 1);
    // The order matters: the ad is requested before the banner is closed, and the banner returns
    // last.
    EXPECT_EQ(sdkMethods(),
              (std::vector<std::string>{"loadFullAd(Ljava/lang/String;)V", "showFullAd(Ljava/lang/String;)V",
                                        "closeBanner()V", "showBanner(I)V"}));
    EXPECT_EQ(sdk_->callsTo("showFullAd")[0].arguments, (std::vector<SdkValue>{std::string("passlevel")}));
    EXPECT_EQ(sdk_->callsTo("showBanner")[0].arguments, (std::vector<SdkValue>{4}));
    EXPECT_FALSE(ads_->adShowing) << "closed again on removal";
    EXPECT_EQ(ads_->adTime, 0);
    EXPECT_EQ(overlay->parent(), nullptr);
    // A further second would reveal a timer or callback that fires again after removal.
    stage_.stepSeconds(1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(sdk_->calls().size(), 4u);
}

TEST_F(AdLoading, MarksTheAdAsShowingWhenItIsAskedFor) {
    auto overlay = openOverlay(screen_.get());
    // Called directly to look at the marks while the overlay is still up, since its removal clears
    // them again.
    overlay->EndOffAni();
    EXPECT_TRUE(ads_->adShowing);
    EXPECT_EQ(ads_->adTime, now_);
    // Going to the background right after is the ad itself: no home ad on return.
    now_ += 0.3;
    ads_->enterBackgroundSetFlag();
    // A minute is far longer than the pacing interval, so the refusal below comes from the ad's
    // mark and not from too short an absence.
    now_ += 60;
    EXPECT_FALSE(ads_->enterForegroundCanShowAd());
}

TEST_F(AdLoading, WithoutACallbackOrWithAReplacedOneOnlyTheLastRuns) {
    struct Case {
        const char* label;
        // How many times the callback is set before the overlay ends; a later one replaces the one
        // before.
        int callbacksSet;
    };
    for (const Case& c : std::vector<Case>{{"never set", 0}, {"set once", 1}, {"replaced", 2}}) {
        // The fake keeps calls from the previous round, which would spoil the banner count.
        sdk_->clearCalls();
        auto overlay = openOverlay(screen_.get());
        std::vector<int> ran;
        // Each callback records its own index. With two set, only index 1 may appear; with none
        // set, the list stays empty.
        for (int i = 0; i < c.callbacksSet; ++i) overlay->setEndAniCallFunc([&ran, i] { ran.push_back(i); });
        stage_.stepSeconds(kWholeOverlaySeconds);
        EXPECT_EQ(ran, c.callbacksSet ? std::vector<int>{c.callbacksSet - 1} : std::vector<int>{}) << c.label;
        EXPECT_EQ(sdk_->callsTo("showBanner").size(), 1u) << c.label;
        EXPECT_EQ(overlay->parent(), nullptr) << c.label;
    }
}

TEST_F(AdLoading, EndCallbackMayRemoveTheScreenHoldingTheOverlay) {
    auto dialog = engine::createInitialised<LayerBase>();
    screen_->addChild(dialog.get());
    // A plain pointer, because a counted reference held by the test would keep the dialog alive
    // and hide the case under test.
    engine::Node* dialogRaw = dialog.get();
    dialog = nullptr;  // the scene graph owns it, as with a real pause dialog
    auto overlay = openOverlay(dialogRaw);
    bool ended = false;
    overlay->setEndAniCallFunc([&] {
        // Drops the last reference to the dialog, the overlay's parent, while the overlay is still
        // handing over. The pointer must not be used after this, so the checks go through screen_.
        dialogRaw->removeFromParent();
        ended = true;
    });
    stage_.stepSeconds(kWholeOverlaySeconds);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(screen_->children().empty());
    EXPECT_EQ(overlay->parent(), nullptr);
    // The banner must come back exactly once, although the overlay left the scene along with its
    // parent.
    EXPECT_EQ(sdk_->callsTo("showBanner").size(), 1u);
    EXPECT_FALSE(ads_->adShowing);
}

TEST_F(AdLoading, BlocksTouchesWhileUp) {
    // Stands for a screen beneath the overlay and claims each touch that reaches it; the comma
    // expression counts first and then returns true.
    struct Counter : LayerBase {
        bool onTouchBegan(engine::Touch&) override { return ++touches, true; }
        int touches = 0;
    };
    auto counter = engine::createInitialised<Counter>();
    screen_->addChild(counter.get());
    auto overlay = openOverlay(screen_.get());
    // One tap in the middle and one near a corner show that the whole area is blocked, not just
    // the visible content.
    stage_.host().tap({360, 640});
    stage_.host().tap({20, 20});
    EXPECT_EQ(counter->touches, 0);
    stage_.stepSeconds(kWholeOverlaySeconds);
    // The same tap gets through once the overlay is gone, which proves that the counter was
    // listening all along.
    stage_.host().tap({360, 640});
    EXPECT_EQ(counter->touches, 1);
}

TEST_F(AdLoading, ShiftsItsRootForTheSafeArea) {
    // Both values must be in place before the overlay is created and lays itself out.
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 280;
    auto overlay = openOverlay(screen_.get());
    ASSERT_NE(overlay->uiRoot, nullptr);
    // The root moves up by half the offset: 640 + 280 / 2 = 780, while x stays at the centre.
    EXPECT_EQ(overlay->uiRoot->position(), (engine::Vec2{360, 780}));
    EXPECT_EQ(overlay->children()[0]->name(), "Panel_bg");
}

// A missing or broken scene file must not leave the screen blocked for good.
TEST_F(AdLoading, HandsOverEvenWithoutItsContent) {
    // The empty string stands for a missing file. The other text is valid JSON whose root is a
    // number instead of a node.
    for (const char* content : {"", "{\"format\": \"shardline-scene\", \"version\": 1, \"root\": 3}"}) {
        sdk_->clearCalls();
        // Points file lookup at the scratch directory, where the shipped scene does not exist.
        engine::FileUtils::shared().setContentRoot(stage_.scratch().string());
        // The missing case has to come first, because the broken file stays in the scratch
        // directory once written.
        if (*content) stage_.writeFile(LayerAdLoading::kSceneFile, content);
        auto overlay = openOverlay(screen_.get());
        bool ended = false;
        overlay->setEndAniCallFunc([&] { ended = true; });
        stage_.stepSeconds(kWholeOverlaySeconds);
        EXPECT_TRUE(ended) << (*content ? "broken file" : "missing file");
        EXPECT_EQ(sdk_->callsTo("showFullAd").size(), 1u);
        EXPECT_EQ(overlay->parent(), nullptr);
    }
}

// A dialog of the screen base and the overlay above it, drawn at full size. PNGs of both go
// to SL_SCREENSHOT_DIR when it is set.
TEST(AdLoadingPicture, DrawsADialogAndTheOverlayAboveIt) {
    HeadlessStage stage;
    ScopedFakeSdk sdk;
    // The dialog's button names this image, so it must exist before the scene is loaded.
    stage.writeImage("ok.png", 220, 80, {255, 176, 46, 255});
    stage.writeFile("Dialog_Probe.csb", R"({"format": "shardline-scene", "version": 1, "root":
        {"type": "node", "name": "Root", "size": [720, 1280], "children": [
          {"type": "panel", "name": "Panel_bg", "size": [800, 1600], "fill": "#000000", "fillAlpha": 150},
          {"type": "panel", "name": "Panel_card", "position": [360, 640], "anchor": [0.5, 0.5], "size": [560, 420],
           "fill": "#231d52", "fillTop": "#3b3180"},
          {"type": "text", "name": "Text_title", "position": [360, 780], "text": "Dialog",
           "font": {"file": "res/fonts/DejaVuSans.ttf", "size": 44}},
          {"type": "button", "name": "Button_ok", "normal": "ok.png", "position": [360, 540], "title": "OK"}
        ]}})");
    // A failed base init or scene load makes init return false, which the check after creation
    // reports before anything is drawn.
    struct Dialog : LayerBase {
        bool init() override {
            if (!LayerBase::init() || !loadUiRoot("Dialog_Probe.csb")) return false;
            uiTools::uiOpenEffect(uiRoot, nullptr, 0.5f);
            return true;
        }
    };
    auto backdrop = engine::ColorLayer::createGradient({40, 30, 110, 255}, {12, 10, 40, 255});
    stage.scene()->addChild(backdrop.get());
    auto dialog = engine::createInitialised<Dialog>();
    ASSERT_TRUE(dialog);
    stage.scene()->addChild(dialog.get());
    // Outlasts the 0.5 s opening effect, so the card is at full size when sampled.
    stage.stepSeconds(0.6f);
    const char* dir = std::getenv("SL_SCREENSHOT_DIR");
    if (dir) {
        EXPECT_TRUE(stage.host().saveScreenshot(std::string(dir) + "/layerbase_dialog.png"));
    }
    // The card spans x 80 to 640 and y 430 to 850, so this point lies on it, clear of the title
    // and of the button, which spans x 250 to 470 and y 500 to 580.
    const auto cardColour = [&] { return stage.pixelAt({200, 700}); };
    const engine::Color4B open = cardColour();
    // Both ends of the card's gradient have more blue than red, 0x52 against 0x23 and 0x80 against
    // 0x3b.
    EXPECT_GT(open.b, open.r) << "the card is drawn, popped in to full size";

    auto overlay = LayerAdLoading::create();
    dialog->addChild(overlay.get(), 9999);
    // Half of the 0.9 s animation, so the overlay is still up for the picture and the sample.
    stage.stepSeconds(0.45f);
    if (dir) {
        EXPECT_TRUE(stage.host().saveScreenshot(std::string(dir) + "/ad_loading_overlay.png"));
    }
    const engine::Color4B dimmed = cardColour();
    EXPECT_LT(dimmed.b, open.b) << "the overlay dims what lies beneath";
}

// The overlay dims all that every other dialog dims: the widest and the tallest screens too.
TEST_F(AdLoading, ItsDimCoverReachesAsFarAsTheOtherDialogs) {
    // Gives the cover's rectangle in world coordinates, so layers with different layouts can be
    // compared. A missing cover is recorded as a failure and yields an empty rectangle, since a
    // fatal assertion cannot be used in a function that returns a value.
    const auto coverOf = [](engine::Node& layer) {
        engine::Node* cover = layer.getChildByName("Panel_bg");
        EXPECT_NE(cover, nullptr);
        return cover ? cover->nodeToWorldTransform().apply(engine::Rect{{0, 0}, cover->contentSize()})
                     : engine::Rect{};
    };
    auto overlay = openOverlay(screen_.get());
    auto rate = LayerRate::create();
    ASSERT_TRUE(overlay && rate);
    const engine::Rect ours = coverOf(*overlay);
    const engine::Rect theirs = coverOf(*rate);
    // The four checks together say that our rectangle contains the other one; touching edges are
    // allowed.
    EXPECT_LE(ours.minX(), theirs.minX());
    EXPECT_LE(ours.minY(), theirs.minY());
    EXPECT_GE(ours.maxX(), theirs.maxX());
    EXPECT_GE(ours.maxY(), theirs.maxY());
}

}  // namespace
