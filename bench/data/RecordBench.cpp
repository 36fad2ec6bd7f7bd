// Costs of the save path and the start-up loaders: encoding and decoding the records in memory,
// a whole atomic replacement on disk (dominated by the two syncs), what a save costs the thread
// that makes it, and parsing the shipped catalogue.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/DataFileParsers.h"
#include "data/RecordStore.h"
#include "data/RecordWriter.h"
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

// What a save costs the thread that makes it, on disk: replacing the record there and then (as
// the game thread did after every drop) against handing the bytes to a RecordWriter (as it does
// now; the writer's thread does the replacing, collapsing what piles up). Bytes of a saved game
// with a long proof.
class OnDiskDirectory {
public:
    OnDiskDirectory() : path_((std::filesystem::temp_directory_path() / "sl_save_bench_XXXXXX").string()) {
        ok_ = mkdtemp(path_.data()) != nullptr;
        if (ok_) engine::FileUtils::shared().setWritablePath(path_ + "/");
        engine::setMinimumLogLevel(engine::LogLevel::Warning);
    }
    ~OnDiskDirectory() { std::filesystem::remove_all(path_); }
    bool ok() const { return ok_; }

private:
    std::string path_;
    bool ok_ = false;
};

const std::string kSavedGameBytes(2048, '\x5a');

void BM_SaveOnTheCallingThread(benchmark::State& state) {
    OnDiskDirectory directory;
    if (!directory.ok()) return state.SkipWithError("no temporary directory");
    const std::string path = RecordStore::pathFor("game_rms");
    for (auto _ : state) benchmark::DoNotOptimize(RecordStore::replaceFile(path, kSavedGameBytes));
}
BENCHMARK(BM_SaveOnTheCallingThread)->Unit(benchmark::kMicrosecond);

void BM_SaveHandedToTheWriter(benchmark::State& state) {
    OnDiskDirectory directory;
    if (!directory.ok()) return state.SkipWithError("no temporary directory");
    RecordWriter writer("game_rms");
    for (auto _ : state) writer.replace(kSavedGameBytes);
    writer.flush();
}
BENCHMARK(BM_SaveHandedToTheWriter)->Unit(benchmark::kMicrosecond);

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
