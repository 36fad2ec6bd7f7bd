// screen_tour: saves a PNG of every screen and dialog of the screen tour (see Tour.h).
//   screen_tour OUTPUT_DIR [--scale F] [--content DIR] [--renderer KIND]
//   (--scale: frame pixels per screen pixel; KIND: software (default), opengl, opengles2, auto)
// Exit status 1 when a screen could not be made or a picture not written.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "tests/visual/Tour.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen_tour OUTPUT_DIR [--scale F] [--content DIR] [--renderer KIND]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::string content = SL_CONTENT_DIR;
    float scale = 1;
    engine::RendererKind renderer = engine::RendererKind::Software;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--content") {
            content = argv[i + 1];
        } else if (option == "--scale") {
            scale = std::strtof(argv[i + 1], nullptr);
        } else if (option == "--renderer") {
            renderer = engine::parseRendererKind(argv[i + 1]).value_or(renderer);
        }
    }
    if (!(scale > 0.05f && scale <= 1)) scale = 1;
    std::filesystem::create_directories(dir);
    engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view text) {
        if (level >= engine::LogLevel::Error)
            std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(text.size()), text.data());
    });
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(content);
    const std::filesystem::path scratch = dir / "writable";
    std::filesystem::create_directories(scratch);
    files.setWritablePath(scratch.string() + "/");
    const bool ok = runScreenTour(scale, renderer, [&](const std::string& name, engine::HeadlessHost& host) {
        return host.saveScreenshot((dir / (name + ".png")).string());
    });
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return ok ? 0 : 1;
}
