// The leaderboard in the game against the reference server on a loopback port: sign-in at start,
// a finished game's submission, the ranking with the own row, and a rename with multi-byte
// characters that shows once the server has accepted it.

#include <gtest/gtest.h>

#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Director.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/WidgetText.h"
#include "leaderboard/LeaderBoardSession.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "screens/LayerLogo.h"
#include "screens/LayerWinEngine.h"
#include "server/StoreFactory.h"
#include "tests/lbscreens/ServedBoardTest.h"

namespace {

// A null row is passed on as a null node instead of being dereferenced, and a node without text
// reads as "<missing>", so a mismatch shows up as a visible word in the failure.
std::string textOf(engine::Node* row, const char* child) {
    engine::Node* node = row ? row->getChildByName(child) : nullptr;
    return engine::nodeText(node).value_or("<missing>");
}

class LeaderBoardEndToEnd : public ServedBoardTest<::testing::Test> {
protected:
    void SetUp() override {
        lbserver::ServerSettings settings;
        settings.databasePath = (dir_.path() / "leaderboard.sqlite3").string();
        settings.threads = 4;
        serve(lbserver::openStore(settings));
    }
};

// One session from first start to rename, in which the stages build on each other: the score sent
// from the result screen gives the player the row that the dialog shows and the rename changes.
// Their order therefore matters.
TEST_F(LeaderBoardEndToEnd, SignInSubmitRankingAndRename) {
    // Three other players this week.
    ASSERT_TRUE(client_->submit("other-a", 3000, week_, "Alma", "FR").succeeded());
    ASSERT_TRUE(client_->submit("other-b", 1000, week_, "Bo", "JP").succeeded());
    ASSERT_TRUE(client_->submit("other-c", 800, week_, "Cleo", "US").succeeded());

    // First start: an identity is drawn and saved before the registration goes out.
    uiData::playerID = 0;
    uiData::isHaveOnLineRMS = false;
    uiData::highScore = 1200;
    LeaderBoardSession::signIn(&LeaderBoardSession::signInCallback);
    LeaderBoardSession::downloadWeek(&LeaderBoardSession::startupDownloadCallback);
    // No reply is handled before stepUntilIdle, so the checks up to there see only what signIn
    // does at once. The default name is built from the drawn id: 4711 would give "Player4711".
    ASSERT_GE(uiData::playerID, 0);
    ASSERT_LE(uiData::playerID, 999998);
    const std::string defaultName = "Player" + std::to_string(uiData::playerID);
    EXPECT_EQ(uiData::PlayerName, defaultName);
    EXPECT_TRUE(RecordStore::isExis(uiRms::kMusicRecord)) << "saved before the reply";
    ASSERT_TRUE(lb_->stepUntilIdle());
    EXPECT_EQ(uiData::PlayerCountry, "DE");
    // Signing in adds no row: only the three players who submitted a score are ranked, best first.
    ASSERT_EQ(uiData::getInstance()->rankPlayers.size(), 3u);
    EXPECT_EQ(uiData::getInstance()->rankPlayers[0].nick, "Alma");
    EXPECT_EQ(uiData::getInstance()->rankPlayers[0].country, "FR");
    EXPECT_EQ(uiData::highScore, 1200) << "no score this week on a first start keeps the local best";
    EXPECT_EQ(LayerTopLine::theRst, 9999999);

    // A finished game of 1500 submits 1500 (the larger of score and best) from the result screen.
    uiData::curScore = 1500;
    engine::RefPtr<engine::Scene> resultScene = LayerWinEngine::createScene(false);
    ASSERT_TRUE(resultScene);
    // Building the scene already fixes the score to send, max(1500, 1200) = 1500, while the
    // success flag waits for the server's reply. That is why the flag is checked on both sides of
    // stepUntilIdle.
    EXPECT_FALSE(LayerWinEngine::commitWinSucces);
    EXPECT_EQ(LayerWinEngine::commitWinScore, 1500);
    engine::Director::shared().replaceScene(resultScene);
    ASSERT_TRUE(lb_->stepUntilIdle());
    EXPECT_TRUE(LayerWinEngine::commitWinSucces);
    // Asked of the server directly, under the game's device id, so the check does not rest on the
    // game's own copy. 1500 falls between 3000 and 1000, hence rank 2.
    std::optional<lbtest::Ranking> onServer = client_->ranking(lb_->sdk().deviceId, week_);
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->rank, 2);
    EXPECT_EQ(onServer->best, 1500);

    // Its leaderboard button opens the dialog, which downloads again and shows the own row.
    lb_->stage().stepSeconds(3);
    LayerWinEngine* result = nullptr;
    for (const engine::RefPtr<engine::Node>& child : resultScene->children()) {
        if (auto* r = dynamic_cast<LayerWinEngine*>(child.get())) result = r;
    }
    ASSERT_NE(result, nullptr);
    lb_->stage().host().tap({200, 190});
    auto* board = dynamic_cast<LayerTopLine*>(result->getChildByTag(LayerBase::kLeaderboardTag));
    ASSERT_NE(board, nullptr) << "the result screen's leaderboard button opens the dialog";
    ASSERT_TRUE(lb_->stepUntilIdle());
    lb_->stage().stepSeconds(0.5f);
    EXPECT_EQ(LayerTopLine::theRst, 2);
    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_top"), "2");
    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_score"), "1500");
    EXPECT_EQ(textOf(board->ownRow(), "Text_Name"), defaultName);
    ASSERT_EQ(board->rows().size(), 31u);
    EXPECT_EQ(textOf(board->rows()[0].get(), "Text_Name"), "Alma");
    EXPECT_EQ(textOf(board->rows()[0].get(), "AtlasLabel_score"), "3000");
    EXPECT_EQ(textOf(board->rows()[1].get(), "Text_Name"), defaultName);
    // Only four players are ranked, at indexes 0 to 3, so index 4 is the first of the 31 rows with
    // nobody in it and shows a dot for its score.
    EXPECT_EQ(textOf(board->rows()[4].get(), "AtlasLabel_score"), ".");
    lb_->screenshot("leaderboard_from_server.png");

    // Rename through the dialog: tap the pencil, tap the field, type, close the keyboard.
    lb_->stage().host().tap({622, 178});
    lb_->stage().stepSeconds(0.8f);
    LayerUpdateName* dialog = nullptr;
    for (const engine::RefPtr<engine::Node>& child : board->children()) {
        if (auto* d = dynamic_cast<LayerUpdateName*>(child.get())) dialog = d;
    }
    ASSERT_NE(dialog, nullptr) << "the pencil opens the nickname dialog";
    lb_->stage().host().tap({360, 668});
    // The field is emptied so that the typed text does not follow a name already there. Of the 12
    // bytes typed next, the one for '#' is filtered out and 11 stay, with no multi-byte character
    // split.
    dialog->nameField()->setString("");
    lb_->stage().host().typeText("Zo\xC3\xAB#\xE2\x98\x85\xCE\xA9\xCE\xBB");
    lb_->stage().host().tap({360, 900});
    const std::string typed = "Zo\xC3\xAB\xE2\x98\x85\xCE\xA9\xCE\xBB";
    EXPECT_EQ(CCTextInputAction::getString(), typed) << "'#' is dropped";
    lb_->stage().stepSeconds(0.7f);
    lb_->screenshot("nickname_multibyte.png");

    lb_->stage().host().tap({495, 520});
    EXPECT_EQ(uiData::PlayerName, defaultName) << "the name changes only when the server accepts it";
    ASSERT_TRUE(lb_->stepUntilIdle());
    lb_->stage().host().step(2);
    EXPECT_EQ(uiData::PlayerName, typed);
    EXPECT_TRUE(uiData::ishasCommitPlayerName);
    EXPECT_EQ(textOf(board->ownRow(), "Text_Name"), typed);
    EXPECT_EQ(textOf(board->rows()[1].get(), "Text_Name"), typed);
    EXPECT_EQ(uiData::getInstance()->rankPlayers[1].nick, typed);
    lb_->stage().stepSeconds(0.4f);
    lb_->screenshot("leaderboard_after_rename.png");

    // Read as another player, to see the renamed row as others get it; the country travels in the
    // field other.
    onServer = client_->ranking("other-a", week_);
    ASSERT_TRUE(onServer);
    ASSERT_GE(onServer->rows.size(), 2u);
    EXPECT_EQ(onServer->rows[1].nick, typed);
    EXPECT_EQ(onServer->rows[1].other, "DE");
}

// A returning player whose local best, 5000, is higher than the 4200 the server has for this week.
// The server's figure replaces it although it is lower, while for the name the local one wins.
TEST_F(LeaderBoardEndToEnd, LoadingScreenSignsInAndTheServersWeeklyBestWins) {
    ASSERT_TRUE(client_->submit("other-a", 9000, week_, "Alma", "FR").succeeded());
    // Stored under this device's id, so the sign-in meets an existing player whose name the
    // registration has to overwrite.
    ASSERT_TRUE(client_->submit(lb_->sdk().deviceId, 4200, week_, "OldName", "DE").succeeded());
    uiData::playerID = 31337;
    uiData::PlayerName = "Returner";
    uiData::highScore = 5000;
    uiData::curModeID = 0;
    uiData::highScoreModes[0] = 5000;

    // Nothing here calls signIn: the loading screen does it by itself, and stepUntilIdle then
    // waits for the replies.
    engine::Director::shared().replaceScene(LayerLogo::createScene());
    lb_->stage().host().step(60);
    ASSERT_TRUE(lb_->stepUntilIdle());

    EXPECT_EQ(uiData::playerID, 31337) << "a stored id is kept";
    EXPECT_EQ(uiData::highScore, 4200);
    EXPECT_EQ(uiData::highScoreModes[0], 4200);
    EXPECT_EQ(uiData::dayHighScore, 4200);
    EXPECT_EQ(LayerTopLine::theRst, 2);
    ASSERT_EQ(uiData::getInstance()->rankPlayers.size(), 2u);
    EXPECT_EQ(uiData::getInstance()->rankPlayers[0].nick, "Alma");
    const std::optional<lbtest::Ranking> onServer = client_->ranking(lb_->sdk().deviceId, week_);
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->ownNick, "Returner") << "the registration sent the local name";
    EXPECT_EQ(uiData::PlayerName, "Returner");
}

}  // namespace
