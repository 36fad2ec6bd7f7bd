// The three tutorial boards, each played through with its piece and anchor.
#include <algorithm>
#include <filesystem>

#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/FileUtils.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/scene/ObjMode.h"
#include "tests/game/GameFixture.h"

namespace {

bool boardShows(const LayerMain& scene, const std::array<int32_t, rules::kBoardCells>& colors) {
    for (int32_t i = 0; i < rules::kBoardCells; ++i) {
        if (scene.board().cells[static_cast<size_t>(i)].id != colors[static_cast<size_t>(i)]) return false;
    }
    return true;
}

// A waiting piece stands at half size with cell (r, c) at (c, -r) x 80 from its origin: the
// middle of its cells' bounds must fall on the slot's own point, as for every other piece.
void expectCentredInSlot(LayerMain& scene, int32_t slot) {
    ObjMode* piece = scene.slot(slot);
    ASSERT_NE(piece, nullptr);
    const rules::Shape& shape = *rules::shapeFor(uiData::getInstance()->modeShapes, piece->getModeId());
    int32_t minRow = 99, maxRow = -99, minCol = 99, maxCol = -99;
    for (const RowColData& cell : shape) {
        minRow = std::min(minRow, cell.row);
        maxRow = std::max(maxRow, cell.row);
        minCol = std::min(minCol, cell.col);
        maxCol = std::max(maxCol, cell.col);
    }
    const float middleX = piece->position().x + 0.5f * 40.0f * static_cast<float>(minCol + maxCol);
    const float middleY = piece->position().y - 0.5f * 40.0f * static_cast<float>(minRow + maxRow);
    const rules::Point home = LayerMain::MODE_XY[static_cast<size_t>(slot)];
    EXPECT_FLOAT_EQ(middleX, static_cast<float>(home.x)) << "piece " << piece->getModeId();
    EXPECT_FLOAT_EQ(middleY, static_cast<float>(home.y)) << "piece " << piece->getModeId();
}

}  // namespace

class TutorialTest : public GameFixture {};

TEST_F(TutorialTest, EachBoardPlaysThroughWithItsPieceAndAnchor) {
    LayerMain& scene = startGame(0);
    ASSERT_TRUE(boardShows(scene, rules::TeachMap1));
    EXPECT_NE(scene.getChildByTag(LayerMain::kTeachOverlayTag), nullptr);
    EXPECT_EQ(scene.currentOffer(), (rules::Offer{rules::kNoPiece, 3, rules::kNoPiece}));
    expectCentredInSlot(scene, 1);

    struct Step {
        int32_t piece;
        rules::CellPos wrongButFits;
        rules::CellPos anchor;
        int32_t teachAfterDrop;
        const std::array<int32_t, rules::kBoardCells>* nextBoard;
        bool overlayAfter;
    };
    const Step steps[] = {
        {3, {4, 5}, {4, 2}, 1, &rules::TeachMap2, true},
        {4, {5, 0}, {2, 4}, 2, &rules::TeachMap3, true},  // the last board's tip, no cover
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "piece " << s.piece);
        ASSERT_EQ(scene.currentOffer()[1], s.piece);
        expectCentredInSlot(scene, 1);
        // A drop where the piece fits but the tutorial does not want it goes back to where
        // the piece stood, and the tutorial does not move on.
        const int32_t before = uiData::teachIndex;
        dragSlotTo(1, cellCentre(s.wrongButFits));
        stepSeconds(0.3f);
        EXPECT_EQ(uiData::teachIndex, before);
        expectCentredInSlot(scene, 1);
        EXPECT_NE(scene.getChildByTag(LayerMain::kTeachOverlayTag), nullptr);

        dragSlotTo(1, cellCentre(s.anchor));
        EXPECT_EQ(uiData::teachIndex, s.teachAfterDrop);
        EXPECT_EQ(scene.getChildByTag(LayerMain::kTeachOverlayTag), nullptr);
        ASSERT_TRUE(scene.isClearing());
        // The tutorial's clearing lasts 17 ticks.
        stepSeconds(0.9f);
        EXPECT_TRUE(scene.isClearing());
        finishClearing();
        EXPECT_TRUE(boardShows(scene, *s.nextBoard));
        EXPECT_EQ(scene.getChildByTag(LayerMain::kTeachOverlayTag) != nullptr, s.overlayAfter);
        EXPECT_EQ(scene.getChildByTag(LayerMain::kPraiseBannerTag), nullptr)
            << "the praise of the last board does not hang over the next";
        EXPECT_FALSE(celebratingClearBoard(scene)) << "a tutorial board empties by design";
    }
    // The third board is shown: progress is done and already saved.
    EXPECT_EQ(uiData::teachIndex, 3);
    uiData::teachIndex = 0;
    ASSERT_TRUE(uiRms::readRMS());
    EXPECT_EQ(uiData::teachIndex, 3);

    ASSERT_EQ(scene.currentOffer()[1], 17);
    expectCentredInSlot(scene, 1);
    dragSlotTo(1, cellCentre({3, 3}));
    EXPECT_TRUE(scene.isClearing());
    EXPECT_EQ(scene.getChildByTag(LayerMain::kTeachOverlayTag), nullptr) << "the tip goes with the first drop";
    finishClearing();
    EXPECT_TRUE(boardShows(scene, {})) << "the last board empties at its first drop too";
    EXPECT_FALSE(celebratingClearBoard(scene)) << "and that is no feat either";
    // From now on sets are full.
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(scene.slot(i), nullptr) << "slot " << i;

    // A board the player empties afterwards is celebrated.
    stepSeconds(2.5f);
    auto colors = rowsFilled({5});
    colors[5 * 8 + 7] = 0;
    scene.setBoardColors(colors);
    scene.replaceOffer({0, rules::kNoPiece, rules::kNoPiece});
    dragSlotTo(0, cellCentre({5, 7}));
    finishClearing();
    step();
    EXPECT_TRUE(celebratingClearBoard(scene));
}

TEST_F(TutorialTest, ThePauseButtonOnlyClicksDuringTheTutorial) {
    LayerMain& scene = startGame(0);
    const size_t children = scene.children().size();
    scene.showLayerPause();
    EXPECT_EQ(scene.children().size(), children);
}
