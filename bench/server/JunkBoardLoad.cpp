// leaderboard_junk_boards: honest submissions to a big SQLite board, alone and while an attacker
// cycles downloads over boards no game has (other app ids, tags and weeks) and the big board, in
// the same run. Prints both rates and their ratio; exits 1 when the attacker costs more than half
// the honest rate (a board reloaded under the writers would cost far more) or a request fails.
//   leaderboard_junk_boards [--players N] [--seconds N]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rates {
    double honest = 0;    // submissions per second
    double attacks = 0;   // attacker downloads per second
    int failed = 0;
};

std::string uidOf(int player) {
    return "junk-bench-device-" + std::to_string(player);
}

// Four honest players' clients submit as fast as they are answered for `seconds`; with `attack`,
// one attacker's connection downloads meanwhile as fast as it is answered, one board after another.
Rates measure(int port, int players, const std::string& week, double seconds, bool attack) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::atomic<int> submitted{0};
    std::atomic<int> downloaded{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&, c] {
            lbtest::GameClient client(port);
            std::mt19937 random(static_cast<unsigned>(c + (attack ? 100 : 0)));
            std::uniform_int_distribution<int> player(0, players - 1);
            while (Clock::now() < end) {
                const int who = player(random);
                if (!client.submit(uidOf(who), std::uniform_int_distribution<int>(0, 1'000'000)(random), week)
                         .succeeded()) {
                    ++failed;
                }
                ++submitted;
            }
        });
    }
    // Eight boards no game has, and the big one: the cycle that once forced a reload per download.
    const std::string type = lbtest::jsonSentence({{"week", week}});
    const std::vector<std::string> targets = {
        lbtest::downloadTarget("junk-app-1", "attacker", type, 0, 33),
        lbtest::downloadTarget("junk-app-2", "attacker", type, 0, 33),
        lbtest::downloadTarget("1002", "attacker", type, 0, 33),
        lbtest::downloadTarget("1001", "attacker", lbtest::jsonSentence({{"week", "202201"}}), 0, 33),
        lbtest::downloadTarget("1001", "attacker", lbtest::jsonSentence({{"week", "209950"}}), 0, 33),
        lbtest::downloadTarget("1001", "attacker", lbtest::jsonSentence({{"month", week}}), 0, 33),
        "/api/index/getUserRakInfo?appid=1001&uid=attacker&tag=monthly&type=" + lbtest::percentEncode(type) +
            "&start=0&end=33",
        "/api/index/getUserRakInfo?appid=1001&uid=attacker&tag=weeklist2&type=" + lbtest::percentEncode(type) +
            "&start=0&end=33",
        lbtest::downloadTarget("1001", uidOf(0), type, 9'900, 10'000),
    };
    if (attack) {
        clients.emplace_back([&] {
            lbtest::GameClient client(port);
            for (size_t i = 0; Clock::now() < end; ++i) {
                const lbtest::Reply reply = client.get(targets[i % targets.size()]);
                // The big board answers; the others are refused, never created.
                const bool big = i % targets.size() == targets.size() - 1;
                if (big ? !reply.succeeded() : reply.http != 400) ++failed;
                ++downloaded;
            }
        });
    }
    for (std::thread& client : clients) client.join();
    return {submitted / seconds, downloaded / seconds, failed};
}

}  // namespace

int main(int argc, char** argv) {
    int players = 200'000;
    double seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--players")) {
            players = std::max(10'000, std::atoi(argv[i + 1]));
        } else if (!std::strcmp(argv[i], "--seconds")) {
            seconds = std::max(1, std::atoi(argv[i + 1]));
        } else {
            std::fputs("usage: leaderboard_junk_boards [--players N] [--seconds N]\n", stderr);
            return 2;
        }
    }
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    lbtest::TempDir dir;
    const std::string path = (dir.path() / "lb.sqlite3").string();
    {
        auto store = lbserver::SqliteStore::open({path});
        const lbserver::BoardKey board{"1001", "weeklist", week};
        std::atomic<int> next{0};
        std::atomic<bool> ok{store != nullptr};
        std::vector<std::thread> seeders;
        for (int t = 0; t < 16 && store; ++t) {
            seeders.emplace_back([&, t] {
                std::mt19937 random(static_cast<unsigned>(t));
                for (int i = next++; i < players && ok; i = next++) {
                    if (!store->submitScore(board, uidOf(i), std::uniform_int_distribution<int>(0, 1'000'000)(random),
                                            {"Player", "US"}))
                        ok = false;
                }
            });
        }
        for (std::thread& seeder : seeders) seeder.join();
        if (!ok) {
            std::fputs("the board could not be seeded\n", stderr);
            return 1;
        }
    }
    lbtest::ServerProcess::Options options;
    options.databasePath = path;
    options.portFile = dir.path() / "port";
    options.startWithin = std::chrono::seconds(60);
    std::string why;
    auto server = lbtest::ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options, why);
    if (!server) {
        std::fprintf(stderr, "the server did not start: %s\n", why.c_str());
        return 1;
    }
    // Alone, attacked, alone again: the two quiet runs bracket the machine's drift.
    const Rates before = measure(server->port(), players, week, seconds, false);
    const Rates attacked = measure(server->port(), players, week, seconds, true);
    const Rates after = measure(server->port(), players, week, seconds, false);
    const double quiet = (before.honest + after.honest) / 2;
    const double ratio = quiet / std::max(attacked.honest, 1e-9);
    std::printf("| players | submissions/s alone (before, after) | submissions/s attacked | attacker downloads/s | "
                "slowdown |\n|---|---|---|---|---|\n");
    std::printf("| %d | %.0f, %.0f | %.0f | %.0f | %.2f× |\n", players, before.honest, after.honest, attacked.honest,
                attacked.attacks, ratio);
    const int failed = before.failed + attacked.failed + after.failed;
    if (failed > 0) std::fprintf(stderr, "%d requests failed\n", failed);
    return failed == 0 && ratio <= 2.0 ? 0 : 1;
}
