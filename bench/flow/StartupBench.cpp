// Start-up to the first drawn frame of the loading screen, with every content cache emptied
// first, so each run parses the scene file and decodes its images as a fresh launch does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shell/AppShell.h"
#include "data/uiData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/render/Texture.h"
#include "engine/ui/SceneLoader.h"

namespace {

// The two arguments are the screen's width and height in pixels. Timing covers creating the host,
// launching the shell and one step; emptying the caches and taking the scene down are paused out.
void BM_LaunchToFirstLoadingFrame(benchmark::State& state) {
    const engine::Size screen{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    // The process id in the name keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("sl_flow_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(writable);
    engine::AudioEngine::shared().setBackend(std::make_unique<engine::NullAudioBackend>());
    for (auto _ : state) {
        state.PauseTiming();
        // These singletons outlive an iteration, so whatever is left in them would make the next
        // launch cheaper than a first one.
        engine::Director::shared().reset();
        engine::SceneLoader::clearCache();
        engine::TextureCache::shared().clear();
        uiData::resetForTests();
        auto& files = engine::FileUtils::shared();
        files.setContentRoot(SL_CONTENT_DIR);
        files.clearSearchPaths();
        files.setWritablePath(writable.string() + "/");
        state.ResumeTiming();

        auto host = engine::HeadlessHost::create({.screen = screen});
        AppShell shell;
        shell.launch();
        host->step(1);
        benchmark::DoNotOptimize(engine::Director::shared().runningScene());

        state.PauseTiming();
        // The shared director is reset while the host still exists, and only then is the host
        // destroyed.
        engine::Director::shared().reset();
        host.reset();
        state.ResumeTiming();
    }
    std::error_code ignored;
    // The error_code overload does not throw, so a failed clean-up cannot end the run.
    std::filesystem::remove_all(writable, ignored);
}
// Two shapes of screen, 9:16 and the taller 9:20.
BENCHMARK(BM_LaunchToFirstLoadingFrame)->Args({720, 1280})->Args({1080, 2400})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
