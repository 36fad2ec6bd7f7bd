// Equal scores rank by who reached them first for the whole life of a board: also after millions
// of submissions, where a board-wide tie counter would have run out of room long before.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fixtures/server/ServerHarness.h"
#include "server/RedisStore.h"
#include "server/WeekKey.h"

namespace lbtest {
namespace {

TEST(RedisTieOrder, HoldsAfterThreeMillionSubmissions) {
    std::string why;
    auto redis = RedisProcess::start(why);
    if (!redis) GTEST_SKIP() << why;
    constexpr int kThreads = 16;
    constexpr int kPlayers = 300'000;
    constexpr int kRounds = 10;  // every round improves every player's score: 3,000,000 improvements
    auto store = lbserver::RedisStore::open({"127.0.0.1", redis->port(), kThreads});
    ASSERT_TRUE(store);
    const lbserver::BoardKey board{"1001", "weeklist",
                                   lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)))};
    std::atomic<int> failed{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (int player = t; player < kPlayers; player += kThreads) {
                    if (!store->submitScore(board, "p" + std::to_string(player), round * 1000 + player % 1000,
                                            {"P", "US"})) {
                        ++failed;
                    }
                }
            }
        });
    }
    for (std::thread& sender : senders) sender.join();
    ASSERT_EQ(failed.load(), 0);

    // Two players meet at a score above everyone, then a third and the first at a crowded one.
    struct Step {
        const char* uid;
        int score;
    };
    for (const Step& step : {Step{"tie-a", 50'000}, Step{"tie-b", 50'000}, Step{"tie-c", 9'500}}) {
        ASSERT_TRUE(store->submitScore(board, step.uid, step.score, {step.uid, "US"}));
    }
    const auto top = store->ranking(board, "tie-b", 0, 2);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->rows.size(), 2u);
    EXPECT_EQ(top->rows[0].uid, "tie-a");
    EXPECT_EQ(top->rows[1].uid, "tie-b");
    EXPECT_EQ(top->own.rank, 2);
    // 9,500 was reached in the last round by the players whose number ends in 500, all before
    // tie-c; ahead of them stand tie-a, tie-b and the last round's 9,501 ... 9,999.
    const auto crowded = store->ranking(board, "tie-c", 0, 0);
    ASSERT_TRUE(crowded);
    constexpr int kPerScore = kPlayers / 1000;
    EXPECT_EQ(crowded->own.rank, 2 + 499 * kPerScore + kPerScore + 1);
}

}  // namespace
}  // namespace lbtest
