// What the server refuses at start, and what it leaves on disk: one process per database file, no
// read-only database, private files, and a Redis that wants a password.

#include <gtest/gtest.h>
#include <hiredis.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <sstream>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/RedisStore.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace lbtest {
namespace {

using lbserver::BoardKey;

// Root writes files whatever their mode, but not immutable ones.
void setWritable(const std::filesystem::path& path, bool writable) {
    // The immutable flag stops root too. A failed ASSERT returns only from this helper, not from
    // the test that called it.
    if (geteuid() == 0) {
        const std::string command = std::string("chattr ") + (writable ? "-i '" : "+i '") + path.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    using P = std::filesystem::perms;
    // Touches the owner's write bit alone and leaves the other bits as they were.
    std::filesystem::permissions(path, P::owner_write,
                                 writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
}

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed text
// search in the caller.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ServerStart : public ::testing::Test {
protected:
    // Every call names the same database but a port file and log of its own, so processes compete
    // for the database without overwriting each other's reports.
    ServerProcess::Options options(const std::string& name) {
        ServerProcess::Options o;
        o.databasePath = dir_.path() / "lb.sqlite3";
        o.portFile = logs_.path() / (name + ".port");
        o.errorLog = logs_.path() / (name + ".log");
        return o;
    }
    TempDir dir_;   // the database's folder
    TempDir logs_;  // what the processes say, also when the database's folder cannot be written
};

TEST_F(ServerStart, ASecondProcessOnTheSameDatabaseIsRefused) {
    std::string why;
    auto first = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options("first"), why);
    ASSERT_TRUE(first) << why;
    // `first` is still running here. The refused child exits, which start notices and answers with
    // null; `why` then says only that it exited, so the cause is looked up in its log.
    auto second = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options("second"), why);
    EXPECT_FALSE(second) << "two processes serve one database";
    EXPECT_NE(fileText(logs_.path() / "second.log").find("another server process"), std::string::npos)
        << fileText(logs_.path() / "second.log");
    GameClient client(first->port());
    EXPECT_TRUE(client.registerUser("dev-first", "First", "US").succeeded()) << "the first one serves on";

    // reset sends SIGTERM and waits for the exit, so the first process is gone before the third
    // one starts.
    first.reset();
    auto after = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options("after"), why);
    EXPECT_TRUE(after) << "the lock outlived its process: " << why;
}

TEST_F(ServerStart, ReadOnlyDatabaseIsRefused) {
    const std::string path = (dir_.path() / "lb.sqlite3").string();
    // Creates a valid database and closes it again within this statement, so that the server's
    // refusal below is about permissions and not about a missing file.
    ASSERT_TRUE(lbserver::SqliteStore::open({path}));
    // The first round locks the database file, the second its folder, where the server has to
    // create further files such as lb.sqlite3.lock.
    for (const std::filesystem::path& target : {std::filesystem::path(path), dir_.path()}) {
        SCOPED_TRACE(target);
        setWritable(target, false);
        std::string why;
        // The command, so that it is seen to exit instead of answering 503 to every write.
        auto server = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options("ro"), why);
        // Write access is restored before the checks, because the next round needs it and TempDir
        // cannot empty a folder that is still locked.
        setWritable(target, true);
        EXPECT_FALSE(server) << "the server started on an unwritable database";
        const std::string log = fileText(logs_.path() / "ro.log");
        EXPECT_TRUE(log.find("read-only") != std::string::npos || log.find("cannot") != std::string::npos) << log;
    }
}

TEST_F(ServerStart, CreatesItsFilesForItsOwnerOnly) {
    auto o = options("files");
    o.extraArguments = {"--access-log", (dir_.path() / "access.log").string()};
    std::string why;
    auto server = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, o, why);
    ASSERT_TRUE(server) << why;
    GameClient client(server->port());
    // A write makes sure the database is in use. SQLite normally removes the -wal and -shm files
    // when the last connection closes, so the server must keep running until the loop below has
    // looked at them.
    ASSERT_TRUE(client.submit("dev-files", 10, lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr))))
                    .succeeded());
    for (const char* name : {"lb.sqlite3", "lb.sqlite3-wal", "lb.sqlite3-shm", "lb.sqlite3.lock", "access.log"}) {
        SCOPED_TRACE(name);
        struct stat info {};
        ASSERT_EQ(stat((dir_.path() / name).c_str(), &info), 0);
        // The mask 077 keeps the bits for group and others: 0600 gives 0 and passes, while 0644
        // gives 044 and fails. The message prints the mode in octal.
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << (info.st_mode & 0777);
    }
}

// One password-protected Redis serves the whole suite, as starting it is slow compared with a
// test. The tests therefore share its data and use different user ids.
class RedisAuth : public ::testing::Test {
protected:
    static void SetUpTestSuite() { redis_ = RedisProcess::start(whyNoRedis_, kPassword); }
    static void TearDownTestSuite() { redis_.reset(); }
    // Skipping in SetUp keeps the test body from running, so the tests may use redis_ without
    // checking it.
    void SetUp() override {
        if (!redis_) GTEST_SKIP() << whyNoRedis_;
    }
    static constexpr const char* kPassword = "a-redis-password-for-tests";
    static inline std::unique_ptr<RedisProcess> redis_;
    static inline std::string whyNoRedis_;
};

TEST_F(RedisAuth, ConnectsOnlyWithThePassword) {
    const BoardKey board{"1001", "weeklist", lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)))};
    for (const char* password : {"", "wrong-password"}) {
        SCOPED_TRACE(password);
        // The refusal must come from open itself, not from the first command sent later.
        EXPECT_FALSE(lbserver::RedisStore::open({"127.0.0.1", redis_->port(), 2, 2000, password}));
    }
    auto store = lbserver::RedisStore::open({"127.0.0.1", redis_->port(), 2, 2000, kPassword});
    ASSERT_TRUE(store);
    // Writing a score and reading it back shows that the connections are authenticated for real
    // commands, not merely opened.
    ASSERT_TRUE(store->submitScore(board, "dev-auth", 42, {"Auth", "US"}));
    const auto page = store->ranking(board, "dev-auth", 0, 33);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->own.best, 42);
}

// A board lives while submissions for its week are taken (its week and the one after), and a day
// more; its key then expires.
TEST_F(RedisAuth, BoardsExpireAfterTheWeekThatFollowsThem) {
    auto store = lbserver::RedisStore::open({"127.0.0.1", redis_->port(), 1, 2000, kPassword});
    ASSERT_TRUE(store);
    const lbserver::Week week = lbserver::weekAt(std::time(nullptr));
    const BoardKey board{"1001", "weeklist", lbserver::weekKeyText(week)};
    ASSERT_TRUE(store->submitScore(board, "dev-expiry", 5, {"E", "US"}));
    timeval timeout{2, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", redis_->port(), timeout);
    ASSERT_TRUE(context && !context->err);
    // This second connection looks at the keys without going through the store, so it has to
    // authenticate itself.
    freeReplyObject(redisCommand(context, "AUTH %s", kPassword));
    // Counting the board's week from day 0, the following week ends on day 14, where the week
    // after next starts. One day more, 86400 seconds, puts the expiry at day 15.
    const std::time_t expected = lbserver::weekStart(lbserver::nextWeek(lbserver::nextWeek(week))) + 24 * 3600;
    for (const std::string& key : {"sl:{1001}:board:weeklist:" + board.week, "sl:{1001}:ties:weeklist:" + board.week}) {
        SCOPED_TRACE(key);
        // EXPIRETIME returns an absolute Unix time in seconds, so the comparison is exact however
        // long the test took. A key without expiry gives -1 and a missing key -2, also integers,
        // so they pass the type check and fail on the value.
        auto* reply = static_cast<redisReply*>(redisCommand(context, "EXPIRETIME %s", key.c_str()));
        ASSERT_TRUE(reply && reply->type == REDIS_REPLY_INTEGER);
        EXPECT_EQ(reply->integer, expected);
        freeReplyObject(reply);
    }
    redisFree(context);
}

}  // namespace
}  // namespace lbtest
