// Each dialog moves its UI on a taller or wider screen by its own rule, and only then.
#include "data/uiData.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerRate.h"
#include "screens/LayerWinEngine.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class SafeAreaTest : public DialogFixture {};

TEST_F(SafeAreaTest, EachDialogShiftsByItsOwnRuleOnlyWhenAFlagIsSet) {
    struct Case {
        const char* name;
        bool needUp, needRight;
        engine::Vec2 root;    // uiRoot of every dialog but the result screen
        engine::Vec2 pause;   // the pause dialog's uiRoot
        engine::Vec2 result;  // the result screen's uiRoot
        float resultMidUp;    // "Node_UI_Mid" of the result screen, moved up by
        float resultTopUp;    // "Node_UI_Top" of the result screen, moved up by
    };
    // offX 41, offY 301: halves and quarters truncate (20, 150, 75).
    const Case cases[] = {
        {"no flag", false, false, {360, 640}, {360, 640}, {360, 640}, 0, 0},
        {"taller screen", true, false, {380, 790}, {380, 865}, {380, 640}, 75, 61},
        {"wider screen", false, true, {380, 790}, {380, 865}, {380, 640}, 75, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::mobile_NeedUpUI = c.needUp;
        uiData::mobile_NeedRightUI = c.needRight;
        uiData::mobileOffX = 41;
        uiData::mobileOffY = 301;
        EXPECT_EQ(LayerContinueLive::create()->uiRoot->position(), c.root);
        EXPECT_EQ(LayerRate::create()->uiRoot->position(), c.root);
        EXPECT_EQ(LayerPauseGame::create()->uiRoot->position(), c.pause);

        auto result = engine::createInitialised<LayerWinEngine>();
        EXPECT_EQ(result->uiRoot->position(), c.result);
        // Laid out in the scene file at (360, 745) and (360, 1160) of the root.
        EXPECT_EQ(result->uiRoot->getChildByName("Node_UI_Mid")->position().y, 745 + c.resultMidUp);
        EXPECT_EQ(result->uiRoot->getChildByName("Node_UI_Top")->position().y, 1160 + c.resultTopUp);
    }
    uiData::mobile_NeedUpUI = false;
    uiData::mobile_NeedRightUI = false;
}

}  // namespace
