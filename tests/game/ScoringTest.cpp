// Points, line bonuses credited when their popup ends, praise banners, the counting-up
// labels and the best score.
#include "data/uiData.h"
#include "screens/base/uiTools.h"
#include "tests/game/GameFixture.h"

namespace {

// Row 0 empty from `fromCol` on, and the columns from `fromCol` on full below row 0.
std::array<int32_t, rules::kBoardCells> cornerGap(int32_t fromCol) {
    std::array<int32_t, rules::kBoardCells> colors{};
    for (int32_t c = 0; c < fromCol; ++c) colors[static_cast<size_t>(c)] = 2;
    for (int32_t r = 1; r < 8; ++r) {
        for (int32_t c = fromCol; c < 8; ++c) colors[static_cast<size_t>(r * 8 + c)] = 4;
    }
    return colors;
}

engine::Node* childNamed(engine::Node& parent, const std::string& name) {
    for (const auto& child : parent.children()) {
        if (child->name() == name) return child.get();
    }
    return nullptr;
}

}  // namespace

class ScoringTest : public GameFixture {};

TEST_F(ScoringTest, LineBonusArrivesWithItsPopupAndSetsTheCountStep) {
    struct Case {
        const char* name;
        int32_t piece;
        int32_t fromCol;
        int32_t lines;
        int32_t bonus;
        const char* banner;  // root name of the praise scene file, or nullptr
        int32_t countStep;
    };
    // Board with only row 0 open to the right of column 7: a single completes the row.
    auto oneRow = rowsFilled({0});
    oneRow[7] = 0;
    const Case cases[] = {
        {"one line", 0, -1, 1, 10, nullptr, 1},
        {"row and column", 0, 7, 2, 30, "Node_Add_Good", 1},
        {"row and two columns", 1, 6, 3, 60, "Node_Add_Cool", 3},
        {"row and three columns", 3, 5, 4, 100, "Node_Add_Excellend", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::highScore = 100000;
        LayerMain& scene = startGame();
        scene.setBoardColors(c.fromCol < 0 ? oneRow : cornerGap(c.fromCol));
        scene.replaceOffer({c.piece, rules::kNoPiece, rules::kNoPiece});
        const int32_t cells = static_cast<int32_t>(uiData::getInstance()->modeShapes[c.piece].size());
        dragSlotTo(0, cellCentre({0, c.fromCol < 0 ? 7 : c.fromCol}));
        EXPECT_EQ(uiData::curScore, cells);
        EXPECT_EQ(childNamed(scene, "Node_Add_Good") != nullptr,
                  c.banner && std::string(c.banner) == "Node_Add_Good");
        if (c.banner) {
            // The banner stands above the board's upper half while it plays.
            step(20);
            engine::Node* banner = childNamed(scene, c.banner);
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->position(), (engine::Vec2{360, 872}));
            EXPECT_GT(banner->scaleX(), 0.5f);
        }
        int frames = 0;
        while (uiData::curScore == cells && frames++ < 240) step();
        EXPECT_EQ(uiData::curScore, cells + c.bonus);
        const int32_t shown = scene.shownScore();
        step();
        EXPECT_EQ(scene.shownScore() - shown, c.countStep);
        EXPECT_EQ(uiData::highScore, 100000);
    }
}

// With no best yet every first point is a "best": that is no news, so the badge and its
// fanfare wait for a game that passes a real one (the result screen still counts it).
TEST_F(ScoringTest, AFirstGameRaisesTheBestWithoutTheBadge) {
    uiData::highScore = 0;
    LayerMain& scene = startGame();
    scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
    engine::Node* badge = uiTools::seekNodeByName(scene.uiRoot, "ProjectNode_Top");
    ASSERT_NE(badge, nullptr);
    dragSlotTo(0, cellCentre({4, 4}));
    EXPECT_EQ(uiData::highScore, 1);
    EXPECT_TRUE(LayerMain::isBreakingNewTop);
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(ScoringTest, TheBestOnlyMovesWhenPassedAndTheBadgeShowsOnce) {
    uiData::highScore = 12;
    LayerMain& scene = startGame();
    auto colors = rowsFilled({0});
    colors[7] = 0;
    scene.setBoardColors(colors);
    scene.replaceOffer({0, 0, 0});
    engine::Node* badge = uiTools::seekNodeByName(scene.uiRoot, "ProjectNode_Top");
    ASSERT_NE(badge, nullptr);
    dragSlotTo(0, cellCentre({0, 7}));
    stepSeconds(1.2f);
    // 1 + 10 is still below the best: it must stay as it was.
    EXPECT_EQ(uiData::curScore, 11);
    EXPECT_EQ(uiData::highScore, 12);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(LayerMain::isBreakingNewTop);
    dragSlotTo(1, cellCentre({5, 5}));
    dragSlotTo(2, cellCentre({6, 6}));
    EXPECT_EQ(uiData::curScore, 13);
    EXPECT_EQ(uiData::highScore, 13);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(LayerMain::isBreakingNewTop);
    EXPECT_FALSE(uiTools::seekNodeByName(scene.uiRoot, "Image_Top")->isVisible());
    stepSeconds(1.0f);
    EXPECT_EQ(scene.shownBest(), 13);
    EXPECT_EQ(scene.shownScore(), 13);
}

// A bonus won at either edge of the board: the popup, at its largest, stays on the screen.
TEST_F(ScoringTest, ALineBonusPopupAtTheBoardsEdgeStaysOnScreen) {
    for (const int32_t column : {0, rules::kBoardCols - 1}) {
        SCOPED_TRACE(column);
        LayerMain& scene = startGame();
        std::array<int32_t, rules::kBoardCells> colors{};
        for (int32_t row = 1; row < rules::kBoardRows; ++row) colors[static_cast<size_t>(rules::cellIndex({row, column}))] = 2;
        scene.setBoardColors(colors);
        scene.replaceOffer({0, 0, 0});
        dragSlotTo(0, cellCentre({0, column}));
        step(8);  // the text at its largest
        engine::Node* text = nullptr;
        for (const auto& child : scene.children())
            if (engine::Node* found = child->getChildByName("Node_text")) text = found;
        ASSERT_NE(text, nullptr) << "no points popup";
        const engine::Node* label = uiTools::seekNodeByName(text, "AtlasLabel_add_score");
        ASSERT_NE(label, nullptr);
        const engine::Rect box = label->nodeToWorldTransform().apply(
            engine::Rect{{0, 0}, label->contentSize()});
        EXPECT_GE(box.minX(), 0.0f);
        EXPECT_LE(box.maxX(), 720.0f);
    }
}
