// The leaderboard against a misbehaving server. Every reply arrives after the loading screen
// that asked for it has been replaced; the game keeps running, failed replies change nothing,
// and accepted replies with broken parts apply only what is sound.

#include <gtest/gtest.h>

#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/Director.h"
#include "engine/ui/WidgetText.h"
#include "leaderboard/LeaderBoardSession.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "screens/LayerLogo.h"
#include "screens/LayerWinEngine.h"
#include "tests/lbscreens/FaultServer.h"
#include "tests/lbscreens/LbStage.h"

namespace {

// Lies above the 700 that the InfoNotJson server reports, so the final high score tells which side
// won: 2500 means no reply was applied, 700 means the server's value was.
constexpr int kLocalBest = 2500;

// Looks only at the direct children of the running scene, and counts the absence of a scene as the
// loading screen being gone.
bool loadingScreenIsUp() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene) return false;
    for (const engine::RefPtr<engine::Node>& child : scene->children()) {
        if (dynamic_cast<LayerLogo*>(child.get())) return true;
    }
    return false;
}

// A null row is passed on as a null node, and whenever nodeText has no value the result is
// "<missing>", so a comparison fails with readable text instead of reading an empty optional.
std::string textOf(engine::Node* row, const char* child) {
    return engine::nodeText(row ? row->getChildByName(child) : nullptr).value_or("<missing>");
}

// A returning player; the loading screen runs and is replaced by the home screen before the
// server lets any reply go; then a game ends, the leaderboard opens and a rename is confirmed.
engine::RefPtr<LayerTopLine> playThroughLeaderBoard(LbStage& lb, FaultServer& server) {
    uiData::playerID = 4711;
    uiData::PlayerName = "Keeper";
    uiData::highScore = kLocalBest;
    uiData::curModeID = 0;
    uiData::highScoreModes[0] = kLocalBest;
    uiData::isHaveOnLineRMS = true;
    // Puts the identity on record before the loading screen starts; the failure test later reads
    // it back with readMusicRMS.
    uiRms::writeMusicRMS({});

    engine::Director::shared().replaceScene(LayerLogo::createScene());
    lb.stage().host().step(LayerLogo::kHandOverFrame + 20);
    EXPECT_FALSE(loadingScreenIsUp()) << "the loading screen leaves after 180 frames";
    server.release();

    uiData::curScore = 100;
    auto result = engine::createInitialised<LayerWinEngine>();
    engine::Director::shared().runningScene()->addChild(result.get(), 10);
    engine::RefPtr<LayerTopLine> board = LayerTopLine::create();
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used in a
    // function that returns one. The null board is handed back, and the callers assert on it.
    EXPECT_TRUE(board);
    if (!board) return board;
    result->addChild(board.get(), LayerBase::kDialogZOrder, LayerBase::kLeaderboardTag);
    lb.stage().host().step(5);
    // The first tap opens the rename dialog and the 0.8 seconds let it finish appearing, since the
    // taps that follow use fixed positions in it. {360, 668} attaches the name field, "Neu" is
    // appended to "Keeper", {360, 900} closes the keyboard and {495, 520} confirms. A changed
    // dialog layout needs new positions here.
    lb.stage().host().tap({622, 178});
    lb.stage().stepSeconds(0.8f);
    lb.stage().host().tap({360, 668});
    lb.stage().host().typeText("Neu");
    lb.stage().host().tap({360, 900});
    lb.stage().host().tap({495, 520});
    // The limit is three times the ten-second request time-out, and both grow with
    // SL_TEST_TIME_SCALE, so stalled requests have room to time out before the wait gives up.
    EXPECT_TRUE(lb.stepUntilIdle(30)) << "every request ends, answered or not";
    lb.stage().host().step(5);
    return board;
}

class LeaderBoardFailure : public ::testing::TestWithParam<Fault> {};

// All five faults share one set of expectations: a refused connection, a time-out, an error
// status, an empty body and cut-off JSON must leave the same state behind.
TEST_P(LeaderBoardFailure, GameRunsOnAndNothingIsOverwritten) {
    FaultServer server(GetParam());
    LbStage lb(server.baseUrl());
    engine::RefPtr<LayerTopLine> board = playThroughLeaderBoard(lb, server);
    ASSERT_TRUE(board);

    EXPECT_EQ(uiData::PlayerName, "Keeper");
    EXPECT_FALSE(uiData::ishasCommitPlayerName);
    EXPECT_EQ(uiData::highScore, kLocalBest);
    EXPECT_EQ(uiData::highScoreModes[0], kLocalBest);
    // 9999999 is the rank held while no ranking has been accepted. The own row shows ranks above
    // 100 as "100/", which is the text expected further down.
    EXPECT_EQ(LayerTopLine::theRst, 9999999);
    EXPECT_TRUE(uiData::getInstance()->rankPlayers.empty());
    // LbStage starts this flag at true, so false shows that the finished game's score was
    // submitted and never confirmed.
    EXPECT_FALSE(LayerWinEngine::commitWinSucces);
    EXPECT_FALSE(LayerTopLine::isLoadingBoardSuccesed);
    EXPECT_FALSE(LayerTopLine::isUpdateNameSuccesed);
    EXPECT_EQ(textOf(board->ownRow(), "Text_Name"), "Keeper");
    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_top"), "100/");
    EXPECT_EQ(textOf(board->rows().at(0).get(), "AtlasLabel_score"), ".");

    // The saved identity still holds the old name.
    uiData::PlayerName = "overwritten in memory";
    // The name in memory was spoiled just before, so "Keeper" can only come from the saved record.
    ASSERT_TRUE(uiRms::readMusicRMS());
    EXPECT_EQ(uiData::PlayerName, "Keeper");

    // The game keeps stepping and drawing.
    lb.stage().stepSeconds(0.5f);
    EXPECT_NE(engine::Director::shared().runningScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, LeaderBoardFailure,
                         ::testing::Values(Fault::Refused, Fault::Stall, Fault::Status500, Fault::EmptyBody,
                                           Fault::Malformed),
                         [](const ::testing::TestParamInfo<Fault>& param) {
                             // GoogleTest builds the test names from these strings, so they must
                             // be unique and hold only letters, digits and underscores.
                             // InfoNotJson is listed although the suite does not run it, which
                             // keeps the switch complete over the enum.
                             switch (param.param) {
                                 case Fault::Refused:
                                     return "Refused";
                                 case Fault::Stall:
                                     return "StallPastTimeOut";
                                 case Fault::Status500:
                                     return "Status500";
                                 case Fault::EmptyBody:
                                     return "EmptyBody";
                                 case Fault::Malformed:
                                     return "MalformedJson";
                                 case Fault::InfoNotJson:
                                     return "InfoNotJson";
                             }
                             return "Unknown";
                         });

TEST(LeaderBoardBrokenInfo, AcceptedRepliesApplyWhatIsSoundAfterTheLoadingScreenHasGone) {
    FaultServer server(Fault::InfoNotJson);
    LbStage lb(server.baseUrl());
    engine::RefPtr<LayerTopLine> board = playThroughLeaderBoard(lb, server);
    ASSERT_TRUE(board);

    EXPECT_EQ(LayerTopLine::theRst, 40);
    // Local best 2500, server 700: the accepted reply replaces the higher local value, unlike a
    // failed reply, which leaves 2500 standing.
    EXPECT_EQ(uiData::highScore, 700) << "the server's weekly best wins, also below the local one";
    EXPECT_EQ(uiData::PlayerName, "KeeperNeu")
        << "an \"i\" that is not JSON leaves the name; the rename applies";
    const std::vector<RankPlayer>& rows = uiData::getInstance()->rankPlayers;
    ASSERT_EQ(rows.size(), 4u) << "rows with a broken or missing \"i\" are still read";
    // A row whose "i" cannot be read keeps its uid and score and gets an empty nick and country;
    // the row with a readable "i" further down has all four fields.
    EXPECT_EQ(rows[0], (RankPlayer{.uid = "x", .nick = "", .country = "", .score = 50}));
    EXPECT_EQ(rows[1], (RankPlayer{.uid = "y", .nick = "", .country = "", .score = 40}));
    EXPECT_EQ(rows[3], (RankPlayer{.uid = "w", .nick = "Zed", .country = "FR", .score = 20}));
    EXPECT_TRUE(LayerWinEngine::commitWinSucces);
    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_top"), "40");
    EXPECT_EQ(textOf(board->ownRow(), "Text_Name"), "KeeperNeu");
    EXPECT_EQ(textOf(board->rows().at(3).get(), "Text_Name"), "Zed")
        << "ranked 40th, the rename changes only the own row";
    EXPECT_EQ(textOf(board->rows().at(3).get(), "AtlasLabel_score"), "20");
    // Four players were downloaded, so index 4 is the first row past them and shows the blank
    // score.
    EXPECT_EQ(textOf(board->rows().at(4).get(), "AtlasLabel_score"), ".");
}

}  // namespace

namespace {

// The text is pasted unchanged between the quotes of the "i" member, so the caller must pass it
// already escaped as the inside of a JSON string. The record carries rank 3, which the test uses
// to see that the reply was applied.
engine::HttpResponse ownRecordWithNick(const std::string& nickJsonText) {
    return {.succeeded = true,
            .responseCode = 200,
            .body = R"({"status":1,"data":[{"r":3,"s":10,"i":")" + nickJsonText + R"("}]})",
            .error = {}};
}

TEST(ServerName, OnlyASoundNameReplacesTheOwnName) {
    LbStage lb("http://127.0.0.1:9");
    struct Case {
        const char* description;
        std::string iText;  // the "i" member's JSON text, escaped for the reply
        std::string name;   // the player's name afterwards
    };
    const std::vector<Case> cases = {
        {"plain", R"({\"nick\":\"Server\"})", "Server"},
        {"multi-byte", "{\\\"nick\\\":\\\"Zo\xC3\xAB\xE2\x98\x85\\\"}", "Zo\xC3\xAB\xE2\x98\x85"},
        {"29 bytes", R"({\"nick\":\")" + std::string(29, 'n') + R"(\"})", std::string(29, 'n')},
        {"30 bytes", R"({\"nick\":\")" + std::string(30, 'n') + R"(\"})", "Keeper"},
        {"invalid UTF-8", "{\\\"nick\\\":\\\"ab\xC3(\\\"}", "Keeper"},
        {"cut-off character", "{\\\"nick\\\":\\\"ab\xE2\x98\\\"}", "Keeper"},
        {"control character", R"({\"nick\":\"a\\u0001b\"})", "Keeper"},
        {"NUL inside", R"({\"nick\":\"a\\u0000b\"})", "Keeper"},
        {"no nick", R"({\"other\":\"FR\"})", "Keeper"},
        {"not JSON", "nick=Mallory", "Keeper"},
    };
    for (const Case& c : cases) {
        // Set anew for every case, because a case with an accepted name leaves that name behind.
        uiData::PlayerName = "Keeper";
        ASSERT_TRUE(
            LeaderBoardSession::applyRankingReply(ownRecordWithNick(c.iText), tesk::NoScoreRule::KeepScores))
            << c.description;
        EXPECT_EQ(uiData::PlayerName, c.name) << c.description;
        // The rank is applied in every case, so a refused name does not cause the rest of the
        // record to be dropped.
        EXPECT_EQ(LayerTopLine::theRst, 3) << c.description;
    }
}

}  // namespace
