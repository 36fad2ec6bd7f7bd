// libFuzzer target for the scene-file and particle-file parsers (pure code, no SDL). Build and
// run from the repository root:
//   W=engine/ui; clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined,float-cast-overflow \
//     -fno-sanitize=pointer-overflow -I. \
//     tests/engine_ui/fuzz/SceneFileFuzz.cpp $W/SceneParser.cpp $W/TimelineParser.cpp \
//     $W/JsonFieldReader.cpp $W/TimelineDescription.cpp $W/ParticleDescription.cpp -o /tmp/scene_fuzz
//   /tmp/scene_fuzz -max_total_time=60 -max_len=4096 CORPUS_DIR   (seed it with some .csb files)
// (rapidjson 1.1 itself offsets a null stack pointer on its first push, hence no pointer-overflow.)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/ParticleDescription.h"
#include "engine/ui/SceneParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto scene = engine::parseSceneText(text, &error); scene && scene->timeline) {
        for (const engine::Track& track : scene->timeline->tracks)
            for (int frame = -1; frame <= scene->timeline->lastFrame + 1; frame += 7)
                (void)engine::sampleTrack(track, frame);
    }
    if (const auto particles = engine::parseParticleText(text, &error)) {
        engine::ParticleSimulation simulation(*particles, 1);
        for (int i = 0; i < 20; ++i) simulation.step(i == 10 ? 1e9f : 0.05f);
    }
    return 0;
}
