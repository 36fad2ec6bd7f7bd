// A deep window of a big SQLite board against the top one, in the same run: the game asks for the
// top 33 rows, a client may ask for any window that ends by position 10,000. Both read the own
// record of a random player too, as every download does.
//   ranking_pages_bench [--players N] [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "SeedScores.h"
#include "fixtures/server/ServerHarness.h"
#include "server/SqliteStore.h"
#include "server/WeekKey.h"

namespace {

int gPlayers = 200'000;
lbserver::SqliteStore* gStore = nullptr;

const lbserver::BoardKey& board() {
    static const lbserver::BoardKey key{"1001", "weeklist",
                                        lbserver::weekKeyText(lbserver::weekAt(std::time(nullptr)))};
    return key;
}

std::string uidOf(int player) {
    return "bench-device-" + std::to_string(player);
}

bool seed(lbserver::SqliteStore& store) {
    return lbbench::seedScores(gPlayers, 16, [&](int player, int score) {
        return store.submitScore(board(), uidOf(player), score, {"Player", "US"});
    });
}

void window(benchmark::State& state, int start) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> player(0, gPlayers - 1);
    for (auto _ : state) {
        const auto page = gStore->ranking(board(), uidOf(player(random)), start, start + 33);
        if (!page || page->rows.size() != 33) state.SkipWithError("the window was not read");
        benchmark::DoNotOptimize(page);
    }
}

void BM_TopWindow(benchmark::State& state) {
    window(state, 0);
}
void BM_DeepWindow(benchmark::State& state) {
    window(state, 10'000 - 33);
}
void BM_MiddleWindow(benchmark::State& state) {
    window(state, 5'000);
}
BENCHMARK(BM_TopWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MiddleWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeepWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--players")) gPlayers = std::max(10'033, std::atoi(argv[i + 1]));
    }
    benchmark::Initialize(&argc, argv);
    lbtest::TempDir dir;
    auto store = lbserver::SqliteStore::open({(dir.path() / "pages.sqlite3").string()});
    if (!store || !store->loadRanks(board()) || !seed(*store)) {
        std::fputs("the board could not be seeded\n", stderr);
        return 1;
    }
    gStore = store.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
