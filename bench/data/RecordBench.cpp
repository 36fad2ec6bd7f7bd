// Costs of the save path and the start-up loaders: encoding and decoding the records in memory,
// a whole atomic replacement on disk (dominated by the two syncs), and parsing the shipped catalogue.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/DataFileParsers.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

void BM_EncodeEngineRecord(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(uiRms::encodeRMS());
}
BENCHMARK(BM_EncodeEngineRecord);

void BM_DecodeEngineRecord(benchmark::State& state) {
    std::string bytes = uiRms::encodeRMS();
    for (auto _ : state) {
        FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        benchmark::DoNotOptimize(uiRms::readRMSFrom(file));
        std::fclose(file);
    }
}
BENCHMARK(BM_DecodeEngineRecord);

void BM_ReplaceEngineRecordOnDisk(benchmark::State& state) {
    std::string directory = (std::filesystem::temp_directory_path() / "sl_data_bench_XXXXXX").string();
    if (!mkdtemp(directory.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    engine::FileUtils::shared().setWritablePath(directory);
    engine::setMinimumLogLevel(engine::LogLevel::Warning);
    for (auto _ : state) benchmark::DoNotOptimize(uiRms::writeRMS());
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_ReplaceEngineRecordOnDisk)->Unit(benchmark::kMicrosecond);

void BM_ParseShippedCatalogue(benchmark::State& state) {
    engine::FileUtils::shared().setContentRoot(SL_CONTENT_RES);
    const auto text = engine::FileUtils::shared().readAll("data/ModesRowCol.json");
    if (!text) {
        state.SkipWithError("shipped catalogue missing");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(gamedata::parseShapeCatalogue(*text));
}
BENCHMARK(BM_ParseShippedCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
