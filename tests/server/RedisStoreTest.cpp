// The Redis store's own ways with Redis: submissions name their script by its digest (its text
// travels once per Redis that lacks it, also after Redis forgot its scripts); a download's
// verified marks read in one command or per row give the same rows; a window read again shows
// what changed in it since, although the store guesses its rows from the last read.

#include <gtest/gtest.h>
#include <hiredis.h>

#include "fixtures/server/ServerHarness.h"
#include "server/RedisStore.h"

namespace lbtest {
namespace {

// The number after "calls=" in INFO commandstats for `command`; 0 when it never ran.
long long callsOf(redisContext* redis, const std::string& command) {
    // A missing or unexpected reply becomes an empty text and so counts as 0 calls. The search
    // includes ":calls=", which keeps "eval" from matching the "evalsha" entry. The 15 skipped
    // characters are the 8 of "cmdstat_" and the 7 of ":calls=", with the command's own length
    // added.
    auto* reply = static_cast<redisReply*>(redisCommand(redis, "INFO commandstats"));
    const std::string text =
        reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len) : std::string();
    if (reply) freeReplyObject(reply);
    const size_t at = text.find("cmdstat_" + command + ":calls=");
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + command.size() + 15);
}

// Counts EVAL calls, the ones that carry the script text. Five submissions need one. After the
// flush, the submit script has to travel again and the marking script for the first time, which
// makes three.
TEST(RedisScripts, ScriptTextIsSentOnlyWhenRedisLacksIt) {
    std::string why;
    auto redis = RedisProcess::start(why);
    if (!redis) GTEST_SKIP() << why;
    auto store = lbserver::RedisStore::open({.port = redis->port(), .connectionCount = 1});
    ASSERT_TRUE(store);
    const lbserver::BoardKey board{"1001", "weeklist", "202611"};
    timeval timeout{2, 0};
    // A connection separate from the store's single one, used for reading statistics and flushing
    // scripts.
    std::unique_ptr<redisContext, void (*)(redisContext*)> admin(redisConnectWithTimeout("127.0.0.1", redis->port(), timeout),
                                                                 redisFree);
    ASSERT_TRUE(admin && !admin->err);

    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store->submitScore(board, "dev-" + std::to_string(i), 100 + i, {"N", "US"}));
    EXPECT_EQ(callsOf(admin.get(), "eval"), 1);
    // Makes Redis forget its scripts while the store stays open, so the next submission names a
    // digest that Redis no longer knows.
    freeReplyObject(redisCommand(admin.get(), "SCRIPT FLUSH"));
    for (int i = 5; i < 10; ++i) ASSERT_TRUE(store->submitScore(board, "dev-" + std::to_string(i), 100 + i, {"N", "US"}));
    ASSERT_TRUE(store->markVerified(board, "dev-9", 109).value_or(false));
    EXPECT_EQ(callsOf(admin.get(), "eval"), 3) << "once for each script Redis lacked";

    const auto page = store->ranking(board, "dev-0", 0, 10);
    ASSERT_TRUE(page);
    // All ten rows must be there, including the submission that met the missing script. Scores
    // rise with the number, so dev-9 leads with 109 and dev-0 is tenth with 100.
    ASSERT_EQ(page->rows.size(), 10u) << "a submission was lost";
    EXPECT_EQ(page->rows.front().uid, "dev-9");
    EXPECT_TRUE(page->rows.front().verified);
    EXPECT_EQ(page->own.rank, 10);
}

TEST(RedisMarks, OneCommandAndPerRowReadsGiveTheSameMarks) {
    std::string why;
    auto redis = RedisProcess::start(why);
    if (!redis) GTEST_SKIP() << why;
    const lbserver::BoardKey board{"1001", "weeklist", "202611"};
    {
        // This store only writes the data and is closed at the end of the block; the reads below
        // each open a new one.
        auto store = lbserver::RedisStore::open({.port = redis->port()});
        ASSERT_TRUE(store);
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(store->submitScore(board, "dev-" + std::to_string(i), 100 + i, {"N" + std::to_string(i), "US"}));
            // Marks players 0, 3, 6 and 9.
            if (i % 3 == 0) {
                ASSERT_TRUE(store->markVerified(board, "dev-" + std::to_string(i), 100 + i).value_or(false));
            }
        }
    }
    for (const bool inOne : {true, false}) {
        SCOPED_TRACE(inOne ? "one ZMSCORE" : "a ZSCORE per row");
        auto store = lbserver::RedisStore::open({.port = redis->port(), .marksInOneCommand = inOne});
        ASSERT_TRUE(store);
        // Twelve players with rising scores put dev-4 at position 7, hence rank 8. The window
        // includes marked and unmarked players, so marks assigned to the wrong row would show.
        const auto page = store->ranking(board, "dev-4", 2, 9);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->own.rank, 8);
        ASSERT_EQ(page->rows.size(), 7u);
        for (size_t r = 0; r < page->rows.size(); ++r) {
            const int player = 9 - static_cast<int>(r);  // positions 2..8 hold dev-9 .. dev-3
            EXPECT_EQ(page->rows[r].uid, "dev-" + std::to_string(player));
            EXPECT_EQ(page->rows[r].profile.nick, "N" + std::to_string(player));
            EXPECT_EQ(page->rows[r].verified, player % 3 == 0) << page->rows[r].uid;
        }
        // A window past the end of the board still succeeds and still carries the own rank.
        const auto empty = store->ranking(board, "dev-4", 20, 30);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->rows.empty());
        EXPECT_EQ(empty->own.rank, 8);
    }
}

TEST(RedisWindows, AWindowReadAgainShowsWhatChangedInItSince) {
    std::string why;
    auto redis = RedisProcess::start(why);
    if (!redis) GTEST_SKIP() << why;
    for (const bool inOne : {true, false}) {
        SCOPED_TRACE(inOne ? "one ZMSCORE" : "a ZSCORE per row");
        // The Redis process serves both passes, so the newcomer, the new name and the mark of the
        // first pass have to go before the second.
        ASSERT_TRUE(redis->flushAll());
        auto store = lbserver::RedisStore::open({.port = redis->port(), .marksInOneCommand = inOne});
        ASSERT_TRUE(store);
        const lbserver::BoardKey board{"1001", "weeklist", "202611"};
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(store->submitScore(board, "dev-" + std::to_string(i), 100 + i, {"Old" + std::to_string(i), "US"}));
        }
        // This first read gives the store the rows it will guess from next time, so the later read
        // has to go through the same store object.
        const auto before = store->ranking(board, "dev-0", 0, 5);  // dev-19 … dev-15
        ASSERT_TRUE(before);
        ASSERT_EQ(before->rows.size(), 5u);

        // A newcomer on top pushes dev-15 out; dev-17 is renamed, dev-16 proves its score.
        ASSERT_TRUE(store->submitScore(board, "dev-new", 500, {"Newcomer", "FR"}));
        ASSERT_TRUE(store->saveNick("1001", "dev-17", "Renamed"));
        // 116 is the score dev-16 submitted, 100 + 16.
        ASSERT_TRUE(store->markVerified(board, "dev-16", 116).value_or(false));
        const auto after = store->ranking(board, "dev-0", 0, 5);
        ASSERT_TRUE(after);
        struct Row {
            const char* uid;
            const char* nick;
            bool verified;
        };
        // Covers each kind of change: a new row on top, the old rows moved down by one, a changed
        // name and a new mark. dev-19 and dev-18 must come through with their old details in their
        // new positions.
        const Row expected[] = {{"dev-new", "Newcomer", false},
                                {"dev-19", "Old19", false},
                                {"dev-18", "Old18", false},
                                {"dev-17", "Renamed", false},
                                {"dev-16", "Old16", true}};
        ASSERT_EQ(after->rows.size(), std::size(expected));
        for (size_t r = 0; r < std::size(expected); ++r) {
            EXPECT_EQ(after->rows[r].uid, expected[r].uid);
            EXPECT_EQ(after->rows[r].profile.nick, expected[r].nick) << expected[r].uid;
            EXPECT_EQ(after->rows[r].verified, expected[r].verified) << expected[r].uid;
        }
        EXPECT_EQ(after->rows.front().profile.other, "FR");
        // dev-0 was last of 20, and the newcomer pushes it to 21.
        EXPECT_EQ(after->own.rank, 21);
    }
}

}  // namespace
}  // namespace lbtest
