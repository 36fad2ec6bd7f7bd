// Verified weekly scores end to end: a game played through the real scene to the result screen
// is submitted there, its proof replays on the reference server and marks the entry; proofs
// that do not belong to the entry are refused; a verified-only server lists proved scores alone.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/DataFileParsers.h"
#include "data/uiData.h"
#include "screens/LayerWinEngine.h"
#include "leaderboard/LeaderBoardSession.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "server/SqliteStore.h"
#include "tests/lbscreens/LbStage.h"
#include "tests/server/GameClient.h"
#include "tests/server/ServerHarness.h"

namespace {

std::shared_ptr<const ShapeCatalogue> shippedCatalogue() {
    std::ifstream file(SL_SHIPPED_CATALOGUE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<ShapeCatalogue> catalogue = gamedata::parseShapeCatalogue(text.str());
    return catalogue ? std::make_shared<const ShapeCatalogue>(std::move(*catalogue)) : nullptr;
}

std::unique_ptr<lbserver::LeaderboardStore> openStore(const std::filesystem::path& path) {
    return lbserver::SqliteStore::open({.path = path.string(), .readerCount = 2});
}

// The proof text as the device sends it: the seed keyed to the sender's device id.
std::string sentText(rules::GameProof proof, const std::string& deviceId) {
    proof.seed ^= rules::playerSeedKey(deviceId);
    return proof.toText();
}

const lbtest::RankingRow* rowOf(const lbtest::Ranking& ranking, long long score, const std::string& nick) {
    for (const lbtest::RankingRow& row : ranking.rows) {
        if (row.score == score && row.nick == nick) return &row;
    }
    return nullptr;
}

class VerifiedScores : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue_ = shippedCatalogue();
        ASSERT_TRUE(catalogue_) << "the shipped catalogue did not parse";
        server_ = lbtest::InProcessServer::start(openStore(dir_.path() / "board.sqlite3"),
                                                 {.catalogue = catalogue_});
        ASSERT_TRUE(server_);
        client_ = std::make_unique<lbtest::GameClient>(server_->port());
        lb_ = std::make_unique<LbStage>("http://127.0.0.1:" + std::to_string(server_->port()));
        week_ = LeaderBoardSession::currentWeekKey();
        uiData::teachIndex = 3;
    }

    lbtest::TempDir dir_;
    std::shared_ptr<const ShapeCatalogue> catalogue_;
    std::unique_ptr<lbtest::InProcessServer> server_;
    std::unique_ptr<lbtest::GameClient> client_;
    std::unique_ptr<LbStage> lb_;
    std::string week_;
};

TEST_F(VerifiedScores, AGamePlayedToTheResultScreenIsVerifiedAndForgeriesAreNot) {
    autoplay::AutoPlayer player(lb_->stage().host(), {.dragFrames = 2});
    const autoplay::GameReport game = player.playGame(4242);
    ASSERT_TRUE(game.reachedResult);
    ASSERT_TRUE(game.proof);
    // The result screen submits the game's score from the device.
    ASSERT_TRUE(lb_->stepUntilIdle());
    EXPECT_EQ(LayerWinEngine::commitWinScore, game.score);
    EXPECT_TRUE(LayerWinEngine::commitWinSucces);
    const std::string device = lb_->sdk().deviceId;
    const std::string nick = uiData::PlayerName;
    std::optional<lbtest::Ranking> board = client_->ranking(device, week_);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->best, game.score);
    ASSERT_TRUE(rowOf(*board, game.score, nick));
    EXPECT_FALSE(rowOf(*board, game.score, nick)->verified) << "no mark before the proof";

    // Another player claims the same score and sends the same proof under their own id.
    ASSERT_TRUE(client_->submit("thief", game.score, week_, "Thief", "US").succeeded());
    const std::string text = sentText(*game.proof, device);
    struct Case {
        const char* name;
        std::string uid;
        long long score;
        std::string text;
    };
    const Case forged[] = {
        {"another player's id", "thief", game.score, text},
        {"a changed score", device, game.score + 5, text},
        {"a truncated proof", device, game.score, text.substr(0, text.size() / 2)},
        {"an oversized proof", device, game.score, std::string(rules::kMaxProofTextBytes + 1, 'A')},
        {"no proof", device, game.score, ""},
    };
    for (const Case& c : forged) {
        const lbtest::Reply reply = client_->proof(c.uid, c.score, week_, c.text);
        EXPECT_FALSE(reply.succeeded()) << c.name;
        EXPECT_NE(reply.http, 200) << c.name;
    }
    board = client_->ranking(device, week_);
    ASSERT_TRUE(board);
    for (const lbtest::RankingRow& row : board->rows) EXPECT_FALSE(row.verified) << row.nick;

    // The honest proof marks the entry, only it.
    EXPECT_TRUE(client_->proof(device, game.score, week_, text).succeeded());
    board = client_->ranking(device, week_);
    ASSERT_TRUE(board);
    ASSERT_TRUE(rowOf(*board, game.score, nick));
    EXPECT_TRUE(rowOf(*board, game.score, nick)->verified);
    ASSERT_TRUE(rowOf(*board, game.score, "Thief"));
    EXPECT_FALSE(rowOf(*board, game.score, "Thief")->verified);

    // A verified-only server over the same board lists the proved score alone, ranked first
    // although an unproved higher score stands above it.
    ASSERT_TRUE(client_->submit("other-high", game.score + 1000, week_, "High", "FR").succeeded());
    // One server process per database file: the first one stops before the strict one opens it.
    client_.reset();
    server_.reset();
    auto strict = lbtest::InProcessServer::start(openStore(dir_.path() / "board.sqlite3"),
                                                 {.catalogue = catalogue_, .verifiedOnly = true});
    ASSERT_TRUE(strict);
    lbtest::GameClient strictClient(strict->port());
    std::optional<lbtest::Ranking> verifiedBoard = strictClient.ranking(device, week_);
    ASSERT_TRUE(verifiedBoard);
    ASSERT_EQ(verifiedBoard->rows.size(), 1u);
    EXPECT_EQ(verifiedBoard->rows[0].nick, nick);
    EXPECT_TRUE(verifiedBoard->rows[0].verified);
    EXPECT_EQ(verifiedBoard->rank, 1);
    const std::optional<lbtest::Ranking> unprovedOwn = strictClient.ranking("other-high", week_);
    ASSERT_TRUE(unprovedOwn);
    EXPECT_EQ(unprovedOwn->rank, 0) << "an unverified entry reads as none";
    strict.reset();
    server_ = lbtest::InProcessServer::start(openStore(dir_.path() / "board.sqlite3"), {.catalogue = catalogue_});
    ASSERT_TRUE(server_);
    client_ = std::make_unique<lbtest::GameClient>(server_->port());

    // A better score sent later stands unproved: the old mark does not carry over.
    ASSERT_TRUE(client_->submit(device, game.score + 1, week_, nick, "DE").succeeded());
    board = client_->ranking(device, week_);
    ASSERT_TRUE(board);
    ASSERT_TRUE(rowOf(*board, game.score + 1, nick));
    EXPECT_FALSE(rowOf(*board, game.score + 1, nick)->verified);
    EXPECT_FALSE(client_->proof(device, game.score, week_, text).succeeded()) << "not the entry's best any more";
}

}  // namespace
