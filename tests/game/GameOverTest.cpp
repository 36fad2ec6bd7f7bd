// The end of a game: dimming and the hint ghost, the revive offer and its outcomes, the
// grey-out to the result screen, and the restart in place.
#include "app/ADsControl.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/rules/Offer.h"
#include "screens/LayerContinueLive.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/ObjEffectExp.h"
#include "tests/game/GameFixture.h"

namespace {

// Shape ids as they stand in an Offer. The tests count on kSingle filling one lone hole, and on
// the other two fitting nowhere when only lone holes are left.
constexpr int32_t kSingle = 0;
constexpr int32_t kSquare3 = 26;  // 3 × 3
constexpr int32_t kBar5 = 20;
constexpr int32_t kNo = rules::kNoPiece;

// Every cell filled except those listed.
std::array<int32_t, rules::kBoardCells> fullExcept(std::initializer_list<rules::CellPos> holes) {
    std::array<int32_t, rules::kBoardCells> colors;
    // Colour 3 is what the explosions are checked against in the watched-video test below, so the
    // two must change together.
    colors.fill(3);
    for (rules::CellPos h : holes) colors[static_cast<size_t>(rules::cellIndex(h))] = 0;
    return colors;
}

bool onResultScreen() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    for (const auto& child : scene->children()) {
        if (dynamic_cast<LayerWinEngine*>(child.get())) return true;
    }
    return false;
}

}  // namespace

class GameOverTest : public GameFixture {};

// Each case runs in a scene of its own, so dimming and ghost can't carry over from the case
// before. The marks on the pieces are read after checkGameOver has given its verdict.
TEST_F(GameOverTest, EveryMixOfFittingPiecesIsDimmedAndJudged) {
    struct Case {
        const char* name;
        std::array<int32_t, rules::kBoardCells> board;
        rules::Offer offer;
        std::array<bool, 3> bright;
        bool over;
        // The ghost is due only when a single piece fits in a single place: two pieces for one
        // hole, or one piece for two holes, leave a choice and show none.
        bool ghost;
    };
    const auto oneHole = fullExcept({{5, 5}});
    const auto twoHoles = fullExcept({{1, 1}, {6, 6}});
    const Case cases[] = {
        {"nothing fits", oneHole, {kSquare3, kBar5, kSquare3}, {false, false, false}, true, false},
        {"only the middle fits, in one place",
         oneHole,
         {kSquare3, kSingle, kBar5},
         {false, true, false},
         false,
         true},
        {"two pieces fit the one hole",
         oneHole,
         {kSingle, kSingle, kBar5},
         {true, true, false},
         false,
         false},
        {"one piece, two places", twoHoles, {kBar5, kNo, kSingle}, {false, false, true}, false, false},
        {"empty slots never fit", oneHole, {kNo, kNo, kSquare3}, {false, false, false}, true, false},
        {"all fit on an open board", {}, {kSquare3, kBar5, kSingle}, {true, true, true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerMain& scene = startGame();
        scene.setBoardColors(c.board);
        scene.replaceOffer(c.offer);
        EXPECT_EQ(scene.checkGameOver(), c.over);
        for (int32_t i = 0; i < 3; ++i) {
            if (ObjMode* piece = scene.slot(i)) {
                EXPECT_EQ(piece->jewelNode(0)->opacity(), c.bright[static_cast<size_t>(i)] ? 255 : 100)
                    << "slot " << i;
            }
        }
        engine::Node* ghost = scene.getChildByTag(LayerMain::kHintGhostTag);
        EXPECT_EQ(ghost != nullptr, c.ghost);
        if (ghost) {
            // (5, 5) can be written in because the one case with a ghost has its hole there; a new
            // ghost case elsewhere needs its own cell in Case.
            EXPECT_EQ(ghost->position().x, cellCentre({5, 5}).x);
            EXPECT_EQ(ghost->position().y, cellCentre({5, 5}).y);
            EXPECT_FLOAT_EQ(ghost->scaleX(), 1.0f);
        }
    }
}

TEST_F(GameOverTest, ReviveIsOfferedOnlyWhenAllowedAndOnlyOncePerScene) {
    struct Case {
        bool reviveable;
        bool videoReady;
        bool dialog;
    };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "reviveable " << c.reviveable << ", video " << c.videoReady);
        allowRevive(c.reviveable, c.videoReady);
        LayerMain& scene = startGame();
        scene.setBoardColors(fullExcept({{0, 0}}));
        scene.replaceOffer({kSquare3, kNo, kNo});
        scene.ShowLayerContinue();
        EXPECT_EQ(scene.getChildByTag(LayerMain::kReviveDialogTag) != nullptr, c.dialog);
        // The switch alone uses up the scene's one offer. With the switch on and no video ready,
        // no dialog appears, yet the offer counts as made.
        EXPECT_EQ(scene.wasReviveOffered(), c.reviveable);
        if (auto* dialog =
                dynamic_cast<LayerContinueLive*>(scene.getChildByTag(LayerMain::kReviveDialogTag))) {
            dialog->decline();
        }
        // A restart in the same scene never offers again, whatever the SDK says.
        scene.resetGame();
        allowRevive(true, true);
        scene.setBoardColors(fullExcept({{0, 0}}));
        scene.replaceOffer({kSquare3, kNo, kNo});
        scene.ShowLayerContinue();
        // Only the first mix gets a dialog here: with the switch off nothing was used up before
        // the restart, so {false, true} still has its offer, while the other two spent theirs.
        EXPECT_EQ(scene.getChildByTag(LayerMain::kReviveDialogTag) != nullptr, !c.reviveable);
        scene.removeChildByTag(LayerMain::kReviveDialogTag);
    }
}

TEST_F(GameOverTest, AWatchedVideoDealsAFittingSetAndBlastsTheCentre) {
    allowRevive(true, true);
    (*sdk_)->setOnCall([](const SdkCall& call) {
        // Answers the ad request from within the SDK call, with reward id 1, the one the game
        // takes for a revive. The test then steps a frame so that the scene can take the result
        // up.
        if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(true, 1);
    });
    LayerMain& scene = startGame();
    scene.setBoardColors(fullExcept({{0, 0}}));
    scene.replaceOffer({kSquare3, kSquare3, kBar5});
    scene.ShowLayerContinue();
    auto* dialog = dynamic_cast<LayerContinueLive*>(scene.getChildByTag(LayerMain::kReviveDialogTag));
    ASSERT_NE(dialog, nullptr);
    const int32_t scoreBefore = uiData::curScore;
    dialog->ShowADContinueVideo();
    step();
    EXPECT_FALSE(scene.isLocked());
    EXPECT_FALSE(rules::checkGameOver(scene.board(), uiData::getInstance()->modeShapes, scene.currentOffer())
                     .nothingFits());
    // Cells that were never previewed still explode in their own colour.
    step(8);
    // Counted while the blast still runs, a few frames in; type 3 is the colour fullExcept gave
    // the cells.
    int effects = 0;
    for (const auto& child : scene.burstLayer()->children()) {
        if (auto* effect = dynamic_cast<ObjEffectExp*>(child.get())) {
            ++effects;
            EXPECT_EQ(effect->type(), 3);
        }
    }
    EXPECT_GE(effects, 3);
    finishClearing();
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t c = 0; c < 8; ++c) {
            // The blast covers rows 3 to 5 and columns 3 and 4: 24 + 16 cells less the 6 they
            // share, so 34 of 64. (2, 3) goes by its column, (2, 2) stays.
            const bool blasted = (r >= 3 && r <= 5) || c == 3 || c == 4;
            if (blasted) {
                EXPECT_EQ(scene.board().at({r, c}).id, 0) << r << "," << c;
                EXPECT_EQ(scene.jewel({r, c}).getID(), 0) << r << "," << c;
            } else if (!(r == 0 && c == 0)) {
                EXPECT_NE(scene.board().at({r, c}).id, 0) << r << "," << c;
            }
        }
    }
    stepSeconds(1.0f);
    EXPECT_EQ(uiData::curScore, scoreBefore + 50);
    EXPECT_FALSE(onResultScreen());
}

TEST_F(GameOverTest, AFailedVideoGreysOutAndEndsOnTheResultScreen) {
    allowRevive(true, true);
    (*sdk_)->setOnCall([](const SdkCall& call) {
        if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(false, 1);
    });
    LayerMain& scene = startGame();
    uiData::winCount = 4;
    scene.setBoardColors(fullExcept({{0, 0}}));
    scene.replaceOffer({kSquare3, kNo, kNo});
    scene.ShowLayerContinue();
    dynamic_cast<LayerContinueLive*>(scene.getChildByTag(LayerMain::kReviveDialogTag))->ShowADContinueVideo();
    step();
    EXPECT_TRUE(scene.isLocked());
    // Brackets the grey-out: three seconds on there is no result screen yet, and one second later
    // there is.
    stepSeconds(3.0f);
    EXPECT_FALSE(onResultScreen());
    stepSeconds(1.0f);
    EXPECT_TRUE(onResultScreen());
    EXPECT_EQ(uiData::winCount, 5);
    EXPECT_EQ(uiData::dayWinCount, 1);
}

TEST_F(GameOverTest, AResultForAnotherRewardStaysPending) {
    LayerMain& scene = startGame();
    // Reward id 2 isn't the revive's, so the scene must leave it in place through several frames
    // and stay unlocked; taking it would lose the result for whoever asked for it.
    LayerMain::onRewardVideoAdResult(true, 2);
    step(3);
    ASSERT_TRUE(ADsControl::pendingReward().has_value());
    EXPECT_EQ(ADsControl::pendingReward()->rewardId, 2);
    EXPECT_FALSE(scene.isLocked());
}

TEST_F(GameOverTest, TheRewardReachesAGameSceneThatReplacedAnother) {
    allowRevive(true, true);
    // The first scene exists only to be replaced. A result that still went to it would leave
    // `second` waiting, so the checks at the end look for the reward being taken and the blast
    // starting in the new scene.
    startGame();
    LayerMain& second = startGame();
    second.setBoardColors(fullExcept({{0, 0}}));
    second.replaceOffer({kSquare3, kNo, kNo});
    second.ShowLayerContinue();
    ASSERT_NE(second.getChildByTag(LayerMain::kReviveDialogTag), nullptr);
    FakeSdk::deliverRewardFromSdkThread(true, 1);
    step();
    EXPECT_FALSE(ADsControl::pendingReward().has_value());
    EXPECT_TRUE(second.isClearing());
}

TEST_F(GameOverTest, RestartResetsTheGameAndKeepsTheScene) {
    allowRevive(true, false);
    // Low enough for one cleared row and column to beat, which the restart check needs: resetGame
    // must drop the record flag but keep the record itself.
    uiData::highScore = 5;
    LayerMain& scene = startGame();
    scene.setBoardColors(fullExcept({{0, 0}}));
    scene.replaceOffer({kSingle, kNo, kNo});
    dragSlotTo(0, cellCentre({0, 0}));  // completes row 0 and column 0
    finishClearing();
    stepSeconds(1.0f);
    ASSERT_GT(uiData::curScore, 5);
    ASSERT_TRUE(LayerMain::isBreakingNewTop);
    scene.ShowLayerContinue();  // offered once (no video), so never again in this scene
    const int32_t best = uiData::highScore;
    scene.resetGame();
    step();
    EXPECT_EQ(uiData::curScore, 0);
    EXPECT_EQ(uiData::highScore, best);
    EXPECT_FALSE(LayerMain::isBreakingNewTop);
    EXPECT_FALSE(scene.isLocked());
    EXPECT_FALSE(scene.isClearing());
    EXPECT_TRUE(scene.wasReviveOffered());
    EXPECT_EQ(scene.shownScore(), 0);
    for (int32_t i = 0; i < rules::kBoardCells; ++i) EXPECT_EQ(scene.board().cells[i].id, 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(scene.slot(i), nullptr);
    EXPECT_EQ(autoplay::AutoPlayer::runningGame(), &scene);
}

// A restart may come from the pause dialog while a clear is still under way, or while a piece
// hangs over the board; the new game begins on a clean board either way, with no line or
// landing shadow of the old one, in the rules or on the jewels.
TEST_F(GameOverTest, ARestartLeavesNoShadowOfTheOldBoard) {
    struct Case {
        const char* what;
        bool lift;  // drop the piece (a clear starts), or hold it over the board
    };
    for (const Case c : {Case{"mid-clear", true}, Case{"piece held over the board", false}}) {
        SCOPED_TRACE(c.what);
        LayerMain& scene = startGame();
        // Row 7 lacks only its last cell, so a single dropped at (7, 7) completes it and starts a
        // clear, while one held there casts the shadows without landing.
        auto almostFullRow = rowsFilled({7});
        almostFullRow[static_cast<size_t>(rules::cellIndex({7, 7}))] = 0;
        scene.setBoardColors(almostFullRow);
        scene.replaceOffer({kSingle, kNo, kNo});
        dragSlotTo(0, cellCentre({7, 7}), c.lift);
        ASSERT_NE(scene.board().shadowed(), 0u) << "the old board shows shadows";
        scene.resetGame();
        // The finger is still down after the restart; lifting it over the old target must not drop
        // a piece on the new board.
        if (!c.lift) host().touchUp(cellCentre({7, 7}));
        step();
        EXPECT_EQ(scene.board().occupied(), 0u);
        EXPECT_EQ(scene.board().shadowed(), 0u);
        for (int32_t i = 0; i < rules::kBoardCells; ++i) {
            const ObjJewel& jewel = scene.jewel(rules::cellAt(i));
            // The jewels keep a shadow and an opacity of their own besides the rules board, so a
            // reset of one doesn't show that the other was reset too.
            EXPECT_EQ(jewel.getShadowID(), rules::kEmptyColor) << "cell " << i;
            EXPECT_EQ(jewel.node()->opacity(), 255) << "cell " << i;
        }
    }
}
