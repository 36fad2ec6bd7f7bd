// Playing by keys through the real scene: a piece held, moved cell by cell with its preview,
// dropped or put back, and whole games to the result screen with no touch of a finger.
#include <algorithm>

#include "data/uiData.h"
#include "engine/core/Director.h"
#include "puzzle/autoplay/MoveChooser.h"
#include "puzzle/scene/LayerMain.h"
#include "screens/LayerWinEngine.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::KeyCode;

class KeyboardPlayTest : public GameFixture {
protected:
    void press(KeyCode key) {
        host().key(key);
        step();
    }
    /// Holds the slot's piece and walks it to `anchor` by arrows.
    void walkTo(int32_t slot, rules::CellPos anchor) {
        press(static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + slot));
        const KeyboardPlay& keys = game().keyboardPlay();
        for (int guard = 0; keys.heldSlot() && keys.cursor() != anchor && guard < 16; ++guard) {
            const rules::CellPos at = keys.cursor();
            if (at.row != anchor.row) press(at.row < anchor.row ? KeyCode::Down : KeyCode::Up);
            if (keys.cursor().col != anchor.col) press(keys.cursor().col < anchor.col ? KeyCode::Right : KeyCode::Left);
        }
    }
    static bool onResultScreen() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        for (const auto& child : scene->children()) {
            if (dynamic_cast<LayerWinEngine*>(child.get())) return true;
        }
        return false;
    }
};

TEST_F(KeyboardPlayTest, AHeldPieceShowsItsLandingAndGoesBackOrDrops) {
    LayerMain& scene = startGame();
    scene.setBoardColors(rowsFilled({7}));
    const rules::Offer offer = scene.currentOffer();
    press(KeyCode::Digit2);
    ASSERT_EQ(scene.keyboardPlay().heldSlot(), 1);
    EXPECT_TRUE(scene.isDragging());
    // The landing shadow stands under the held piece.
    const rules::CellPos at = scene.keyboardPlay().cursor();
    EXPECT_NE(scene.board().at(at).shadowID, 0);
    press(KeyCode::Right);
    EXPECT_EQ(scene.keyboardPlay().cursor(), (rules::CellPos{at.row, at.col + 1}));
    EXPECT_EQ(scene.board().at(at).shadowID == 0, scene.board().at(at).id == 0) << "the shadow moved on";

    press(KeyCode::Backspace);
    stepSeconds(0.5f);
    EXPECT_FALSE(scene.isDragging());
    EXPECT_EQ(scene.currentOffer(), offer) << "put back, not dropped";
    for (const rules::Cell& cell : scene.board().cells) {
        if (cell.id == 0) {
            EXPECT_EQ(cell.shadowID, 0) << "no landing shadow left";
        }
    }

    press(KeyCode::Tab);
    ASSERT_EQ(scene.keyboardPlay().heldSlot(), 0);
    press(KeyCode::Enter);
    stepSeconds(0.5f);
    EXPECT_EQ(scene.currentOffer()[0], rules::kNoPiece) << "dropped where it stood";
}

TEST_F(KeyboardPlayTest, WholeGamesByKeysAlone) {
    allowRevive(true, true);  // the offer comes; the keys decline it
    for (uint32_t seed : {5u, 9u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        startGame(3, seed);
        int drops = 0;
        int dialogFrames = 0;
        int longestDialog = 0;
        for (int frame = 0; frame < 60 * 60 * 20 && !onResultScreen(); ++frame) {
            LayerMain* scene = nullptr;
            for (const auto& child : engine::Director::shared().runningScene()->children()) {
                if (auto* found = dynamic_cast<LayerMain*>(child.get())) scene = found;
            }
            const bool dialogOpen = scene && !scene->isFrontmostLayer();
            dialogFrames = dialogOpen ? dialogFrames + 1 : 0;
            longestDialog = std::max(longestDialog, dialogFrames);
            if (!scene || scene->isClearing() || scene->isLocked() || dialogOpen) {
                // A dialog over the game (the revive offer) is answered by keys too, once it
                // has popped in: the first key shows the focus on "watch", the next moves it
                // to "no thanks", Enter presses that.
                if (dialogFrames == 20) {
                    press(KeyCode::Down);
                    press(KeyCode::Down);
                    press(KeyCode::Enter);
                }
                step();
                continue;
            }
            const std::optional<rules::Move> move =
                autoplay::chooseMove(scene->board(), uiData::getInstance()->modeShapes, scene->currentOffer(), 3);
            if (!move) {
                step();
                continue;
            }
            walkTo(move->slot, move->anchor);
            ASSERT_EQ(scene->keyboardPlay().cursor(), move->anchor);
            press(KeyCode::Space);
            ++drops;
        }
        EXPECT_TRUE(onResultScreen());
        EXPECT_GT(longestDialog, 0) << "the revive offer came";
        EXPECT_LT(longestDialog, 60) << "and the keys answered it long before its countdown ran out";
        EXPECT_GT(drops, 10);
        EXPECT_GT(uiData::curScore, 0);
    }
}

}  // namespace
