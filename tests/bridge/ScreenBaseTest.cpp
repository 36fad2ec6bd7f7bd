// The screen base: dialogs absorb touches, the set-up pattern places the UI file and binds
// buttons by name, item buttons are told apart, and the safe-area shift follows its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/uiData.h"
#include "fixtures/game/HeadlessStage.h"
#include "screens/base/LayerBase.h"

namespace {

// A screen that records what reaches it.
class ProbeScreen : public LayerBase {
public:
    bool init() override { return LayerBase::init(); }
    // The comma expression counts the touch and then returns true, so the counter shows how many
    // touches got through to this layer.
    bool onTouchBegan(engine::Touch&) override { return ++touches, true; }
    // Nothing is bound when the file fails to load, as there would be no root to search. The order
    // of the addItemButton calls sets the indexes: Button_a is 0, Button_b is 1, the missing one
    // takes no place, and Button_top is 2.
    bool load(const char* file) {
        if (!loadUiRoot(file)) return false;
        bindButton("Button_close", &ProbeScreen::menuCloseCallback);
        addItemButton("Button_a");
        addItemButton("Button_b");
        addItemButton("Button_missing");
        // Button_top is a child of Node_UI_Top and not of the root, so that node is passed as the
        // place to search.
        addItemButton("Button_top", uiRoot->getChildByName("Node_UI_Top"));
        return true;
    }
    // Records every touch type, unlike the item handler below, so one tap leaves two entries:
    // "close 0" for the press and "close 2" for the release.
    void menuCloseCallback(engine::Node*, touchType type) override {
        events.push_back("close " + std::to_string(int(type)));
    }
    void menuItemsCallback(engine::Node* sender, touchType type) override {
        if (type == touchType::Ended) events.push_back("item " + std::to_string(itemIndexOf(sender)));
    }
    using LayerBase::applySafeAreaShift;
    using LayerBase::itemButtons;
    using LayerBase::itemHomes;
    using LayerBase::itemIndexOf;
    int touches = 0;
    std::vector<std::string> events;
};

constexpr const char* kScreenFile = "Scene_Probe.csb";

class ScreenBase : public ::testing::Test {
protected:
    void SetUp() override {
        stage_.writeImage("button.png", 120, 60);
        stage_.writeFile(kScreenFile, R"({"format": "shardline-scene", "version": 1, "root":
            {"type": "node", "name": "Root", "size": [720, 1280], "children": [
              {"type": "panel", "name": "Panel_bg", "size": [720, 1280], "fill": "#101020"},
              {"type": "node", "name": "Node_UI_Top", "position": [0, 1100], "children": [
                {"type": "button", "name": "Button_top", "normal": "button.png", "position": [100, 60]}]},
              {"type": "node", "name": "Node_UI_Mid", "position": [0, 640]},
              {"type": "button", "name": "Button_close", "normal": "button.png", "position": [600, 1150]},
              {"type": "button", "name": "Button_a", "normal": "button.png", "position": [200, 300]},
              {"type": "button", "name": "Button_b", "normal": "button.png", "position": [500, 300]}
            ]}})");
        // These values are static and outlive a test, so they are reset both before and after each
        // one; otherwise a shift set by the table test could move the screens of another.
        uiData::mobile_NeedUpUI = uiData::mobile_NeedRightUI = false;
        uiData::mobileOffX = uiData::mobileOffY = 0;
    }
    void TearDown() override {
        uiData::mobile_NeedUpUI = uiData::mobile_NeedRightUI = false;
        uiData::mobileOffX = uiData::mobileOffY = 0;
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. The screen
    // is added to the stage only after its file is loaded, and the caller gets a reference of its
    // own.
    engine::RefPtr<ProbeScreen> screenWithFile() {
        auto screen = engine::createInitialised<ProbeScreen>();
        EXPECT_TRUE(screen->load(kScreenFile));
        stage_.scene()->addChild(screen.get());
        return screen;
    }
    HeadlessStage stage_{{720, 1280}, 0.25f};
};

TEST_F(ScreenBase, AnOpenDialogAbsorbsEveryTouchMeantForTheScreenBeneath) {
    auto screen = engine::createInitialised<ProbeScreen>();
    stage_.scene()->addChild(screen.get());
    auto dialog = engine::createInitialised<LayerBase>();  // no handlers of its own
    LayerBase::openDialog(screen.get(), dialog.get(), 999, 1007);
    // The last argument of openDialog is the tag under which the dialog can be found on its
    // parent.
    EXPECT_EQ(screen->getChildByTag(1007), dialog.get());
    stage_.host().tap({100, 100});
    stage_.host().tap({700, 1270});
    EXPECT_EQ(screen->touches, 0);
    // The same tap counts once the dialog is gone, which shows that the dialog was stopping it and
    // that the point does lie on the screen.
    dialog->removeFromParent();
    stage_.host().tap({100, 100});
    EXPECT_EQ(screen->touches, 1);
}

TEST_F(ScreenBase, SetUpPlacesTheFileAndKeepsTheBackgroundApart) {
    auto screen = screenWithFile();
    ASSERT_NE(screen->uiRoot, nullptr);
    ASSERT_GE(screen->children().size(), 2u);
    EXPECT_EQ(screen->children()[0]->name(), "Panel_bg") << "the background goes to the layer first";
    EXPECT_EQ(screen->children()[1].get(), screen->uiRoot);
    EXPECT_EQ(screen->uiRoot->getChildByName("Panel_bg"), nullptr);
    // Half of the 720 by 1280 design size. Together with the centred anchor this makes the file
    // cover the whole screen.
    EXPECT_EQ(screen->uiRoot->position(), (engine::Vec2{360, 640}));
    EXPECT_EQ(screen->uiRoot->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));

    auto broken = engine::createInitialised<ProbeScreen>();
    EXPECT_FALSE(broken->load("Scene_Missing.csb"));
    EXPECT_EQ(broken->uiRoot, nullptr);
}

TEST_F(ScreenBase, ButtonsReachTheirHandlersAndItemButtonsAreToldApart) {
    auto screen = screenWithFile();
    ASSERT_EQ(screen->itemButtons.size(), 3u) << "a missing button is left out";
    // Homes are positions within each button's own parent, so Button_top is listed at 100, 60
    // although it appears at 100, 1160 on screen.
    EXPECT_EQ(screen->itemHomes, (std::vector<engine::Vec2>{{200, 300}, {500, 300}, {100, 60}}));
    stage_.host().step();
    stage_.host().tap({600, 1150});
    stage_.host().tap({500, 300});
    stage_.host().tap({200, 300});
    // Node_UI_Top sits at y 1100 and the button at 60 inside it, so the tap has to land at 1160.
    stage_.host().tap({100, 1160});
    EXPECT_EQ(screen->events, (std::vector<std::string>{"close 0", "close 2", "item 1", "item 0", "item 2"}));
    EXPECT_EQ(screen->itemIndexOf(screen->uiRoot), 3u) << "an unknown sender is past the end";
    EXPECT_EQ(screen->itemIndexOf(nullptr), 3u);
    EXPECT_EQ(screen->touches, 0) << "a touch a button takes never reaches the layer";
}

// Each row gives the flags and offsets and the positions they must lead to, starting from root
// 360, 640, top 1100 and mid 640. Halves are whole numbers: home with offX 241 moves the root by
// 120 to 480, and dialog with offY 161 moves it by 80 to 720. For pause, offY 7 gives 4, which
// fits 7/2 + 7/4 = 3 + 1, and 320 gives 160 + 80 = 240.
TEST_F(ScreenBase, SafeAreaShiftFollowsTheTable) {
    struct Case {
        const char* label;
        SafeAreaLayout layout;
        bool needUp, needRight;
        int offX, offY;
        engine::Vec2 root, top, mid;
    };
    const std::vector<Case> cases = {
        {"no flag: offsets ignored",
         SafeAreaLayout::Home,
         false,
         false,
         240,
         320,
         {360, 640},
         {0, 1100},
         {0, 640}},
        {"home, tall", SafeAreaLayout::Home, true, false, 0, 280, {360, 640}, {0, 1240}, {0, 640}},
        {"home, wide", SafeAreaLayout::Home, false, true, 241, 0, {480, 640}, {0, 1100}, {0, 640}},
        {"result, offY 280", SafeAreaLayout::Result, true, false, 0, 280, {360, 640}, {0, 1140}, {0, 710}},
        {"result, offY 240", SafeAreaLayout::Result, true, false, 0, 240, {360, 640}, {0, 1100}, {0, 700}},
        {"result, offY 3", SafeAreaLayout::Result, true, false, 0, 3, {360, 640}, {0, 1100}, {0, 640}},
        {"pause, offY 7", SafeAreaLayout::Pause, true, false, 0, 7, {360, 644}, {0, 1100}, {0, 640}},
        {"pause, offY 320", SafeAreaLayout::Pause, true, false, 0, 320, {360, 880}, {0, 1100}, {0, 640}},
        {"dialog, wide", SafeAreaLayout::Dialog, false, true, 11, 0, {365, 640}, {0, 1100}, {0, 640}},
        {"dialog, tall", SafeAreaLayout::Dialog, true, false, 0, 161, {360, 720}, {0, 1100}, {0, 640}},
    };
    for (const Case& c : cases) {
        uiData::mobile_NeedUpUI = c.needUp;
        uiData::mobile_NeedRightUI = c.needRight;
        uiData::mobileOffX = c.offX;
        uiData::mobileOffY = c.offY;
        // A fresh screen for each row, since the shift changes node positions and a reused one
        // would start from the previous row's result.
        auto screen = screenWithFile();
        screen->applySafeAreaShift(c.layout);
        EXPECT_EQ(screen->uiRoot->position(), c.root) << c.label;
        EXPECT_EQ(screen->uiRoot->getChildByName("Node_UI_Top")->position(), c.top) << c.label;
        EXPECT_EQ(screen->uiRoot->getChildByName("Node_UI_Mid")->position(), c.mid) << c.label;
        // The background was moved out of the root when the file was placed, so shifting the root
        // must not carry it along.
        EXPECT_EQ(screen->children()[0]->position(), (engine::Vec2{0, 0})) << c.label << ": background stays";
        // The stage lives for the whole test, so without this the screens of earlier rows would
        // pile up in its scene.
        screen->removeFromParent();
    }
}

TEST_F(ScreenBase, SceneWithMakesASceneHoldingTheScreen) {
    auto scene = LayerBase::sceneWith<ProbeScreen>();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->children().size(), 1u);
    // The cast checks the type of the child, so a plain LayerBase in the scene would not pass.
    EXPECT_NE(dynamic_cast<ProbeScreen*>(scene->children()[0].get()), nullptr);
}

}  // namespace
