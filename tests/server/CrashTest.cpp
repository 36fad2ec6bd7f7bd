// The server process stopped in the middle of a burst of submissions, by SIGKILL or SIGTERM,
// keeps every submission it acknowledged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/WeekKey.h"

namespace lbtest {
namespace {

using lbserver::Backend;

struct CrashCase {
    Backend backend;
    int signal;
};

// The suite shares one Redis process, while each test has its own directory and options. Both
// server starts within a test use those same options, so the second server opens what the first
// one stored.
class ServerStop : public ::testing::TestWithParam<CrashCase> {
protected:
    // A failed start is no test failure: redis_ stays null and the reason is kept for the skip
    // message.
    static void SetUpTestSuite() { redis_ = RedisProcess::start(whyNoRedis_); }
    static void TearDownTestSuite() { redis_.reset(); }

    void SetUp() override {
        // Only the Redis cases are skipped without Redis; the SQLite cases still run. A skip in
        // SetUp also keeps the test body from running.
        if (GetParam().backend == Backend::Redis && !redis_)
            GTEST_SKIP() << "Redis backend not tested: " << whyNoRedis_;
        // The cases use the same uids and scores, so records left by an earlier case could hide a
        // loss in this one.
        if (redis_) {
            ASSERT_TRUE(redis_->flushAll());
        }
        options_.backend = GetParam().backend;
        options_.databasePath = dir_.path() / "leaderboard.sqlite3";
        options_.redisPort = redis_ ? redis_->port() : 0;
        options_.portFile = dir_.path() / "port";
    }

    // ASSERT macros need a void function, so a failed start is only recorded here and the null
    // pointer returned; callers must check it.
    std::unique_ptr<ServerProcess> startServer() {
        std::string why;
        auto process = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options_, why);
        EXPECT_TRUE(process) << why;
        return process;
    }

    static inline std::unique_ptr<RedisProcess> redis_;
    static inline std::string whyNoRedis_;
    TempDir dir_;
    ServerProcess::Options options_;
};

TEST_P(ServerStop, KeepsEverySubmissionItAcknowledged) {
    constexpr int kThreads = 8;
    // Up to 8 * 4000 = 32000 submissions are on offer against the 400 waited for, so the senders
    // should still be busy when the signal arrives.
    constexpr int kMaxPerThread = 4000;
    constexpr int kAcknowledgedBeforeStop = 400;
    // The week is fixed once, so submissions and later reads name the same week even if a new one
    // begins during the test.
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));

    std::unique_ptr<ServerProcess> server = startServer();
    ASSERT_TRUE(server);
    struct Acknowledged {
        std::string uid;
        long long score;
    };
    // Each thread appends only to its own list, so the lists need no lock; they are read after the
    // joins. The shared counter is atomic because the main thread polls it.
    std::vector<std::vector<Acknowledged>> acknowledged(kThreads);
    std::atomic<int> acknowledgedCount{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t, port = server->port()] {
            GameClient client(port);
            for (int i = 0; i < kMaxPerThread; ++i) {
                const std::string uid = "crash-" + std::to_string(t) + "-" + std::to_string(i);
                const long long score = 1000 + i;
                const Reply reply = client.submit(uid, score, week, "C" + std::to_string(i));
                // A submission without an answer may or may not have been stored, so it is not
                // recorded and cannot count as lost.
                if (reply.http == 0) break;  // the server is gone
                if (reply.succeeded()) {
                    acknowledged[t].push_back({uid, score});
                    ++acknowledgedCount;
                }
            }
        });
    }
    // A sanitizer-slowed server needs longer for the same acknowledgements.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20) * SL_TEST_TIME_SCALE;
    while (acknowledgedCount < kAcknowledgedBeforeStop && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The signal goes out before the joins, so it hits the server during the burst. The senders
    // then end by themselves, since their next transfer fails.
    const int status = server->signalAndWait(GetParam().signal);
    for (std::thread& sender : senders) sender.join();
    if (GetParam().signal == SIGTERM) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a graceful stop exits with 0";
    }
    // Too few acknowledgements before the deadline fail the test, because an empty or tiny sample
    // would show nothing about losses.
    ASSERT_GE(acknowledgedCount.load(), kAcknowledgedBeforeStop);

    server = startServer();
    ASSERT_TRUE(server);
    GameClient reader(server->port());
    int lost = 0;
    for (const auto& perThread : acknowledged) {
        for (const Acknowledged& a : perThread) {
            const std::optional<Ranking> board = reader.ranking(a.uid, week, 0, 0);
            // Each uid was submitted once, so its best must be exactly the score sent. No reply,
            // an unreadable one and a different score all count as lost.
            if (!board || board->best != a.score) ++lost;
        }
    }
    EXPECT_EQ(lost, 0) << "of " << acknowledgedCount.load() << " acknowledged submissions";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerStop,
                         ::testing::Values(CrashCase{Backend::Sqlite, SIGKILL},
                                           CrashCase{Backend::Sqlite, SIGTERM},
                                           CrashCase{Backend::Redis, SIGKILL},
                                           CrashCase{Backend::Redis, SIGTERM}),
                         [](const ::testing::TestParamInfo<CrashCase>& c) {
                             // The names must be unique and valid in a test name; the first case
                             // becomes SqliteKilled and the last RedisTerminated.
                             return std::string(c.param.backend == Backend::Redis ? "Redis" : "Sqlite") +
                                    (c.param.signal == SIGKILL ? "Killed" : "Terminated");
                         });

}  // namespace
}  // namespace lbtest
