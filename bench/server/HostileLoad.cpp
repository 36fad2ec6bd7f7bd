// leaderboard_hostile_load: the server command under a crowd that holds connections and gives
// nothing back: 10,000 idle connections and 1,000 that drip their headers a byte at a time, kept up
// as the server closes them (the attackers reconnect), while one honest client downloads and
// submits. Prints the honest client's latency; exits 1 when a request fails or its p99 reaches the
// limit (10 ms unless told: the figure for a whole machine; the suite's run, on whatever it shares
// with, asks only that the crowd never stalls the client, which used to wait for seconds).
//   leaderboard_hostile_load [--idle N] [--slow N] [--requests N] [--p99-limit-ms N]

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/RawConnection.h"
#include "fixtures/server/ServerHarness.h"
#include "server/WeekKey.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Crowd {
    int idle = 10'000;
    int slow = 1'000;
    int requests = 4'000;
    int p99LimitMs = 10;
};

// Keeps `count` connections open, reconnecting those the server closes; the slow ones send one
// more byte of a request line that never ends every half second.
void holdConnections(int port, int idle, int slow, std::atomic<bool>& running, std::atomic<int>& open) {
    std::vector<lbtest::RawConnection> connections;
    connections.reserve(static_cast<size_t>(idle + slow));
    for (int i = 0; i < idle + slow; ++i) connections.emplace_back(port);
    const std::string drip = "GET /api/index/getUserRakInfo?appid=1001&uid=";
    size_t dripped = 0;
    while (running) {
        int alive = 0;
        for (size_t i = 0; i < connections.size() && running; ++i) {
            lbtest::RawConnection& connection = connections[i];
            const bool isSlow = i >= static_cast<size_t>(idle);
            if (!connection.connected() || connection.readable()) {
                connection = lbtest::RawConnection(port);
                if (isSlow) connection.send("G");
            } else if (isSlow && !connection.send(std::string(1, drip[dripped % drip.size()]))) {
                continue;
            }
            alive += connection.connected() ? 1 : 0;
        }
        ++dripped;
        open = alive;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Crowd crowd;
    for (int i = 1; i + 1 < argc; i += 2) {
        int* target = !std::strcmp(argv[i], "--idle")       ? &crowd.idle
                      : !std::strcmp(argv[i], "--slow")     ? &crowd.slow
                      : !std::strcmp(argv[i], "--requests")     ? &crowd.requests
                      : !std::strcmp(argv[i], "--p99-limit-ms") ? &crowd.p99LimitMs
                                                                : nullptr;
        if (!target) {
            std::fputs("usage: leaderboard_hostile_load [--idle N] [--slow N] [--requests N] [--p99-limit-ms N]\n",
                       stderr);
            return 2;
        }
        *target = std::atoi(argv[i + 1]);
    }
    // Every connection of the crowd is a descriptor here as well as in the server.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < static_cast<rlim_t>(crowd.idle + crowd.slow + 256)) {
        std::fprintf(stderr, "the descriptor limit %llu is too low for %d connections\n",
                     static_cast<unsigned long long>(limit.rlim_cur), crowd.idle + crowd.slow);
        return 2;
    }
    lbtest::TempDir dir;
    lbtest::ServerProcess::Options options;
    options.databasePath = dir.path() / "lb.sqlite3";
    options.portFile = dir.path() / "port";
    std::string why;
    auto server = lbtest::ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options, why);
    if (!server) {
        std::fprintf(stderr, "the server did not start: %s\n", why.c_str());
        return 1;
    }
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    lbtest::GameClient client(server->port());
    for (int i = 0; i < 1000; ++i) client.submit("hostile-seed-" + std::to_string(i), i, week);

    std::atomic<bool> running{true};
    std::atomic<int> open{0};
    std::thread crowdThread(holdConnections, server->port(), crowd.idle, crowd.slow, std::ref(running), std::ref(open));
    const auto crowdDeadline = Clock::now() + std::chrono::seconds(60);
    while (open < (crowd.idle + crowd.slow) * 9 / 10 && Clock::now() < crowdDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int openAtStart = open;

    std::vector<double> latencies;
    int failed = 0;
    for (int i = 0; i < crowd.requests; ++i) {
        const auto before = Clock::now();
        const bool ok = i % 2 ? client.download("hostile-seed-" + std::to_string(i % 1000), week).succeeded()
                              : client.submit("hostile-seed-" + std::to_string(i % 1000), 1000 + i, week).succeeded();
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        if (!ok) ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int openAtEnd = open;
    running = false;
    crowdThread.join();
    std::sort(latencies.begin(), latencies.end());
    const double p50 = latencies[latencies.size() / 2];
    const double p99 = latencies[latencies.size() * 99 / 100];
    std::printf("| idle | slow | open at start / end | requests | failed | p50 ms | p99 ms | max ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d | %d / %d | %d | %d | %.3f | %.3f | %.3f |\n", crowd.idle, crowd.slow, openAtStart,
                openAtEnd, crowd.requests, failed, p50, p99, latencies.back());
    return failed == 0 && p99 < crowd.p99LimitMs ? 0 : 1;
}
