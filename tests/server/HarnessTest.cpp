// The servers a test starts die with it, also when it is killed outright (a time-out) and cannot
// stop them itself.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "fixtures/server/RawConnection.h"
#include "fixtures/server/ServerHarness.h"

namespace lbtest {
namespace {

using namespace std::chrono_literals;

TEST(TestServers, ARedisServerDiesWithTheProcessThatStartedIt) {
    // The child runs this test again from the start in a fresh process (forked only under an
    // emulator, which a fresh process could not start in); it finds the file to report to in
    // its environment.
    GTEST_FLAG_SET(death_test_style, SL_FRESH_DEATH_TEST_STYLE);
    constexpr const char* kReportVariable = "SL_TIED_CHILD_REPORT";
    TempDir dir;
    if (!std::getenv(kReportVariable)) setenv(kReportVariable, (dir.path() / "redis").c_str(), 1);
    const std::filesystem::path started = std::getenv(kReportVariable);
    EXPECT_EXIT(
        {
            std::string why;
            auto redis = RedisProcess::start(why);
            std::ofstream(started) << (redis ? redis->port() : 0) << ' ' << (redis ? redis->pid() : 0) << '\n';
            kill(getpid(), SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    int port = 0;
    pid_t pid = 0;
    std::ifstream(started) >> port >> pid;
    unsetenv(kReportVariable);
    if (port == 0) GTEST_SKIP() << "redis-server could not be started here";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool answering = true;
    while (answering && std::chrono::steady_clock::now() < deadline) {
        answering = RawConnection(port).connected();
        if (answering) std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(answering) << "the redis-server outlived the process that started it";
    if (answering) kill(pid, SIGKILL);
}

}  // namespace
}  // namespace lbtest
