// Verified weekly scores end to end: a game played through the real scene to the result screen
// is submitted there, the game posts its proof, the reference server replays it and marks the
// entry, and the leaderboard screen shows the mark; proofs that do not belong to the entry are
// refused; a verified-only server lists proved scores alone (each on SQLite and on Redis);
// servers that do not take the proof change nothing in the game.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "data/DataFileParsers.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/ui/WidgetText.h"
#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "leaderboard/LeaderBoardSession.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "screens/LayerWinEngine.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"
#include "tests/lbscreens/ServedBoardTest.h"

namespace {

std::shared_ptr<const ShapeCatalogue> shippedCatalogue() {
    std::ifstream file(SL_SHIPPED_CATALOGUE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<ShapeCatalogue> catalogue = gamedata::parseShapeCatalogue(text.str());
    return catalogue ? std::make_shared<const ShapeCatalogue>(std::move(*catalogue)) : nullptr;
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

std::string textOf(engine::Node* row, const char* child) {
    engine::Node* node = row ? row->getChildByName(child) : nullptr;
    return engine::nodeText(node).value_or("<missing>");
}

bool markShown(engine::Node* row) {
    engine::Node* mark = row ? row->getChildByName("Sprite_verified") : nullptr;
    return mark && mark->isVisible();
}

LayerWinEngine* runningResult() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!scene) return nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->children()) {
        if (auto* result = dynamic_cast<LayerWinEngine*>(child.get())) return result;
    }
    return nullptr;
}

enum class Backend { Sqlite, Redis };

class VerifiedScores : public ServedBoardTest<::testing::TestWithParam<Backend>> {
protected:
    static void SetUpTestSuite() { redis_ = lbtest::RedisProcess::start(whyNoRedis_); }
    static void TearDownTestSuite() { redis_.reset(); }

    void SetUp() override {
        if (GetParam() == Backend::Redis) {
            if (!redis_) GTEST_SKIP() << "Redis backend not tested: " << whyNoRedis_;
            ASSERT_TRUE(redis_->flushAll());
        }
        catalogue_ = shippedCatalogue();
        ASSERT_TRUE(catalogue_) << "the shipped catalogue did not parse";
        serve(openStore(), {.catalogue = catalogue_});
        uiData::teachIndex = 3;
    }

    // The board's store: one SQLite file, or the suite's Redis.
    std::unique_ptr<lbserver::LeaderboardStore> openStore() const {
        if (GetParam() == Backend::Redis) return lbserver::RedisStore::open({.port = redis_->port()});
        return lbserver::SqliteStore::open({.path = (dir_.path() / "board.sqlite3").string(), .readerCount = 2});
    }

    static inline std::unique_ptr<lbtest::RedisProcess> redis_;
    static inline std::string whyNoRedis_;
    std::shared_ptr<const ShapeCatalogue> catalogue_;
};

TEST_P(VerifiedScores, AGamePlayedToTheResultScreenIsVerifiedShownWithItsMarkAndForgeriesAreNot) {
    ASSERT_TRUE(client_->submit("other-high", 90000, week_, "High", "FR").succeeded());
    ASSERT_TRUE(client_->submit("other-low", 1, week_, "Low", "JP").succeeded());
    uiData::PlayerName = "Verity";
    uiData::PlayerCountry = "DE";
    autoplay::AutoPlayer player(lb_->stage().host(), {.dragFrames = 2});
    const autoplay::GameReport game = player.playGame(4242);
    ASSERT_TRUE(game.reachedResult);
    ASSERT_TRUE(game.proof);
    // The result screen submits the game's score; once confirmed, the game sends its proof.
    ASSERT_TRUE(lb_->stepUntilIdle());
    EXPECT_EQ(LayerWinEngine::commitWinScore, game.score);
    EXPECT_TRUE(LayerWinEngine::commitWinSucces);
    EXPECT_FALSE(LeaderBoardSession::heldProofScore()) << "the server's answer settles the proof";
    const std::string device = lb_->sdk().deviceId;
    const std::string nick = uiData::PlayerName;
    std::optional<lbtest::Ranking> board = client_->ranking(device, week_);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->best, game.score);
    ASSERT_TRUE(rowOf(*board, game.score, nick));
    EXPECT_TRUE(rowOf(*board, game.score, nick)->verified) << "the game's own proof marked the entry";
    EXPECT_FALSE(rowOf(*board, 90000, "High")->verified);

    // The result screen's leaderboard button: the dialog downloads and marks the proved row alone.
    lb_->stage().stepSeconds(3);
    LayerWinEngine* result = runningResult();
    ASSERT_NE(result, nullptr);
    lb_->stage().host().tap({200, 190});
    auto* dialog = dynamic_cast<LayerTopLine*>(result->getChildByTag(LayerBase::kLeaderboardTag));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(lb_->stepUntilIdle());
    lb_->stage().stepSeconds(0.5f);
    ASSERT_EQ(dialog->rows().size(), 31u);
    EXPECT_EQ(textOf(dialog->rows()[0].get(), "Text_Name"), "High");
    EXPECT_FALSE(markShown(dialog->rows()[0].get()));
    EXPECT_EQ(textOf(dialog->rows()[1].get(), "Text_Name"), nick);
    EXPECT_EQ(textOf(dialog->rows()[1].get(), "AtlasLabel_score"), std::to_string(game.score));
    EXPECT_TRUE(markShown(dialog->rows()[1].get()));
    EXPECT_EQ(textOf(dialog->rows()[2].get(), "Text_Name"), "Low");
    EXPECT_FALSE(markShown(dialog->rows()[2].get()));
    for (size_t i = 3; i < dialog->rows().size(); ++i) EXPECT_FALSE(markShown(dialog->rows()[i].get())) << i;
    lb_->screenshot("leaderboard_verified_mark.png");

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
    ASSERT_TRUE(rowOf(*board, game.score, "Thief"));
    EXPECT_FALSE(rowOf(*board, game.score, "Thief")->verified);
    EXPECT_TRUE(rowOf(*board, game.score, nick)->verified) << "refused proofs leave the mark alone";

    // A verified-only server over the same board (one server per database file at a time)
    // lists the proved score alone, ranked first although unproved higher scores stand above it.
    client_.reset();
    server_.reset();
    auto strict = lbtest::InProcessServer::start(openStore(), {.catalogue = catalogue_, .verifiedOnly = true});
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
    server_ = lbtest::InProcessServer::start(openStore(), {.catalogue = catalogue_});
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

INSTANTIATE_TEST_SUITE_P(Backends, VerifiedScores, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return backend.param == Backend::Redis ? std::string("Redis") : std::string("Sqlite");
                         });

// A server that takes every score and answers proofs as it is told, recording what arrives.
class ProofAnsweringServer {
public:
    explicit ProofAnsweringServer(std::vector<int> proofStatuses) : statuses_(std::move(proofStatuses)) {
        // One request per connection: the game's pooled connection must not hold stop() up.
        server_.set_keep_alive_max_count(1);
        server_.Post("/api/index/setRaktype", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":1})", "application/json");
        });
        server_.Get("/api/index/getUserRakInfo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":1,"data":[{"r":0,"s":-1,"i":"{}"}]})", "application/json");
        });
        server_.Post("/api/index/setRakProof", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(req.body);
            queries_.push_back(req.get_param_value("score"));
            contentTypes_.push_back(req.get_header_value("Content-Type"));
            const int status = statuses_.at(std::min(bodies_.size(), statuses_.size()) - 1);
            res.status = status;
            res.set_content(status == 200 ? R"({"status":1})" : R"({"status":0,"msg":"no"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ProofAnsweringServer() {
        server_.stop();
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> scores() const {
        std::lock_guard lock(mutex_);
        return queries_;
    }
    std::vector<std::string> contentTypes() const {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

private:
    std::vector<int> statuses_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::vector<std::string> queries_;
    std::vector<std::string> contentTypes_;
};

rules::GameProof sampleProof() {
    return rules::GameProof{.seed = 0xC0FFEEu,
                            .catalogueId = 42,
                            .deals = {{.score = 0, .easy = true}},
                            .drops = {{.slot = 0, .anchor = {3, 4}}, {.slot = 2, .anchor = {0, 0}}}};
}

TEST(ProofDelivery, TheServersAnswerSettlesTheProofUnlessNoneCame) {
    struct Case {
        const char* what;
        std::vector<int> statuses;  // the proof endpoint's answers, in turn
        int sentAtResult;           // proofs sent by the time the result screen is idle
        int sentAfterOpening;       // and after the leaderboard opened once
    };
    const Case cases[] = {
        {"verified: sent once", {200}, 1, 1},
        {"an older server without the endpoint: sent once, no notice", {404}, 1, 1},
        {"refused: sent once", {400}, 1, 1},
        {"a server error: sent again when the leaderboard opens", {503, 200}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProofAnsweringServer server(c.statuses);
        LbStage lb(server.baseUrl());
        uiData::highScore = 300;
        uiData::curScore = 700;
        engine::Director::shared().replaceScene(LayerWinEngine::createScene(true, sampleProof()));
        ASSERT_TRUE(lb.stepUntilIdle());
        EXPECT_TRUE(LayerWinEngine::commitWinSucces) << "the proof's fate never touches the submission";
        EXPECT_EQ(static_cast<int>(server.bodies().size()), c.sentAtResult);
        lb.stage().stepSeconds(3);
        LayerWinEngine* result = runningResult();
        ASSERT_NE(result, nullptr);
        lb.stage().host().tap({200, 190});
        ASSERT_NE(result->getChildByTag(LayerBase::kLeaderboardTag), nullptr);
        ASSERT_TRUE(lb.stepUntilIdle());
        lb.stage().host().step(2);
        EXPECT_EQ(static_cast<int>(server.bodies().size()), c.sentAfterOpening);
        EXPECT_FALSE(LeaderBoardSession::heldProofScore());
        EXPECT_TRUE(LayerTopLine::pendingFailureNotices.empty());
        // What went out: the proof of the submitted score, its seed keyed to this device.
        for (size_t i = 0; i < server.bodies().size(); ++i) {
            EXPECT_EQ(server.scores()[i], "700");
            EXPECT_EQ(server.contentTypes()[i], "text/plain");
            std::optional<rules::GameProof> sent = rules::GameProof::fromText(server.bodies()[i]);
            ASSERT_TRUE(sent);
            sent->seed ^= rules::playerSeedKey(lb.sdk().deviceId);
            EXPECT_EQ(*sent, sampleProof());
        }
    }
}

TEST(ProofDelivery, OnlyTheGameThatScoredTheBestSendsOne) {
    ProofAnsweringServer server({200});
    LbStage lb(server.baseUrl());
    // The submission carries the best of 900 from an earlier game: this game's 700 proves nothing.
    uiData::highScore = 900;
    uiData::curScore = 700;
    engine::Director::shared().replaceScene(LayerWinEngine::createScene(false, sampleProof()));
    ASSERT_TRUE(lb.stepUntilIdle());
    EXPECT_TRUE(LayerWinEngine::commitWinSucces);
    EXPECT_TRUE(server.bodies().empty());
    EXPECT_FALSE(LeaderBoardSession::heldProofScore());
}

}  // namespace
