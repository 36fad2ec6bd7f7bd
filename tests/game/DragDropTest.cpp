// Drag and drop through real touches: where a drop lands or is refused, the preview, and the
// interruptions (clearing, background, a cancelled touch).
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/InputDispatcher.h"
#include "engine/render/Sprite.h"
#include "puzzle/scene/JewelLook.h"
#include "tests/game/GameFixture.h"

namespace {

// Drives a running game with touches and compares the places where a drag shows: the cells of the
// rules board, the jewel nodes drawn for them, and the tray slot the piece came from. Each test
// sets the offer, and the board where it matters, then drags from slot 0 and either lets go or
// keeps the finger down to study the preview. A touch move needs a frame before the scene is read,
// and a returning piece or a clearing line needs longer. Colour 0 is an empty cell.
constexpr int32_t kSingle = 0;
// These constants index uiData's modeShapes; the size of an entry is its cell count, which the
// landing test expects as the score.
constexpr int32_t kBar3 = 3;
constexpr int32_t kBar4 = 18;

struct DropCase {
    const char* name;
    int32_t piece;
    std::array<int32_t, rules::kBoardCells> board;
    engine::Vec2 to;  // where the piece's cell (0, 0) is let go
    bool lands;
    // Read only when the piece lands, so the refused cases leave it empty.
    rules::CellPos anchor;
};

std::array<int32_t, rules::kBoardCells> withCell(rules::CellPos cell, int32_t color) {
    std::array<int32_t, rules::kBoardCells> colors{};
    colors[static_cast<size_t>(rules::cellIndex(cell))] = color;
    return colors;
}

// The image a jewel's node shows.
const engine::Texture* imageOf(const engine::Node& jewel) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(jewel.getChildByName("Sprite_jewel"));
    return sprite ? sprite->texture() : nullptr;
}

}  // namespace

class DragDropTest : public GameFixture {};

TEST_F(DragDropTest, DropsLandOnlyWhereThePieceFits) {
    const std::array<int32_t, rules::kBoardCells> empty{};
    // Cells are 80 points wide and the centre of (0, 0) is at (80, 1032), so the board spans x 40
    // to 680 and y 432 to 1072. For example, (320, 792) is column (320 - 80) / 80 = 3 and row
    // (1032 - 792) / 80 = 3. An x of 520 lies on the border of columns 5 and 6 and is expected to
    // count as 5: a bar of three then ends in column 7, while a bar of four would need column 8.
    const DropCase cases[] = {
        {"single on the top-left cell", kSingle, empty, {80, 1032}, true, {0, 0}},
        {"on the board's outer corner, edge included", kSingle, empty, {40, 1072}, true, {0, 0}},
        {"bar of three flush with the right edge", kBar3, empty, {520, 472}, true, {7, 5}},
        {"bar of four sticking out on the right", kBar4, empty, {520, 1032}, false, {}},
        {"origin left of the board", kSingle, empty, {30, 700}, false, {}},
        {"origin below the board", kSingle, empty, {360, 420}, false, {}},
        {"onto an occupied cell", kSingle, withCell({3, 3}, 2), {320, 792}, false, {}},
        {"beside an occupied cell", kSingle, withCell({3, 3}, 2), {400, 792}, true, {3, 4}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayerMain& scene = startGame();
        scene.setBoardColors(c.board);
        scene.replaceOffer({c.piece, rules::kNoPiece, rules::kNoPiece});
        const rules::Board before = scene.board();
        // Read before the drop, because a landing uses up the piece in slot 0.
        const int32_t colour = scene.slot(0)->getColorId();
        dragSlotTo(0, c.to);
        // Gives a refused piece time to return to its slot before its position and scale are
        // checked.
        stepSeconds(0.3f);
        EXPECT_FALSE(scene.isDragging());
        if (c.lands) {
            EXPECT_EQ(scene.board().at(c.anchor).id, colour);
            EXPECT_EQ(scene.jewel(c.anchor).getID(), colour);
            // Each placed cell scores one point and no case completes a line, so the bar of three
            // gives 3.
            EXPECT_EQ(uiData::curScore,
                      static_cast<int32_t>(uiData::getInstance()->modeShapes[c.piece].size()));
        } else {
            for (int32_t i = 0; i < rules::kBoardCells; ++i) {
                // Compares colours alone, since the preview may change the shadow of filled cells
                // it passes.
                EXPECT_EQ(scene.board().cells[i].id, before.cells[i].id) << "cell " << i;
            }
            ASSERT_NE(scene.slot(0), nullptr);
            EXPECT_EQ(scene.slot(0)->position().x, static_cast<float>(scene.slotHome(0).x));
            EXPECT_EQ(scene.slot(0)->position().y, static_cast<float>(scene.slotHome(0).y));
            EXPECT_FLOAT_EQ(scene.slot(0)->scaleX(), 0.5f);
            EXPECT_EQ(uiData::curScore, 0);
        }
    }
}

TEST_F(DragDropTest, PreviewShadowsTheLandingAndTintsTheLineItWouldComplete) {
    LayerMain& scene = startGame();
    auto colors = rowsFilled({2});
    colors[2 * 8 + 6] = 0;
    colors[2 * 8 + 7] = 0;
    scene.setBoardColors(colors);
    scene.replaceOffer({1, rules::kNoPiece, rules::kNoPiece});  // bar of two
    const int32_t colour = scene.slot(0)->getColorId();
    dragSlotTo(0, cellCentre({2, 6}), false);
    for (int32_t c = 0; c < 8; ++c) {
        EXPECT_EQ(scene.jewel({2, c}).getShadowID(), colour) << "column " << c;
    }
    EXPECT_EQ(scene.jewel({2, 6}).node()->opacity(), 150);
    EXPECT_FLOAT_EQ(scene.slot(0)->jewelNode(0)->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene.jewel({2, 6}).node()->scaleX(), 1.0f);

    // Moved to where nothing completes: the row shows its own looks again at full opacity,
    // and the new landing cells are shadowed at 0.9.
    host().touchMove({cellCentre({5, 0}).x, cellCentre({5, 0}).y - 200});
    // The piece hangs 200 points above the finger: to bring it to (5, 0), centred at (80, 632),
    // the touch goes to (80, 432).
    step();
    // A filled cell returns to a shadow of its own colour, here 1, while the empty (2, 6) returns
    // to 0.
    EXPECT_EQ(scene.jewel({2, 0}).getShadowID(), 1);
    EXPECT_EQ(scene.jewel({2, 6}).getShadowID(), 0);
    EXPECT_EQ(scene.jewel({2, 6}).node()->opacity(), 255);
    EXPECT_EQ(scene.jewel({5, 0}).getShadowID(), colour);
    EXPECT_FLOAT_EQ(scene.slot(0)->jewelNode(0)->scaleX(), 0.9f);
    EXPECT_FLOAT_EQ(scene.jewel({5, 1}).node()->scaleX(), 0.9f);

    // Moved on again: the cells the preview shrank are back at full size, so the board stays even.
    host().touchMove({cellCentre({7, 4}).x, cellCentre({7, 4}).y - 200});
    step();
    EXPECT_EQ(scene.jewel({7, 4}).getShadowID(), colour);
    EXPECT_FLOAT_EQ(scene.jewel({5, 0}).node()->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene.jewel({5, 1}).node()->scaleX(), 1.0f);
}

// Whatever the finger passes over, every jewel ends each frame in the look of its shadow when
// it has one, else of its cell: also one that stays under the piece from one move to the next,
// one in a line the drop would complete, and after the drop and its clearing.
TEST_F(DragDropTest, EveryJewelShowsTheLookOfItsShadowOrItsCell) {
    LayerMain& scene = startGame();
    auto colors = rowsFilled({2});
    colors[2 * 8 + 6] = 0;
    colors[2 * 8 + 7] = 0;
    colors[6 * 8 + 3] = 4;
    scene.setBoardColors(colors);
    scene.replaceOffer({1, rules::kNoPiece, rules::kNoPiece});  // bar of two
    std::array<const engine::Texture*, 12> looks{};
    // Owns the reference nodes for the whole test, so the raw texture pointers in looks stay valid
    // while they are compared.
    std::vector<JewelLook> kept;
    for (int32_t c = 0; c < static_cast<int32_t>(looks.size()); ++c) {
        kept.push_back(JewelLook::create(c));
        looks[static_cast<size_t>(c)] = imageOf(*kept.back().node);
    }
    const auto expectLooks = [&](const char* when) {
        for (int32_t i = 0; i < rules::kBoardCells; ++i) {
            const ObjJewel& jewel = scene.jewel(rules::cellAt(i));
            const int32_t look = jewel.getShadowID() > 0 ? jewel.getShadowID() : jewel.getID();
            // An ASSERT inside a lambda returns from the lambda alone: a wrong cell ends this
            // sweep of the board, and the test goes on to the next move.
            ASSERT_EQ(imageOf(*jewel.node()), looks[static_cast<size_t>(look)]) << when << ", cell " << i;
        }
    };
    const auto moveOver = [&](rules::CellPos cell) {
        host().touchMove({cellCentre(cell).x, cellCentre(cell).y - LayerMain::kLiftHeight});
        step();
    };
    dragSlotTo(0, cellCentre({5, 0}), false);
    expectLooks("over (5, 0)");
    moveOver({5, 1});
    expectLooks("one cell on, (5, 1) still under the piece");
    moveOver({2, 6});
    expectLooks("completing row 2");
    moveOver({2, 5});
    expectLooks("over an occupied cell");
    // From (6, 2) the bar's second cell lies on the jewel at (6, 3), so the piece does not fit
    // here either.
    moveOver({6, 2});
    expectLooks("beside another jewel");
    moveOver({2, 6});
    host().touchUp({cellCentre({2, 6}).x, cellCentre({2, 6}).y - LayerMain::kLiftHeight});
    step();
    expectLooks("dropped, row 2 clearing");
    finishClearing();
    expectLooks("cleared");
    EXPECT_EQ(scene.board().at({2, 0}).id, 0);
}

TEST_F(DragDropTest, TouchesAreRefusedWhileLinesClear) {
    LayerMain& scene = startGame();
    auto colors = rowsFilled({0});
    colors[7] = 0;
    scene.setBoardColors(colors);
    scene.replaceOffer({kSingle, kSingle, kSingle});
    dragSlotTo(0, cellCentre({0, 7}));
    ASSERT_TRUE(scene.isClearing());
    host().touchDown({360, 235});
    step();
    // The same touch point starts a drag at the end of the test, so the refusal here comes from
    // the clearing and not from a miss.
    EXPECT_FALSE(scene.isDragging());
    host().touchUp({360, 235});
    finishClearing();
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(scene.board().at({0, c}).id, 0) << "column " << c;
    // One line: ten points credited when the popup ends, one for the cell at once.
    stepSeconds(1.0f);
    EXPECT_EQ(uiData::curScore, 11);
    host().touchDown({360, 235});
    step();
    EXPECT_TRUE(scene.isDragging());
}

TEST_F(DragDropTest, GoingToTheBackgroundPutsTheDraggedPieceBack) {
    LayerMain& scene = startGame();
    scene.replaceOffer({kBar3, rules::kNoPiece, rules::kNoPiece});
    dragSlotTo(0, cellCentre({4, 2}), false);
    ASSERT_TRUE(scene.isDragging());
    // The scene picks this flag up in its next frame and resets it once the piece is back.
    uiData::IsEnterBackground = true;
    step();
    EXPECT_FALSE(scene.isDragging());
    EXPECT_FALSE(uiData::IsEnterBackground);
    EXPECT_EQ(scene.slot(0)->position().x, static_cast<float>(scene.slotHome(0).x));
    EXPECT_EQ(scene.slot(0)->position().y, static_cast<float>(scene.slotHome(0).y));
    // The finger lifting later changes nothing.
    host().touchUp(cellCentre({4, 2}));
    step();
    // The finger was lifted over the board, so a drag still alive could have dropped the bar; all
    // cells must stay empty.
    for (const rules::Cell& cell : scene.board().cells) EXPECT_EQ(cell.id, 0);
    EXPECT_NE(scene.slot(0), nullptr);
}

TEST_F(DragDropTest, ACancelledTouchReturnsThePieceAndPlayGoesOn) {
    LayerMain& scene = startGame();
    scene.replaceOffer({kSingle, rules::kNoPiece, rules::kNoPiece});
    dragSlotTo(0, cellCentre({1, 1}), false);
    // Ends the touch without a release, so no drop is made even though the piece hovers over a
    // free cell.
    engine::Director::shared().input().cancelAllTouches();
    stepSeconds(0.3f);
    EXPECT_FALSE(scene.isDragging());
    EXPECT_EQ(scene.slot(0)->position().x, static_cast<float>(scene.slotHome(0).x));
    EXPECT_EQ(scene.jewel({1, 1}).getShadowID(), 0);
    // Repeating the same drag shows that the cancelled touch left neither the slot nor the input
    // blocked.
    dragSlotTo(0, cellCentre({1, 1}));
    EXPECT_NE(scene.board().at({1, 1}).id, 0);
}

TEST_F(DragDropTest, TouchOnAnEmptySlotIsClaimedButMovesNothing) {
    LayerMain& scene = startGame();
    // With a piece in slot 1 only, a touch that picked up a neighbour would show as a changed
    // board or an emptied slot 1.
    scene.replaceOffer({rules::kNoPiece, kSingle, rules::kNoPiece});
    dragSlotTo(0, cellCentre({0, 0}));
    EXPECT_EQ(scene.board(), rules::Board{});
    EXPECT_NE(scene.slot(1), nullptr);
}
