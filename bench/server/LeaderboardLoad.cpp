// leaderboard_load: loopback load on the leaderboard server, bounded in count and time.
// Seeds a weekly board with distinct players, then measures submissions and 33-row downloads from
// several client threads, and prints throughput and latency percentiles per backend.
//   leaderboard_load [--backend sqlite|redis|both] [--players N] [--submissions N] [--downloads N]
//                    [--threads N] [--seconds N] [--access-log FILE|off]
// Exits non-zero when a request fails or a backend cannot be started.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/StoreFactory.h"
#include "server/WeekKey.h"
#include "tests/server/GameClient.h"
#include "tests/server/ServerHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    std::vector<lbserver::Backend> backends = {lbserver::Backend::Sqlite, lbserver::Backend::Redis};
    int players = 100'000;
    int submissions = 20'000;
    int downloads = 5'000;
    int threads = 8;
    int seconds = 240;      // the whole run stops at this bound
    std::string accessLog;  // empty: a file beside the database
    int openLoopRate = 0;   // requests per second in all; 0 runs the closed-loop phases instead
    std::vector<int> connections = {8, 64, 256};
    int runSeconds = 10;  // of each open-loop run
};

struct PhaseResult {
    std::string name;
    int done = 0;
    int failed = 0;
    double seconds = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

PhaseResult summarise(const std::string& name, const std::vector<std::vector<double>>& latencies) {
    std::vector<double> all;
    for (const auto& perThread : latencies) all.insert(all.end(), perThread.begin(), perThread.end());
    std::sort(all.begin(), all.end());
    PhaseResult result;
    result.name = name;
    result.done = static_cast<int>(all.size());
    if (!all.empty()) {
        auto at = [&all](double q) {
            return all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))];
        };
        result.p50 = at(0.50);
        result.p99 = at(0.99);
        result.max = all.back();
    }
    return result;
}

// Runs `count` requests split over the threads; each request is `send(client, index, random)`,
// which returns whether it succeeded. Stops early at `deadline`.
PhaseResult runPhase(const std::string& name, int port, int threads, int count, Clock::time_point deadline,
                     const std::function<bool(lbtest::GameClient&, int, std::mt19937&)>& send) {
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::vector<std::vector<double>> latencies(static_cast<size_t>(threads));
    const auto started = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            lbtest::GameClient client(port);
            std::mt19937 random(static_cast<unsigned>(t * 7919 + count));
            for (int i = next++; i < count && Clock::now() < deadline; i = next++) {
                const auto before = Clock::now();
                if (!send(client, i, random)) ++failed;
                latencies[static_cast<size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    PhaseResult result = summarise(name, latencies);
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    result.failed = failed;
    return result;
}

// Open-loop load: every connection sends at its share of a fixed total rate, and a request's latency
// counts from the moment it was due, not from when a late connection got round to sending it; a
// slow reply so costs every request queued behind it, as it does for real players (no coordinated
// omission).
PhaseResult runOpenLoop(const std::string& name, int port, int connections, double rate, double seconds,
                        const std::function<bool(lbtest::GameClient&, int, std::mt19937&)>& send) {
    const auto started = Clock::now() + std::chrono::milliseconds(200);  // every thread connected by then
    const auto interval = std::chrono::duration<double>(connections / rate);
    const int perConnection = static_cast<int>(seconds * rate / connections);
    std::atomic<int> failed{0};
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::vector<std::thread> workers;
    for (int c = 0; c < connections; ++c) {
        workers.emplace_back([&, c] {
            lbtest::GameClient client(port);
            std::mt19937 random(static_cast<unsigned>(c * 7919 + connections));
            // Connections start spread over one interval, so that their requests interleave.
            const auto offset = std::chrono::duration_cast<Clock::duration>(interval * c / connections);
            for (int k = 0; k < perConnection; ++k) {
                const auto due = started + offset + std::chrono::duration_cast<Clock::duration>(interval * k);
                std::this_thread::sleep_until(due);
                if (!send(client, k, random)) ++failed;
                latencies[static_cast<size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    PhaseResult result = summarise(name, latencies);
    result.failed = failed;
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

std::string uidOf(int player) {
    return "load-device-" + std::to_string(player);
}

bool parseArguments(int argc, char** argv, Settings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--backend") {
            if (value == "sqlite") {
                settings.backends = {lbserver::Backend::Sqlite};
            } else if (value == "redis") {
                settings.backends = {lbserver::Backend::Redis};
            } else if (value != "both") {
                return false;
            }
            continue;
        }
        if (flag == "--access-log") {
            settings.accessLog = value;
            continue;
        }
        if (flag == "--connections") {
            settings.connections.clear();
            std::istringstream list(value);
            for (std::string count; std::getline(list, count, ',');) settings.connections.push_back(std::atoi(count.c_str()));
            if (std::count_if(settings.connections.begin(), settings.connections.end(), [](int c) { return c <= 0; }))
                return false;
            continue;
        }
        int* target = flag == "--players"       ? &settings.players
                      : flag == "--submissions" ? &settings.submissions
                      : flag == "--downloads"   ? &settings.downloads
                      : flag == "--threads"     ? &settings.threads
                      : flag == "--seconds"     ? &settings.seconds
                      : flag == "--open-loop"   ? &settings.openLoopRate
                      : flag == "--run-seconds" ? &settings.runSeconds
                                                : nullptr;
        if (!target) return false;
        *target = std::atoi(value.c_str());
        if (*target <= 0) return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parseArguments(argc, argv, settings)) {
        std::fputs(
            "usage: leaderboard_load [--backend sqlite|redis|both] [--players N] [--submissions N] "
            "[--downloads N] [--threads N] [--seconds N] [--access-log FILE|off]\n"
            "       [--open-loop REQUESTS_PER_SECOND [--connections 8,64,256] [--run-seconds N]]\n",
            stderr);
        return 2;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(settings.seconds);
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    bool allGood = true;
    std::printf("| backend | phase | requests | failed | per second | p50 ms | p99 ms | max ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const lbserver::Backend backend : settings.backends) {
        const char* backendName = backend == lbserver::Backend::Redis ? "redis" : "sqlite";
        lbtest::TempDir dir;
        std::unique_ptr<lbtest::RedisProcess> redis;
        lbserver::ServerSettings serverSettings;
        serverSettings.backend = backend;
        serverSettings.databasePath = (dir.path() / "leaderboard.sqlite3").string();
        serverSettings.threads = 16;
        if (backend == lbserver::Backend::Redis) {
            std::string why;
            redis = lbtest::RedisProcess::start(why);
            if (!redis) {
                std::fprintf(stderr, "redis: %s\n", why.c_str());
                allGood = false;
                continue;
            }
            serverSettings.redisPort = redis->port();
        }
        // The access log is written as in production, to a file, so its cost is measured too.
        const std::string accessLog = settings.accessLog.empty()    ? (dir.path() / "access.log").string()
                                      : settings.accessLog == "off" ? std::string()
                                                                    : settings.accessLog;
        auto server = lbtest::InProcessServer::start(lbserver::openStore(serverSettings), {}, accessLog,
                                                     serverSettings.threads);
        if (!server) {
            std::fprintf(stderr, "%s: the server did not start\n", backendName);
            allGood = false;
            continue;
        }
        const int port = server->port();
        const int players = settings.players;
        auto seed = [&](lbtest::GameClient& client, int i, std::mt19937& random) {
            return client
                .submit(uidOf(i), std::uniform_int_distribution<int>(0, 1'000'000)(random), week,
                        "Player" + std::to_string(i), "US")
                .succeeded();
        };
        auto submit = [&](lbtest::GameClient& client, int, std::mt19937& random) {
            const int player = std::uniform_int_distribution<int>(0, players - 1)(random);
            return client
                .submit(uidOf(player), std::uniform_int_distribution<int>(0, 1'000'000)(random), week,
                        "Player" + std::to_string(player), "US")
                .succeeded();
        };
        auto download = [&](lbtest::GameClient& client, int, std::mt19937& random) {
            const int player = std::uniform_int_distribution<int>(0, players - 1)(random);
            const std::optional<lbtest::Ranking> board = client.ranking(uidOf(player), week, 0, 33);
            return board && board->rank >= 1 && board->rows.size() == static_cast<size_t>(std::min(33, players));
        };
        std::vector<PhaseResult> phases;
        phases.push_back(runPhase("seed (new players)", port, settings.threads, players, deadline, seed));
        if (settings.openLoopRate > 0) {
            for (const int connections : settings.connections) {
                const std::string at = " at " + std::to_string(settings.openLoopRate) + "/s, " +
                                       std::to_string(connections) + " connections (open loop)";
                phases.push_back(runOpenLoop("downloads (33 rows)" + at, port, connections, settings.openLoopRate,
                                             settings.runSeconds, download));
                phases.push_back(runOpenLoop("submissions" + at, port, connections, settings.openLoopRate,
                                             settings.runSeconds, submit));
            }
        } else {
            phases.push_back(runPhase("submissions", port, settings.threads, settings.submissions, deadline, submit));
            phases.push_back(runPhase("downloads (33 rows)", port, settings.threads, settings.downloads, deadline, download));
        }
        for (const PhaseResult& phase : phases) {
            std::printf("| %s | %s | %d | %d | %.0f | %.3f | %.3f | %.3f |\n", backendName, phase.name.c_str(),
                        phase.done, phase.failed, phase.done / std::max(phase.seconds, 1e-9), phase.p50,
                        phase.p99, phase.max);
            if (phase.failed > 0) allGood = false;
        }
        std::fflush(stdout);
    }
    if (Clock::now() >= deadline) {
        std::fprintf(stderr, "stopped at the time bound of %d s\n", settings.seconds);
    }
    return allGood ? 0 : 1;
}
