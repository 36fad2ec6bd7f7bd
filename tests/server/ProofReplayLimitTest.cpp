// Proof replays beyond the allowed number at once are turned away with the busy reply and a
// Retry-After, and the slots come back whatever the replays concluded.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace lbtest {
namespace {

using namespace std::chrono_literals;

// Replays that wait until the test lets them finish, so it can hold them in flight.
class HeldReplays {
public:
    rules::ProofReport replay() {
        std::unique_lock lock(mutex_);
        ++running_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        --running_;
        return rules::ProofReport{.verdict = rules::ProofVerdict::ScoreMismatch};
    }
    bool waitForRunning(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return running_ == count; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    bool released_ = false;
};

TEST(ProofReplayLimit, ReplaysBeyondTheLimitGetTheBusyReplyAndSlotsComeBack) {
    constexpr int kSlots = 2;
    HeldReplays held;
    TempDir dir;
    lbserver::ServiceOptions options;
    options.catalogue = std::make_shared<const ShapeCatalogue>();
    options.proofReplays = kSlots;
    options.replay = [&held](const ShapeCatalogue&, const rules::GameProof&, std::int32_t, const rules::EasyLimits&) {
        return held.replay();
    };
    auto server = InProcessServer::start(lbserver::SqliteStore::open({(dir.path() / "lb.sqlite3").string()}),
                                         std::move(options), "", 8);
    ASSERT_TRUE(server);
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    const std::string proofText =
        rules::GameProof{.seed = 1, .catalogueId = 2, .deals = {{.score = 0, .easy = true}}, .drops = {}}.toText();
    auto sendProof = [&](const std::string& uid) {
        return GameClient(server->port()).proof(uid, 10, week, proofText);
    };

    std::vector<std::future<Reply>> inFlight;
    for (int i = 0; i < kSlots; ++i) {
        inFlight.push_back(std::async(std::launch::async, sendProof, "dev-held-" + std::to_string(i)));
    }
    ASSERT_TRUE(held.waitForRunning(kSlots));

    // One more while every slot is taken: refused at once, in the overload reply, with a retry hint.
    httplib::Client raw("127.0.0.1", server->port());
    const std::string target = "/api/index/setRakProof?appid=1001&uid=dev-extra&tag=weeklist&score=10&type=" +
                               percentEncode(jsonSentence({{"week", week}}));
    const httplib::Result busy = raw.Post(target.c_str(), proofText, "text/plain");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    EXPECT_EQ(busy->body, R"({"status":0,"msg":"server busy"})");
    EXPECT_EQ(busy->get_header_value("Retry-After"), "1");
    // Other requests are served meanwhile.
    EXPECT_TRUE(GameClient(server->port()).registerUser("dev-other", "Other", "US").succeeded());

    held.release();
    for (std::future<Reply>& reply : inFlight) EXPECT_EQ(reply.get().http, 400) << "the held replays' verdicts";
    // Every slot was given back: as many proofs at once are replayed again.
    std::vector<std::future<Reply>> again;
    for (int i = 0; i < kSlots; ++i) {
        again.push_back(std::async(std::launch::async, sendProof, "dev-again-" + std::to_string(i)));
    }
    for (std::future<Reply>& reply : again) EXPECT_EQ(reply.get().http, 400);
}

}  // namespace
}  // namespace lbtest
