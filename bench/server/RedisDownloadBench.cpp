// A whole-board download from the Redis store, its rows' verified marks read with one ZMSCORE
// against the reference of one ZSCORE per row, in the same run on the same board. Besides the time
// per download it counts redis-server's own CPU per download ("redis_us"), the one thread that
// every server process shares.
//   redis_download_bench [--players N] [benchmark flags]

#include <benchmark/benchmark.h>
#include <hiredis.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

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
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> seeders;
    for (int t = 0; t < 16; ++t) {
        seeders.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = next++; i < gPlayers && ok; i = next++) {
                const int score = std::uniform_int_distribution<int>(0, 1'000'000)(random);
                if (!store.submitScore(kBoard, uidOf(i), score, {"Player", "US"})) ok = false;
                if (i % 10 == 0 && !store.markVerified(kBoard, uidOf(i), score).value_or(false)) ok = false;
            }
        });
    }
    for (std::thread& seeder : seeders) seeder.join();
    return ok;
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

void download(benchmark::State& state, bool marksInOneCommand) {
    auto store = lbserver::RedisStore::open({.port = gRedis->port(), .connectionCount = 1,
                                             .marksInOneCommand = marksInOneCommand});
    if (!store) return state.SkipWithError("redis cannot be reached");
    std::mt19937 random(7);
    std::uniform_int_distribution<int> player(0, gPlayers - 1);
    const double cpuBefore = redisCpuMicros();
    for (auto _ : state) {
        const auto page = store->ranking(kBoard, uidOf(player(random)), 0, 33);
        if (!page || page->rows.size() != 33) state.SkipWithError("the window was not read");
        benchmark::DoNotOptimize(page);
    }
    state.counters["redis_us"] = (redisCpuMicros() - cpuBefore) / static_cast<double>(state.iterations());
}

void BM_DownloadMarksInOneCommand(benchmark::State& state) {
    download(state, true);
}
void BM_DownloadMarksPerRow(benchmark::State& state) {
    download(state, false);
}
BENCHMARK(BM_DownloadMarksPerRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DownloadMarksInOneCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
