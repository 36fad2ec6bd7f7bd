// leaderboard_load: open-loop load on the leaderboard server command over loopback, bounded in time.
// Seeds a weekly board with distinct players straight into the store, starts the command on it, then
// for each connection count sends 33-row downloads and then submissions at a fixed total rate and
// prints latency percentiles counted from each request's due time.
//   leaderboard_load [--backend sqlite|redis|both] [--players N] [--rate REQUESTS_PER_SECOND]
//                    [--connections 8,64,256] [--run-seconds N] [--threads N] [--client-threads N]
//                    [--access-log FILE|off] [--database FILE] [--redis-port PORT]
// --database keeps the SQLite board in FILE and reuses it when FILE exists (same --players);
// --redis-port uses the redis-server already listening on that loopback port, seeded only when its
// board is empty.
// Exits non-zero when a request fails or a backend cannot be started.

#include <hiredis.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "OpenLoopClient.h"
#include "SeedScores.h"
#include "fixtures/server/GameClient.h"
#include "fixtures/server/ServerHarness.h"
#include "server/StoreFactory.h"
#include "server/WeekKey.h"

namespace {

using Clock = std::chrono::steady_clock;

// With the defaults, two backends, three connection counts and two kinds of request at 10 seconds
// each make 120 seconds of scheduled load, with seeding and start-up on top.
struct Settings {
    std::vector<lbserver::Backend> backends = {lbserver::Backend::Sqlite, lbserver::Backend::Redis};
    int players = 100'000;
    int rate = 2'000;  // requests per second in all
    std::vector<int> connections = {8, 64, 256};
    int runSeconds = 10;  // of each run
    int threads = 16;     // the server's worker threads
    int clientThreads = 2;
    std::string accessLog;  // empty: a file beside the database
    std::string database;   // empty: a fresh one in a temporary folder
    int redisPort = 0;      // 0: a redis-server of its own
};

// Seeding and the request makers both name players through this function, so player 7 in a
// download is the same player 7 that was put on the board.
std::string uidOf(int player) {
    return "load-device-" + std::to_string(player);
}

// Replaces the defaults even when it fails, so the caller has to give up on false. Text that is no
// number becomes 0 and is refused, and so is the empty item in "8,,64"; "8x" counts as 8.
bool parseList(const std::string& text, std::vector<int>& values) {
    values.clear();
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) values.push_back(std::atoi(item.c_str()));
    return !values.empty() && std::none_of(values.begin(), values.end(), [](int v) { return v <= 0; });
}

// Takes the arguments as flag and value pairs and stops at the first flag or value it refuses.
bool parseArguments(int argc, char** argv, Settings& settings) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        // "both" assigns nothing, because the list starts out holding both backends.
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
        if (flag == "--database") {
            settings.database = value;
            continue;
        }
        if (flag == "--connections") {
            if (!parseList(value, settings.connections)) return false;
            continue;
        }
        // The whole-number flags share one path: pick the field, convert, check. A value of 0 or
        // below is refused, so the 0 that means "start our own redis-server" comes from the
        // default alone, and players stays at least 1, which the random ranges 0 to players - 1
        // need.
        int* target = flag == "--players"          ? &settings.players
                      : flag == "--rate"           ? &settings.rate
                      : flag == "--run-seconds"    ? &settings.runSeconds
                      : flag == "--threads"        ? &settings.threads
                      : flag == "--client-threads" ? &settings.clientThreads
                      : flag == "--redis-port"     ? &settings.redisPort
                                                   : nullptr;
        if (!target) return false;
        *target = std::atoi(value.c_str());
        if (*target <= 0) return false;
    }
    // The program name plus complete pairs makes an odd count. A lone "--players" gives argc 2:
    // the loop never looks at it, and it is refused here.
    return argc % 2 == 1;
}

// Every player gets a profile and a score.
bool seed(lbserver::LeaderboardStore& store, const lbserver::BoardKey& board, int players) {
    return lbbench::seedScores(players, 32, [&](int player, int score) {
        return store.submitScore(board, uidOf(player), score, {"Player" + std::to_string(player), "US"});
    });
}

// Players on the board in the redis-server at `port`; 0 when it cannot be asked.
long long boardSize(int port, const lbserver::BoardKey& board) {
    // The two seconds limit the connecting.
    const timeval timeout{2, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
    long long size = 0;
    // A failed connection usually still returns a context, with err set, so it has to be freed
    // below in that case too.
    if (context && !context->err) {
        // This has to spell the key under which the store keeps the board. ZCARD answers 0 for a
        // key that does not exist, so a different spelling would make a full board look empty and
        // have it seeded again.
        const std::string key = "sl:{" + board.appId + "}:board:" + board.tag + ":" + board.week;
        auto* reply = static_cast<redisReply*>(redisCommand(context, "ZCARD %b", key.data(), key.size()));
        // An error reply, such as the one for a key of another type, leaves the size at 0.
        if (reply && reply->type == REDIS_REPLY_INTEGER) size = reply->integer;
        if (reply) freeReplyObject(reply);
    }
    if (context) redisFree(context);
    return size;
}

// The one-minute average of the whole machine, this client included; 0 when the system gives no
// figure.
double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parseArguments(argc, argv, settings)) {
        std::fputs(
            "usage: leaderboard_load [--backend sqlite|redis|both] [--players N] [--rate REQUESTS_PER_SECOND]\n"
            "                        [--connections 8,64,256] [--run-seconds N] [--threads N] [--client-threads N]\n"
            "                        [--access-log FILE|off] [--database FILE] [--redis-port PORT]\n",
            stderr);
        return 2;
    }
    // Worked out once, so that seeding, downloads and submissions keep to the same board even if
    // the week turns during the run.
    const std::string week = lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)));
    const lbserver::BoardKey board{"1001", "weeklist", week};
    const std::string type = lbtest::jsonSentence({{"week", week}});
    // Goes false and stays false: a backend that fails is skipped and the others still run, but
    // the exit code remembers it.
    bool allGood = true;
    std::printf("| backend | run | requests | failed | per second | p50 ms | p90 ms | p99 ms | p99.9 ms | max ms | "
                "client lag p99 ms | load |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const lbserver::Backend backend : settings.backends) {
        const char* backendName = backend == lbserver::Backend::Redis ? "redis" : "sqlite";
        // Declared before the redis-server and the server command, so it is destroyed after them,
        // and the folder outlives the processes that use it.
        lbtest::TempDir dir;
        std::unique_ptr<lbtest::RedisProcess> redis;
        lbserver::ServerSettings storeSettings;
        storeSettings.backend = backend;
        storeSettings.databasePath =
            settings.database.empty() ? (dir.path() / "leaderboard.sqlite3").string() : settings.database;
        // The file's presence is the whole test; its player count is not looked at. If the file
        // was seeded with 1,000 players and --players says 100,000, most downloads name a player
        // who is not on the board, and acceptRanking wants a rank of at least 1.
        bool seeded = backend == lbserver::Backend::Sqlite && std::filesystem::exists(storeSettings.databasePath);
        // Applies to the store opened here for seeding; the server command gets its own count from
        // --threads.
        storeSettings.threads = 32;
        if (backend == lbserver::Backend::Redis && settings.redisPort > 0) {
            storeSettings.redisPort = settings.redisPort;
            // A redis-server that cannot be asked also counts as empty, so seeding is attempted on
            // it next.
            seeded = boardSize(settings.redisPort, board) > 0;
        } else if (backend == lbserver::Backend::Redis) {
            std::string why;
            redis = lbtest::RedisProcess::start(why);
            if (!redis) {
                std::fprintf(stderr, "redis: %s\n", why.c_str());
                allGood = false;
                continue;
            }
            storeSettings.redisPort = redis->port();
        }
        if (!seeded) {
            // Started before the store is opened, so the seeding rate in the table includes the
            // opening.
            const auto seedStart = Clock::now();
            // Lives in this block only, so this handle is released before the server command is
            // started on the same data.
            auto store = lbserver::openStore(storeSettings);
            if (!store || !seed(*store, board, settings.players)) {
                std::fprintf(stderr, "%s: seeding failed\n", backendName);
                allGood = false;
                continue;
            }
            const double seedSeconds = std::chrono::duration<double>(Clock::now() - seedStart).count();
            std::printf("| %s | seed, %d players through the store | %d | 0 | %.0f | | | | | | | %.1f |\n",
                        backendName, settings.players, settings.players, settings.players / seedSeconds,
                        loadAverage());
        }

        // The command itself, with the access log written to a file as in production.
        const std::string accessLog = settings.accessLog.empty()    ? (dir.path() / "access.log").string()
                                      : settings.accessLog == "off" ? std::string("off")
                                                                    : settings.accessLog;
        // Notes and errors go to stderr, which leaves stdout holding nothing but the table.
        if (seeded) std::fprintf(stderr, "%s: reusing the seeded board\n", backendName);
        lbtest::ServerProcess::Options options;
        options.backend = backend;
        options.databasePath = storeSettings.databasePath;
        options.redisPort = storeSettings.redisPort;
        options.portFile = dir.path() / "port";
        options.errorLog = dir.path() / "server.log";
        options.startWithin = std::chrono::seconds(120);
        options.extraArguments = {"--access-log", accessLog, "--threads", std::to_string(settings.threads)};
        std::string why;
        auto server = lbtest::ServerProcess::start(SL_LEADERBOARD_SERVER_BINARY, options, why);
        if (!server) {
            std::fprintf(stderr, "%s: the server did not start: %s\n", backendName, why.c_str());
            allGood = false;
            continue;
        }
        std::fprintf(stderr, "%s: server pid %d on port %d\n", backendName, static_cast<int>(server->pid()),
                     server->port());

        const int players = settings.players;
        auto randomPlayer = [players](std::mt19937& random) {
            return std::uniform_int_distribution<int>(0, players - 1)(random);
        };
        // Client threads call the request makers at the same time, so they may only read what they
        // capture; whatever varies comes from the generator passed in, which belongs to one
        // connection.
        const lbbench::MakeRequest download = [&](std::mt19937& random) {
            return lbbench::LoadRequest{"GET", lbtest::downloadTarget("1001", uidOf(randomPlayer(random)), type, 0, 33)};
        };
        const lbbench::MakeRequest submit = [&](std::mt19937& random) {
            // Drawn once, since the uid and the nick must name the same player; the nick is also
            // the one seeding gave.
            const int player = randomPlayer(random);
            lbtest::SubmitFields fields;
            fields.uid = uidOf(player);
            fields.score = std::to_string(std::uniform_int_distribution<int>(0, 1'000'000)(random));
            fields.week = week;
            fields.nick = "Player" + std::to_string(player);
            return lbbench::LoadRequest{"POST", lbtest::submitTarget(fields)};
        };
        // A board smaller than the window returns all it has: with --players 20, a right reply
        // holds 20 rows.
        const size_t rows = static_cast<size_t>(std::min(33, players));
        // A reply with another status, one that does not parse, one without the player's own rank
        // or one with too few or too many rows counts as failed.
        const lbbench::AcceptReply acceptRanking = [rows](int status, const std::string& body) {
            const auto ranking = status == 200 ? lbtest::parseRanking(body) : std::nullopt;
            return ranking && ranking->rank >= 1 && ranking->rows.size() == rows;
        };
        // Status 200 is not enough here; the reply must also pass the harness's own test of
        // success.
        const lbbench::AcceptReply acceptStored = [](int status, const std::string& body) {
            return status == 200 && lbtest::Reply{status, body}.succeeded();
        };
        // Holds references, so the request makers and reply checks have to outlive the runs; as
        // locals of this backend's pass they do.
        struct Run {
            const char* name;
            const lbbench::MakeRequest& make;
            const lbbench::AcceptReply& accept;
        };
        // The total rate stays the same for each count: 2,000 requests per second are 250 on each
        // of 8 connections but about 8 on each of 256. The rows therefore compare how the load is
        // spread, not how much there is.
        for (const int connections : settings.connections) {
            for (const Run& run : {Run{"downloads (33 rows)", download, acceptRanking},
                                   Run{"submissions", submit, acceptStored}}) {
                const lbbench::OpenLoopPlan plan{server->port(), connections, static_cast<double>(settings.rate),
                                                 static_cast<double>(settings.runSeconds), settings.clientThreads};
                lbbench::OpenLoopResult result = lbbench::runOpenLoop(plan, run.make, run.accept);
                // A plain reference because quantile sorts the values in place.
                auto& l = result.latencies;
                // The request count is the number of replies received. A request whose transfer
                // broke appears under failed alone, while one whose reply was refused appears in
                // both columns.
                std::printf("| %s | %s, %d/s over %d connections | %zu | %d | %.0f | %.3f | %.3f | %.3f | %.3f | %.3f | "
                            "%.3f | %.1f |\n",
                            backendName, run.name, settings.rate, connections, l.size(), result.failed,
                            static_cast<double>(l.size()) / std::max(result.seconds, 1e-9), lbbench::quantile(l, 0.5),
                            lbbench::quantile(l, 0.9), lbbench::quantile(l, 0.99), lbbench::quantile(l, 0.999),
                            lbbench::quantile(l, 1.0), lbbench::quantile(result.clientLag, 0.99), loadAverage());
                // Redirected output is buffered in blocks; flushing shows each row as soon as its
                // run ends.
                std::fflush(stdout);
                if (result.failed > 0) allGood = false;
            }
        }
    }
    return allGood ? 0 : 1;
}
