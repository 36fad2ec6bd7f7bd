// The server command on a SQLite file whose disk fills up: writes are refused with a failure reply
// (never acknowledged and lost), reads go on, writes are taken again once there is room, without a
// restart, and everything acknowledged is still there after one. The disk is a small tmpfs in a
// mount namespace of this test's own process (ctest runs each test in a process of its own).

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/WeekKey.h"

namespace lbtest {
namespace {

// A tmpfs of four megabytes, unmounted again with the object.
class SmallDisk {
public:
    explicit SmallDisk(std::filesystem::path where) : where_(std::move(where)) {}
    ~SmallDisk() {
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    bool mount(std::string& why);
    bool grow() { return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT, "size=64m,mode=0700") == 0; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

bool SmallDisk::mount(std::string& why) {
    if (unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = "no mount namespace here (needs CAP_SYS_ADMIN)";
        return false;
    }
    if (::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=4m,mode=0700") != 0) {
        why = "cannot mount a tmpfs";
        return false;
    }
    mounted_ = true;
    return true;
}

TEST(DiskFull, WritesAreRefusedUntilThereIsRoomAndNoAcknowledgedOneIsLost) {
    TempDir dir;
    TempDir logs;
    const std::filesystem::path disk = dir.path() / "disk";
    std::filesystem::create_directory(disk);
    SmallDisk small(disk);
    std::string why;
    if (!small.mount(why)) GTEST_SKIP() << why;
    ServerProcess::Options options;
    options.databasePath = disk / "lb.sqlite3";
    options.portFile = logs.path() / "port";
    options.errorLog = logs.path() / "server.log";
    auto server = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options, why);
    ASSERT_TRUE(server) << why;
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    GameClient client(server->port());

    // Players with long names until the disk is full; every answer is either stored or refused.
    std::vector<std::string> acknowledged;
    int refused = 0;
    const std::string nick(29, 'N');
    for (int i = 0; i < 20'000 && refused < 20; ++i) {
        const std::string uid = "full-" + std::to_string(i) + std::string(100, 'u');
        const Reply reply = client.submit(uid, 1000 + i, week, nick);
        ASSERT_NE(reply.http, 0) << "the server went away at submission " << i;
        if (reply.succeeded()) {
            acknowledged.push_back(uid);
        } else {
            EXPECT_EQ(reply.http, 503) << reply.body;
            ++refused;
        }
    }
    ASSERT_EQ(refused, 20) << "the disk never filled";
    ASSERT_GT(acknowledged.size(), 100u) << "the disk filled before it held anything";
    EXPECT_TRUE(client.ranking(acknowledged.front(), week)) << "reads stop with a full disk";

    ASSERT_TRUE(small.grow());
    const Reply again = client.submit("full-after-room", 5, week);
    EXPECT_TRUE(again.succeeded()) << "writes stay refused once there is room: " << again.body;
    if (again.succeeded()) acknowledged.push_back("full-after-room");

    server.reset();  // SIGTERM
    server = ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options, why);
    ASSERT_TRUE(server) << why;
    GameClient reader(server->port());
    int lost = 0;
    for (const std::string& uid : acknowledged) {
        const auto board = reader.ranking(uid, week, 0, 0);
        if (!board || board->best < 0) ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged submissions";
}

}  // namespace
}  // namespace lbtest
