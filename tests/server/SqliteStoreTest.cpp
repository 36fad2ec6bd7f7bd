// What the SQLite store promises beyond one process's memory: reopening, schema versions, and
// ranks that stay right when boards are dropped from and reloaded into memory.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "fixtures/server/ServerHarness.h"
#include "server/SqliteStore.h"

namespace lbserver {
namespace {

const BoardKey kBoard{"1001", "weeklist", "202611"};
const BoardKey kOtherBoard{"1001", "weeklist", "202612"};

class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteStore> open(size_t rankedBoards = 8) {
        return SqliteStore::open(SqliteOptions{path_, 2, false, rankedBoards});
    }
    std::int64_t rankOf(SqliteStore& store, const BoardKey& board, const std::string& uid) {
        const std::optional<RankingPage> page = store.ranking(board, uid, 0, 0);
        EXPECT_TRUE(page);
        return page ? page->own.rank : -1;
    }
    lbtest::TempDir dir_;
    std::string path_ = (dir_.path() / "leaderboard.sqlite3").string();
};

TEST_F(SqliteStoreTest, TiesStayInReachedOrderAcrossReopening) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->submitScore(kBoard, "first", 100, {"F", "US"}));
    }
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->submitScore(kBoard, "second", 100, {"S", "US"}));
    EXPECT_EQ(rankOf(*store, kBoard, "first"), 1);
    EXPECT_EQ(rankOf(*store, kBoard, "second"), 2);
    const std::optional<RankingPage> page = store->ranking(kBoard, "second", 0, 33);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_EQ(page->rows[0].uid, "first");
    EXPECT_EQ(page->own.profile, (PlayerInfo{"S", "US"}));
}

TEST_F(SqliteStoreTest, RanksStayRightWhenBoardsLeaveMemory) {
    auto store = open(1);  // room for one board: every switch of board drops the other one
    ASSERT_TRUE(store);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(store->submitScore(kBoard, "p" + std::to_string(i), i * 10, {"P", "US"}));
        ASSERT_TRUE(store->submitScore(kOtherBoard, "p" + std::to_string(i), 100 - i * 10, {"P", "US"}));
    }
    struct Step {
        const BoardKey* board;
        const char* uid;
        int score;          // submitted when rank is 0
        std::int64_t rank;  // expected rank, or 0 for a submission
    };
    const Step steps[] = {
        {&kBoard, "p5", 0, 1},       {&kOtherBoard, "p5", 0, 5},
        {&kOtherBoard, "p5", 95, 0},  // improves on the board in memory
        {&kBoard, "p1", 0, 5},       {&kOtherBoard, "p5", 0, 1},
        {&kBoard, "p1", 60, 0},  // improves on a board not in memory
        {&kOtherBoard, "p1", 0, 2},  {&kBoard, "p1", 0, 1},
        {&kBoard, "p2", 60, 0},                               // ties p1, reached later
        {&kBoard, "p2", 0, 2},       {&kBoard, "p3", 70, 0},  // passes p1 and p2 while the board is in memory
        {&kBoard, "p1", 0, 2},       {&kBoard, "p2", 0, 3},
        {&kOtherBoard, "p2", 10, 0},  // lower than p2's best of 80
        {&kOtherBoard, "p2", 0, 3},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++index);
        if (step.rank == 0) {
            ASSERT_TRUE(store->submitScore(*step.board, step.uid, step.score, {"P", "US"}));
        } else {
            EXPECT_EQ(rankOf(*store, *step.board, step.uid), step.rank);
        }
    }
}

TEST_F(SqliteStoreTest, RefusesAFileOfANewerSchema) {
    ASSERT_TRUE(open());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(open()) << "a file written by a newer server must not be used";
}

TEST_F(SqliteStoreTest, RecordsTheSchemaVersionAndUsesWal) {
    ASSERT_TRUE(open());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    auto single = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(single("PRAGMA user_version"), "1");
    EXPECT_EQ(single("PRAGMA journal_mode"), "wal");
    EXPECT_NE(single("SELECT sql FROM sqlite_master WHERE name = 'scores_by_rank'"), "");
    sqlite3_close(db);
}

// The log's checkpoint sequence (a big-endian word at byte 12 of its header) counts its restarts.
std::uint32_t logRestarts(const std::string& logPath) {
    std::ifstream log(logPath, std::ios::binary);
    unsigned char header[16] = {};
    log.read(reinterpret_cast<char*>(header), sizeof header);
    return static_cast<std::uint32_t>(header[12]) << 24 | static_cast<std::uint32_t>(header[13]) << 16 |
           static_cast<std::uint32_t>(header[14]) << 8 | header[15];
}

// Under a steady stream of writes the log never falls idle long enough for a checkpoint to catch up
// by itself; the store still copies it back and starts it over, so it neither grows without end nor
// leaves the database file behind.
TEST_F(SqliteStoreTest, LogIsCopiedBackAndStartedOverUnderSteadyWrites) {
    constexpr size_t kRestartBytes = 1 << 20;
    auto store = SqliteStore::open(SqliteOptions{path_, 2, false, 8, kRestartBytes});
    ASSERT_TRUE(store);
    std::atomic<bool> writing{true};
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; writing; ++i) {
                const std::string uid = "steady-" + std::to_string(t) + "-" + std::to_string(i % 20000);
                if (!store->submitScore(kBoard, uid, i, {"Steady", "US"})) ++failed;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    const std::string wal = path_ + "-wal";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::uint32_t restartsBefore = logRestarts(wal);
    std::uintmax_t largest = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < end) {
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(wal, missing);
        if (!missing) largest = std::max(largest, size);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::uint32_t restartsAfter = logRestarts(wal);
    writing = false;
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_GT(restartsAfter, restartsBefore) << "the log never started over";
    EXPECT_LT(largest, 64u << 20) << "the log grew to " << largest << " bytes";
    EXPECT_GT(std::filesystem::file_size(path_), 256 * 1024u) << "nothing was copied back into the database";
}

}  // namespace
}  // namespace lbserver
