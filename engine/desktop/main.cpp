// The desktop program: runs the linked game (or the engine demo) in a window or headless.
//   shardline [--screen WxH] [--content DIR] [--data-dir DIR] [--ads] [--verbose]
//             [--renderer auto|software|opengl|opengles2]
//   shardline --headless [--frames N] [--screenshot out.png] [and the options above]

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/desktop/DemoScene.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/SdlContentFiles.h"
#include "engine/sdl/WindowHost.h"

namespace {

struct Arguments {
    engine::Size screen{1080, 1920};
    bool headless = false;
    int frames = 120;
    std::string screenshot;
    std::string content;
    std::string dataDirectory;  ///< empty: the user's data directory
    bool verbose = false;       ///< debug and information lines too, not only warnings and errors
    bool ads = false;           ///< the stand-in SDK shows its placeholder ads
    engine::RendererKind renderer = engine::RendererKind::Auto;
};

bool parseInt(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseScreen(std::string_view text, engine::Size& out) {
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h))
        return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool parseArguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            args.headless = true;
        } else if (arg == "--screen" && hasValue) {
            if (!parseScreen(argv[++i], args.screen)) return false;
        } else if (arg == "--frames" && hasValue) {
            if (!parseInt(argv[++i], args.frames) || args.frames < 0) return false;
        } else if (arg == "--screenshot" && hasValue) {
            args.screenshot = argv[++i];
        } else if (arg == "--content" && hasValue) {
            args.content = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            args.dataDirectory = argv[++i];
            if (args.dataDirectory.empty()) return false;
        } else if (arg == "--verbose") {
            args.verbose = true;
        } else if (arg == "--ads") {
            args.ads = true;
        } else if (arg == "--renderer" && hasValue) {
            const std::optional<engine::RendererKind> kind = engine::parseRendererKind(argv[++i]);
            if (!kind) return false;
            args.renderer = *kind;
        } else {
            return false;
        }
    }
    return true;
}

// The game's application when its library registered a start hook, else the demo.
engine::Application* startApplication(std::unique_ptr<engine::Application>& demo) {
    if (engine::StartHook hook = engine::registeredStartHook()) {
        hook();
        if (engine::Application* app = engine::Application::current()) return app;
        engine::logLine(engine::LogLevel::Error, "main",
                        "the start hook made no application; showing the demo");
    }
    demo = std::make_unique<engine::DemoApplication>();
    return demo.get();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parseArguments(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: shardline [--screen WxH] [--content DIR] [--data-dir DIR] [--ads] [--verbose]\n"
                     "                 [--renderer KIND]\n"
                     "       shardline --headless [--frames N] [--screenshot out.png] [the options above]\n"
                     "       KIND: auto (the first GPU renderer that opens, else software), software, "
                     "opengl, opengles2\n");
        return 2;
    }
    engine::setMinimumLogLevel(args.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (!args.dataDirectory.empty()) engine::FileUtils::shared().setWritablePath(args.dataDirectory);
    if (args.content.empty()) {
        const char* fromEnvironment = std::getenv("SHARDLINE_CONTENT");
        args.content = fromEnvironment ? fromEnvironment : SL_DEFAULT_CONTENT_ROOT;
    }
    // Content goes through SDL_RWops as on a device, where it is read from the app package.
    engine::FileUtils::shared().setContentFiles(std::make_shared<engine::SdlContentFiles>());
    engine::FileUtils::shared().setContentRoot(args.content);

    std::unique_ptr<engine::HeadlessHost> headless;
    std::unique_ptr<engine::WindowHost> window;
    if (args.headless) {
        headless = engine::HeadlessHost::create({.screen = args.screen, .renderer = args.renderer});
        if (!headless) return 1;
    } else {
        window = engine::WindowHost::create({.screen = args.screen, .title = "Shardline", .renderer = args.renderer});
        if (!window) return 1;
    }
    if (const engine::Renderer* renderer = engine::Director::shared().renderer())
        engine::logFormat(engine::LogLevel::Info, "main", "renderer: %s", renderer->choice().c_str());

    std::unique_ptr<engine::Application> demo;
    engine::Application* app = startApplication(demo);
    if (args.ads) app->setFrontEndSwitches({"ads"});
    if (!app->launch()) {
        engine::logLine(engine::LogLevel::Error, "main", "the application did not start");
        return 1;
    }
    int status = 0;
    if (headless) {
        for (int frame = 0; frame < args.frames && !engine::Director::shared().isQuitRequested(); ++frame)
            headless->step(1);
        if (!args.screenshot.empty() && !headless->saveScreenshot(args.screenshot)) status = 1;
    } else {
        status = window->run(*app);
    }
    if (!demo) {
        if (engine::StopHook stop = engine::registeredStopHook()) stop();
    }
    engine::Director::shared().reset();
    return status;
}
