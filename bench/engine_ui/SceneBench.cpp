// Scene-file costs: parsing a screen-sized file, building its nodes from the cache, and a
// frame of timelines (the board's 64 jewels holding a look plus a playing screen timeline).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/SceneParser.h"

namespace {

constexpr int kRows = 40;  // rows of a list-like screen: 5 nodes each, 200 in all

// A screen of `kRows` rows (group, two sprites, a number label, a text), with a timeline
// moving and fading every row.
std::string screenText() {
    std::string nodes;
    std::string tracks;
    for (int i = 0; i < kRows; ++i) {
        const std::string row = "Row_" + std::to_string(i);
        if (i > 0) nodes += ",";
        // Rows step down by 30 from y = 1200, so the last, row 39, sits at 1200 - 1170 = 30.
        nodes += R"({"type": "node", "name": ")" + row + R"(", "position": [360, )" +
                 std::to_string(1200 - 30 * i) +
                 R"(], "children": [
            {"type": "sprite", "name": "Sprite_top_pic", "image": "img/cell.png", "position": [-250, 0]},
            {"type": "sprite", "name": "Sprite_flag_pic", "image": "img/cell.png", "position": [-150, 0]},
            {"type": "numberLabel", "name": "AtlasLabel_score", "atlas": "img/digits.png", "glyphSize": [10, 20],
             "startChar": ".", "text": "12345", "position": [200, 0]},
            {"type": "node", "name": "Text_Name", "position": [0, 0]}]})";
        if (i > 0) tracks += ",";
        // Two tracks a row, 80 in all: the row slides from (400, 0) to its own place by frame 30,
        // and its first sprite, addressed by the path `Row_N/Sprite_top_pic`, fades in until frame
        // 60, the timeline's last. The end position repeats the formula used for the node above,
        // so the two must change together.
        tracks += R"({"target": ")" + row +
                  R"(", "property": "position", "keys": [{"frame": 0, "value": [400, 0]},
                   {"frame": 30, "value": [360, )" +
                  std::to_string(1200 - 30 * i) + R"(], "ease": "quadOut"}]},
                   {"target": ")" +
                  row + R"(/Sprite_top_pic", "property": "opacity",
                    "keys": [{"frame": 0, "value": 0}, {"frame": 60, "value": 255}]})";
    }
    return R"({"format": "shardline-scene", "version": 1, "root": {"type": "node", "children": [)" + nodes +
           R"(]}, "timeline": {"lastFrame": 60, "tracks": [)" + tracks + "]}}";
}

// A single sprite whose image changes at frame 5, the frame on which BM_TimelineFrame pauses each
// jewel.
constexpr const char* kJewel = R"({"format": "shardline-scene", "version": 1,
  "root": {"type": "node", "children": [{"type": "sprite", "name": "Gem", "image": "img/cell.png"}]},
  "timeline": {"lastFrame": 50, "tracks": [{"target": "Gem", "property": "image", "keys": [
    {"frame": 0, "value": "img/cell.png"}, {"frame": 5, "value": "img/cell2.png"}]}]}})";

// Content in a temporary folder, made once.
struct Content {
    Content() {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a literal pointer.
        char pattern[] = "/tmp/engine_ui_bench_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/img");
        for (const char* name : {"img/cell.png", "img/cell2.png", "img/digits.png"}) {
            // The digits image is 120 × 20 because the label cuts it into 10 × 20 glyphs starting
            // at '.': twelve of them, '.', '/' and '0' to '9'. The other images are 76 square.
            const bool digits = std::string(name) == "img/digits.png";
            auto canvas = engine::Renderer::create(digits ? 120 : 76, digits ? 20 : 76);
            canvas->beginFrame({200, 60, 80, 255});
            canvas->savePng(root + "/" + name);
        }
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before anything loads it. The contents are JSON text, whatever the extension
        // says.
        std::ofstream(root + "/Screen.csb") << screenText();
        std::ofstream(root + "/Node_Pic_BaoShi.csb") << kJewel;
        engine::FileUtils::shared().setContentRoot(root);
    }
    ~Content() { std::filesystem::remove_all(root); }
    std::string root;
};

// Built at the first call and removed at program exit. Benchmarks that load files call this first,
// since it also points the shared FileUtils at the folder; parsing alone works from a string and
// needs none of it.
Content& content() {
    static Content shared;
    return shared;
}

void BM_ParseScreenFile(benchmark::State& state) {
    const std::string text = screenText();
    for (auto _ : state) benchmark::DoNotOptimize(engine::parseSceneText(text));
    // Reports throughput in bytes of scene text, which stays comparable if kRows changes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseScreenFile)->Unit(benchmark::kMicrosecond);

void BM_BuildScreenFromCache(benchmark::State& state) {
    content();
    engine::SceneLoader::load("Screen.csb");  // parse and decode the images once
    for (auto _ : state) benchmark::DoNotOptimize(engine::SceneLoader::load("Screen.csb"));
}
BENCHMARK(BM_BuildScreenFromCache)->Unit(benchmark::kMicrosecond);

// Times one director step over 65 timelines: 64 paused ones and the screen's playing one. All
// loading happens before the loop, and the director, being shared, is reset before and after so
// that no scene carries over between runs.
void BM_TimelineFrame(benchmark::State& state) {
    content();
    engine::Director& director = engine::Director::shared();
    director.reset();
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    for (int i = 0; i < 64; ++i) {
        auto jewel = engine::SceneLoader::load("Node_Pic_BaoShi.csb");
        scene->addChild(jewel.get());
        // Each jewel gets a timeline from its own load call, as on a board where each holds its
        // own look.
        auto look = engine::SceneLoader::loadTimeline("Node_Pic_BaoShi.csb");
        jewel->runAction(look);
        look->gotoFrameAndPause(5);
    }
    auto screen = engine::SceneLoader::load("Screen.csb");
    scene->addChild(screen.get());
    auto timeline = engine::SceneLoader::loadTimeline("Screen.csb");
    screen->runAction(timeline);
    timeline->play(true);
    for (auto _ : state) director.step(1.0f / 60);  // no renderer attached: update only
    director.reset();
}
BENCHMARK(BM_TimelineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
