// The game in progress across launches of one test process: what is on screen after a
// relaunch and the play button, when the record is written and removed, the end rules on a
// resumed board, and a damaged record giving way to a new game.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "app/ADsControl.h"
#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "leaderboard/LeaderBoardSession.h"
#include "puzzle/progress/GameRecord.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/ProofReplay.h"
#include "screens/LayerMainUI.h"
#include "screens/LayerPauseGame.h"
#include "screens/LayerWinEngine.h"
#include "screens/base/uiTools.h"
#include "tests/game/GameFixture.h"

namespace {

constexpr int32_t kSingle = 0;
constexpr int32_t kSquare3 = 26;
constexpr int32_t kBar5 = 20;

// Everything of a game a player can see or that decides what comes next.
struct Look {
    std::array<int32_t, rules::kBoardCells> jewels{};
    rules::Offer offer{};
    std::array<int32_t, rules::kSlotCount> pieceColors{};
    std::array<rules::Point, rules::kSlotCount> slotHomes{};
    int32_t score = 0;
    int32_t best = 0;
    int32_t shownScore = 0;
    int32_t colorBase = 0;
    uint32_t seed = 0;
    PortableRandom::State random{};
    bool operator==(const Look&) const = default;
};

Look lookOf(const LayerMain& game) {
    Look look;
    for (int32_t i = 0; i < rules::kBoardCells; ++i) look.jewels[static_cast<size_t>(i)] = game.jewel(rules::cellAt(i)).getID();
    look.offer = game.currentOffer();
    for (int32_t i = 0; i < rules::kSlotCount; ++i) {
        const auto k = static_cast<size_t>(i);
        look.pieceColors[k] = game.slot(i) ? game.slot(i)->getColorId() : 0;
        look.slotHomes[k] = game.slot(i) ? game.slotHome(i) : rules::Point{};
    }
    look.score = uiData::curScore;
    look.best = uiData::highScore;
    look.shownScore = game.shownScore();
    look.colorBase = ObjMode::COLOR_BASE;
    look.seed = game.gameSeed();
    look.random = game.dealRandom().state();
    return look;
}

template <typename Screen>
Screen* showing() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
        if (auto* screen = dynamic_cast<Screen*>(child.get())) return screen;
    }
    return nullptr;
}

bool onResult() {
    return showing<LayerWinEngine>() != nullptr;
}

LayerPauseGame* pauseOver(LayerMain& game) {
    for (const auto& child : game.children()) {
        if (auto* pause = dynamic_cast<LayerPauseGame*>(child.get())) return pause;
    }
    return nullptr;
}

// Every cell filled except those listed.
std::array<int32_t, rules::kBoardCells> fullExcept(std::initializer_list<rules::CellPos> holes) {
    std::array<int32_t, rules::kBoardCells> colors;
    colors.fill(3);
    for (rules::CellPos h : holes) colors[static_cast<size_t>(rules::cellIndex(h))] = 0;
    return colors;
}

}  // namespace

class ResumeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "sl_records_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        records_ = pattern;
        useRecords();
        uiData::teachIndex = 3;
        allowRevive(true, true);
    }
    void TearDown() override {
        if (previousSink_) engine::setLogSink(std::move(*previousSink_));
        GameFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(records_, ignored);
    }

    void useRecords() { engine::FileUtils::shared().setWritablePath(records_.string() + "/"); }
    std::filesystem::path recordPath() const { return records_ / "game_rms_db"; }

    // The process ends as a killed one does once its last save is on disk (the game scene
    // finishes its writes as it goes; nothing more is written) and the app is started
    // again on the same records, up to its home screen.
    void relaunch() {
        stage_.reset();
        sdk_.reset();
        uiData::resetForTests();
        ADsControl::clearReward();
        ObjMode::COLOR_BASE = 0;
        LayerMain::isBreakingNewTop = false;
        sdk_ = std::make_unique<ScopedFakeSdk>();
        stage_ = std::make_unique<HeadlessStage>(engine::Size{720, 1280}, 0.25f);
        useRecords();
        uiData::getInstance();
        uiData::teachIndex = 3;
        allowRevive(true, true);
        goHome();
    }
    // Puts this game in the record, as an earlier launch left it.
    void plant(const progress::SavedGame& game) {
        progress::GameRecord record;
        record.save(game);
        ASSERT_TRUE(record.flush());
    }
    void goHome() {
        engine::Director::shared().replaceScene(LayerMainUI::createScene());
        step();
    }
    // The home screen's play button, as a finger presses it.
    LayerMain& pressPlay() {
        LayerMainUI* home = showing<LayerMainUI>();
        EXPECT_NE(home, nullptr);
        home->menuPlayCallback(nullptr, touchType::Began);
        home->menuPlayCallback(nullptr, touchType::Ended);
        step();
        return game();
    }
    void playDrops(int32_t drops) {
        autoplay::AutoPlayer player(host(), {.settleBeforeDrop = true, .dropLimit = drops});
        player.playOn();
    }
    // The rewarded video of a revive is watched to its end.
    void deliverRewards() {
        (*sdk_)->setOnCall([](const SdkCall& call) {
            if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(true, 1);
        });
    }
    void shot(const char* name) {
        if (const char* dir = std::getenv("SL_SCREENSHOT_DIR"); dir && *dir) {
            host().saveScreenshot((std::filesystem::path(dir) / name).string());
        }
    }

    std::filesystem::path records_;
    std::optional<engine::LogSink> previousSink_;
};

TEST_F(ResumeTest, PlayGoesOnWithTheBoardPiecesAndScoreLeftMidway) {
    goHome();
    pressPlay();
    playDrops(9);
    ASSERT_GT(uiData::curScore, 0);
    step(90);
    const Look before = lookOf(game());
    shot("resume_1_left.png");

    relaunch();
    EXPECT_EQ(ObjMode::COLOR_BASE, 0);
    LayerMain& again = pressPlay();
    step(90);
    shot("resume_2_after_relaunch.png");
    EXPECT_EQ(lookOf(again), before);
    EXPECT_FALSE(again.isLocked());
}

// What the score panel shows of the best: the crown, or the badge that replaces it.
struct BestLook {
    bool crown = false;
    bool badge = false;
    bool newBest = false;
    bool operator==(const BestLook&) const = default;
};

void PrintTo(const BestLook& look, std::ostream* out) {
    *out << (look.crown ? "crown" : "no crown") << ", " << (look.badge ? "badge" : "no badge") << ", "
         << (look.newBest ? "new best" : "no new best");
}

BestLook bestLookOf(const LayerMain& game) {
    const engine::Node* crown = uiTools::seekNodeByName(game.uiRoot, "Image_Top");
    const engine::Node* badge = uiTools::seekNodeByName(game.uiRoot, "ProjectNode_Top");
    return {.crown = crown && crown->isVisible(), .badge = badge && badge->isVisible(),
            .newBest = LayerMain::isBreakingNewTop};
}

// The crown or the badge comes back as the player left it, and a resumed first game stays one
// that beats nothing: scoring on announces no new best.
TEST_F(ResumeTest, TheCrownOrTheNewBestBadgeComesBackAsLeft) {
    struct Case {
        const char* what;
        int32_t bestBefore;
        BestLook look;
    };
    const Case cases[] = {
        {"a first game", 0, {.crown = true, .badge = false, .newBest = true}},
        {"past a standing best", 3, {.crown = false, .badge = true, .newBest = true}},
        {"below a standing best", 100000, {.crown = true, .badge = false, .newBest = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Once the last launch is over: its game scene finishes its writes as it goes.
        relaunch();
        std::filesystem::remove(recordPath());
        uiData::highScore = c.bestBefore;
        ASSERT_TRUE(uiRms::writeRMS());
        pressPlay();
        playDrops(6);
        step(90);
        ASSERT_GT(uiData::curScore, 3);
        ASSERT_EQ(bestLookOf(game()), c.look);
        // Quitting writes the player's record with the best as it stands, then the process ends.
        ASSERT_TRUE(uiRms::writeRMS());
        relaunch();
        pressPlay();
        step(90);
        EXPECT_EQ(bestLookOf(game()), c.look);
        playDrops(3);
        step(90);
        EXPECT_EQ(bestLookOf(game()), c.look);
    }
}

// The record always holds the game as it last settled: a launch killed while lines clear,
// or before their bonus is credited, goes on from before that drop.
TEST_F(ResumeTest, AKillWhileClearingGoesOnFromTheLastSettledBoard) {
    for (const bool killMidClearing : {true, false}) {
        SCOPED_TRACE(killMidClearing ? "killed mid-clearing" : "killed after the board settled");
        goHome();
        std::filesystem::remove(recordPath());
        LayerMain& scene = pressPlay();
        auto almostFullRow = rowsFilled({7});
        almostFullRow[static_cast<size_t>(rules::cellIndex({7, 7}))] = 0;
        scene.setBoardColors(almostFullRow);
        scene.replaceOffer({kSingle, kSingle, kSquare3});
        dragSlotTo(0, cellCentre({0, 0}));  // no line: the board settles at once
        ASSERT_TRUE(scene.isSettled());
        const progress::SavedGame settled = scene.settledGame();
        ASSERT_TRUE(scene.flushProgress());
        EXPECT_EQ(progress::GameRecord::load(uiData::getInstance()->modeShapes), settled);

        dragSlotTo(1, cellCentre({7, 7}));  // completes row 7
        ASSERT_TRUE(scene.isClearing());
        ASSERT_TRUE(scene.flushProgress());
        EXPECT_EQ(progress::GameRecord::load(uiData::getInstance()->modeShapes), settled);
        if (!killMidClearing) {
            stepSeconds(2);
            ASSERT_TRUE(scene.isSettled());
        }
        const int32_t expectedScore = killMidClearing ? settled.score : settled.score + 1 + 10;
        relaunch();
        LayerMain& again = pressPlay();
        EXPECT_EQ(uiData::curScore, expectedScore);
        EXPECT_EQ(again.board().at({7, 0}).id, killMidClearing ? almostFullRow[56] : 0);
        EXPECT_EQ(again.currentOffer()[1], killMidClearing ? kSingle : rules::kNoPiece);
        EXPECT_EQ(again.board().at({0, 0}).id != 0, true);
    }
}

// The tutorial counts as done once its last board shows, so that board is saved like any
// other; played on after a relaunch it still shows its tip and empties without a celebration.
TEST_F(ResumeTest, TheTutorialsLastBoardGoesOnAsTheTutorialLeftIt) {
    goHome();
    uiData::teachIndex = 0;
    LayerMain& scene = pressPlay();
    for (const rules::CellPos anchor : {rules::CellPos{4, 2}, rules::CellPos{2, 4}}) {
        dragSlotTo(1, cellCentre(anchor));
        finishClearing();
    }
    ASSERT_TRUE(scene.flushProgress());

    relaunch();
    LayerMain& again = pressPlay();
    for (int32_t i = 0; i < rules::kBoardCells; ++i) {
        ASSERT_EQ(again.board().cells[static_cast<size_t>(i)].id, rules::TeachMap3[static_cast<size_t>(i)]) << i;
    }
    EXPECT_NE(again.getChildByTag(LayerMain::kTeachOverlayTag), nullptr) << "the last board's tip";
    dragSlotTo(1, cellCentre({3, 3}));
    finishClearing();
    step();
    EXPECT_EQ(again.board().cells[static_cast<size_t>(rules::cellIndex({0, 3}))].id, 0) << "the board emptied";
    EXPECT_FALSE(celebratingClearBoard(again));
}

TEST_F(ResumeTest, TheRecordIsWrittenOnPauseHomeAndBackgroundAndGoesWithTheGame) {
    goHome();
    LayerMain& scene = pressPlay();
    playDrops(2);

    // Each moment's write is looked for after the earlier ones have landed.
    ASSERT_TRUE(scene.flushProgress());
    std::filesystem::remove(recordPath());
    scene.showLayerPause();
    ASSERT_TRUE(scene.flushProgress());
    EXPECT_TRUE(std::filesystem::exists(recordPath())) << "opening the pause dialog saves";

    std::filesystem::remove(recordPath());
    scene.onEnterBackground();
    EXPECT_TRUE(std::filesystem::exists(recordPath())) << "going to the background saves";

    std::filesystem::remove(recordPath());
    LayerPauseGame* pause = pauseOver(scene);
    ASSERT_NE(pause, nullptr);
    const Look before = lookOf(scene);
    pause->menuHomeCallback(nullptr, touchType::Ended);
    step();
    EXPECT_NE(showing<LayerMainUI>(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(recordPath())) << "going home saves";
    LayerMain& again = pressPlay();
    EXPECT_EQ(lookOf(again).jewels, before.jewels);
    EXPECT_EQ(lookOf(again).offer, before.offer);

    // Restart from the pause dialog: a new game takes the old one's place in the record.
    again.showLayerPause();
    pause = pauseOver(again);
    ASSERT_NE(pause, nullptr);
    pause->menuResetCallback(nullptr, touchType::Ended);
    step();
    const auto restarted = progress::GameRecord::load(uiData::getInstance()->modeShapes);
    ASSERT_TRUE(restarted.has_value());
    EXPECT_EQ(restarted->score, 0);
    EXPECT_NE(restarted->seed, before.seed);
    EXPECT_EQ(restarted->colors, (std::array<int32_t, rules::kBoardCells>{}));
}

TEST_F(ResumeTest, TheEndOfTheGameRemovesTheRecordAndKeepsTheBest) {
    allowRevive(false, false);
    goHome();
    LayerMain& scene = pressPlay();
    scene.setBoardColors(fullExcept({{0, 0}}));
    scene.replaceOffer({kSingle, kSquare3, kSquare3});
    // Fills the board: row 0 and column 0 clear, and no 3 x 3 square fits in what they leave.
    dragSlotTo(0, cellCentre({0, 0}));
    ASSERT_TRUE(scene.isClearing());
    ASSERT_TRUE(scene.flushProgress());
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    for (int i = 0; i < 60 * 8 && !onResult(); ++i) step();
    ASSERT_TRUE(onResult());
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    const int32_t best = uiData::highScore;
    ASSERT_EQ(best, 1 + 30);
    // Killed at once, before the result screen writes anything itself.
    relaunch();
    EXPECT_EQ(uiData::highScore, best) << "the best reached the player's record before the game's went";
    EXPECT_FALSE(progress::GameRecord::load(uiData::getInstance()->modeShapes).has_value());
}

// The proof goes with the game through every stop: the game that ends after two relaunches
// proves its whole score, and the result screen holds that proof for the weekly board.
TEST_F(ResumeTest, AGameStoppedTwiceEndsWithTheProofOfTheWholeGame) {
    LeaderBoardSession::dropHeldProof();
    goHome();
    pressPlay();
    playDrops(7);
    relaunch();
    pressPlay();
    playDrops(6);
    relaunch();
    deliverRewards();
    pressPlay();
    autoplay::AutoPlayer player(host(), {.settleBeforeDrop = true});
    const autoplay::GameReport end = player.playOn();
    ASSERT_TRUE(end.reachedResult);
    ASSERT_TRUE(end.proof.has_value());
    EXPECT_EQ(end.proof->drops.size(), end.moves.size() + 13) << "the drops before the stops are in it";
    const rules::ProofReport replay = rules::replayProof(uiData::getInstance()->modeShapes, *end.proof, end.score);
    EXPECT_TRUE(replay.verified()) << rules::verdictText(replay.verdict) << " after " << replay.dropsPlayed;
    EXPECT_EQ(LeaderBoardSession::heldProofScore(), end.score);
}

// A game saved before proofs were kept (or with its proof gone) plays on and sends none.
TEST_F(ResumeTest, AGameSavedWithoutAProofGoesOnAndEndsWithoutOne) {
    LeaderBoardSession::dropHeldProof();
    goHome();
    pressPlay();
    playDrops(5);
    progress::SavedGame saved = game().settledGame();
    ASSERT_TRUE(saved.proof.has_value());
    saved.proof.reset();
    relaunch();
    plant(saved);
    deliverRewards();
    LayerMain& again = pressPlay();
    EXPECT_EQ(again.settledGame().colors, saved.colors) << "the saved game goes on";
    EXPECT_FALSE(again.proof().has_value());
    autoplay::AutoPlayer player(host(), {.settleBeforeDrop = true});
    const autoplay::GameReport end = player.playOn();
    ASSERT_TRUE(end.reachedResult);
    EXPECT_FALSE(end.proof.has_value());
    EXPECT_FALSE(LeaderBoardSession::heldProofScore());
}

// A saved board where nothing fits: the revive is offered again unless it was already used.
TEST_F(ResumeTest, AResumedBoardWhereNothingFitsFollowsTheEndRules) {
    for (const bool reviveUsed : {false, true}) {
        SCOPED_TRACE(reviveUsed ? "revive used" : "revive not yet offered");
        progress::SavedGame saved;
        saved.catalogue = rules::catalogueIdentity(uiData::getInstance()->modeShapes);
        saved.colors = fullExcept({{3, 3}});
        saved.pieces = {kSquare3, kBar5, kSquare3};
        saved.pieceColors = {1, 2, 1};
        saved.score = 300;
        saved.best = 300;
        saved.easy.reviveOffered = reviveUsed;
        saved.seed = 5;
        saved.random = PortableRandom(5).state();
        relaunch();
        plant(saved);
        LayerMain& scene = pressPlay();
        EXPECT_TRUE(scene.isLocked());
        EXPECT_EQ(scene.getChildByTag(LayerMain::kReviveDialogTag) != nullptr, !reviveUsed);
        if (reviveUsed) {
            stepSeconds(4.5f);
            EXPECT_TRUE(onResult());
            EXPECT_FALSE(std::filesystem::exists(recordPath()));
        }
    }
}

TEST_F(ResumeTest, AnUnusableRecordIsLoggedOnceAndANewGameStarts) {
    std::vector<std::string> lines;
    previousSink_ = engine::setLogSink([&lines](engine::LogLevel, std::string_view, std::string_view text) {
        if (text.find("saved game") != std::string_view::npos) lines.emplace_back(text);
    });
    goHome();
    pressPlay();
    playDrops(3);
    const std::string good = progress::encodeSavedGame(game().settledGame());
    ASSERT_GT(uiData::curScore, 0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[100] = static_cast<char>(flipped[100] ^ 0x04);
    progress::SavedGame otherCatalogue = game().settledGame();
    otherCatalogue.catalogue ^= 1;
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 9)},
        {"a flipped bit", flipped},
        {"another catalogue", progress::encodeSavedGame(otherCatalogue)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relaunch();
        std::ofstream(recordPath(), std::ios::binary | std::ios::trunc) << c.bytes;
        uiData::highScore = 77;
        ASSERT_TRUE(uiRms::writeRMS());
        const std::string engineRecord = [&] {
            std::ifstream in(records_ / "engine_ui_rms_db", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        lines.clear();
        pressPlay();
        EXPECT_EQ(uiData::curScore, 0) << "a new game";
        EXPECT_EQ(lines.size(), 1u);
        std::ifstream in(records_ / "engine_ui_rms_db", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), engineRecord);
    }
}

// A restart while a line bonus still floats up: the bonus belonged to the old game.
TEST_F(ResumeTest, ARestartDropsTheBonusOfTheGameItEnds) {
    LayerMain& scene = startGame();
    auto almostFullRow = rowsFilled({7});
    almostFullRow[static_cast<size_t>(rules::cellIndex({7, 7}))] = 0;
    scene.setBoardColors(almostFullRow);
    scene.replaceOffer({kSingle, kSingle, kSquare3});
    dragSlotTo(0, cellCentre({7, 7}));
    ASSERT_FALSE(scene.isSettled());
    scene.resetGame();
    EXPECT_EQ(uiData::curScore, 0);
    stepSeconds(2);
    EXPECT_EQ(uiData::curScore, 0);
    EXPECT_TRUE(scene.isSettled());
}
