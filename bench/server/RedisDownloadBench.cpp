// Whole-board downloads from the Redis store, in the same run on the same board: the window the
// last download read (its rows' details come in the window's own round trip) against windows no
// download read lately (a second round trip for the rows), and the rows' verified marks read with
// one ZMSCORE against one ZSCORE per row. Besides the time per download it counts redis-server's
// own CPU per download ("redis_us"), the one thread that every server process shares.
//   redis_download_bench [--players N] [benchmark flags]

#include <benchmark/benchmark.h>
#include <hiredis.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "SeedScores.h"
#include "fixtures/server/ServerHarness.h"
#include "server/RedisStore.h"

namespace {

int gPlayers = 100'000;
lbtest::RedisProcess* gRedis = nullptr;
const lbserver::BoardKey kBoard{"1001", "weeklist", "202611"};

std::string uidOf(int player) {
    return "bench-device-" + std::to_string(player);
}

// Every player scores; every tenth is verified.
bool seed(lbserver::RedisStore& store) {
    return lbbench::seedScores(gPlayers, 16, [&](int player, int score) {
        return store.submitScore(kBoard, uidOf(player), score, {"Player", "US"}) &&
               (player % 10 != 0 || store.markVerified(kBoard, uidOf(player), score).value_or(false));
    });
}

// redis-server's CPU time so far, in microseconds.
double redisCpuMicros() {
    const timeval timeout{2, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", gRedis->port(), timeout);
    double seconds = 0;
    if (context && !context->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(context, "INFO cpu"));
        if (reply && reply->type == REDIS_REPLY_STRING) {
            const std::string text(reply->str, reply->len);
            for (const char* field : {"used_cpu_sys:", "used_cpu_user:"}) {
                const size_t at = text.find(field);
                if (at != std::string::npos) seconds += std::atof(text.c_str() + at + std::strlen(field));
            }
        }
        if (reply) freeReplyObject(reply);
    }
    if (context) redisFree(context);
    return seconds * 1e6;
}

// More windows than the store remembers, so none is the one it read last; each starts one row
// below the one before, so all of them stay near the top like the one window they are set against.
constexpr int kFreshWindows = 300;

void download(benchmark::State& state, bool marksInOneCommand, bool freshWindows) {
    auto store = lbserver::RedisStore::open({.port = gRedis->port(), .connectionCount = 1,
                                             .marksInOneCommand = marksInOneCommand});
    if (!store) return state.SkipWithError("redis cannot be reached");
    std::mt19937 random(7);
    std::uniform_int_distribution<int> player(0, gPlayers - 1);
    const double cpuBefore = redisCpuMicros();
    int window = 0;
    for (auto _ : state) {
        const int start = freshWindows ? window++ % kFreshWindows : 0;
        const auto page = store->ranking(kBoard, uidOf(player(random)), start, start + 33);
        if (!page || page->rows.size() != 33) state.SkipWithError("the window was not read");
        benchmark::DoNotOptimize(page);
    }
    state.counters["redis_us"] = (redisCpuMicros() - cpuBefore) / static_cast<double>(state.iterations());
}

void BM_DownloadSameWindow(benchmark::State& state) {
    download(state, true, false);
}
void BM_DownloadFreshWindows(benchmark::State& state) {
    download(state, true, true);
}
void BM_DownloadSameWindowMarksPerRow(benchmark::State& state) {
    download(state, false, false);
}
void BM_DownloadFreshWindowsMarksPerRow(benchmark::State& state) {
    download(state, false, true);
}
BENCHMARK(BM_DownloadFreshWindowsMarksPerRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DownloadFreshWindows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DownloadSameWindowMarksPerRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DownloadSameWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--players")) gPlayers = std::max(1'000, std::atoi(argv[i + 1]));
    }
    benchmark::Initialize(&argc, argv);
    std::string why;
    auto redis = lbtest::RedisProcess::start(why);
    if (!redis) {
        std::fprintf(stderr, "redis: %s\n", why.c_str());
        return 1;
    }
    gRedis = redis.get();
    auto store = lbserver::RedisStore::open({.port = redis->port(), .connectionCount = 16});
    if (!store || !seed(*store)) {
        std::fputs("the board could not be seeded\n", stderr);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
