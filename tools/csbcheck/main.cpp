// csbcheck: the content checker for scene and particle files.
//   csbcheck [--content DIR]                      check every file; exit 1 when any is broken
//   csbcheck [--content DIR] --preview FILE OUT.png [--frame N | --animation NAME --frames N]
//                                                 render one scene file on the 720 × 1280 canvas

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ContentCheck.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/headless/HeadlessHost.h"
#include "engine/ui/SceneLoader.h"

namespace {

struct Arguments {
    std::string content = "content";
    std::string previewFile;
    std::string previewOut;
    // Optional because frame 0 is a valid request and must differ from no request.
    std::optional<int> frame;
    std::string animation;
    int frames = 0;
};

// Accepts whole decimal numbers from 0 to 1000000. "12x" fails because the end pointer stops at
// the x, and empty text because it never moves. The upper limit also refuses values too big for a
// long, which strtol clamps, and keeps the cast to int exact.
bool parseNumber(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool hasValue = i + 1 < argc;
        int number = 0;
        if (flag == "--content" && hasValue) {
            args.content = argv[++i];
        } else if (flag == "--preview" && i + 2 < argc) {
            // This flag takes two values, hence the check for i + 2: with "csbcheck --preview a
            // b", argc is 4 and i is 1, so both are there.
            args.previewFile = argv[++i];
            args.previewOut = argv[++i];
        } else if (flag == "--frame" && hasValue && parseNumber(argv[++i], number)) {
            args.frame = number;
        } else if (flag == "--animation" && hasValue) {
            args.animation = argv[++i];
        } else if (flag == "--frames" && hasValue && parseNumber(argv[++i], number)) {
            args.frames = number;
        } else {
            return std::nullopt;
        }
    }
    return args;
}

int preview(const Arguments& args) {
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setContentRoot(args.content);
    files.addSearchPath("res");
    // The host has to exist before the scene file is loaded, because loading decodes images and
    // needs the renderer.
    auto host = engine::HeadlessHost::create({.screen = {720, 1280}, .clearColor = {40, 40, 48, 255}});
    if (!host) return 1;
    engine::Director::shared().setDesignResolution(720, 1280, engine::ResolutionPolicy::FixedWidth);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::shared().runWithScene(scene);
    engine::RefPtr<engine::Node> root = engine::SceneLoader::load(args.previewFile);
    if (!root) return 1;
    scene->addChild(root.get());
    const engine::SharedSceneDescription description = engine::SceneLoader::describe(args.previewFile);
    // The timeline is loaded only when a frame or an animation was asked for. For a file without
    // one, both options have no effect and the scene is drawn as loaded.
    if (description && description->timeline && (args.frame || !args.animation.empty())) {
        engine::RefPtr<engine::Timeline> timeline = engine::SceneLoader::loadTimeline(args.previewFile);
        if (!timeline) return 1;
        root->runAction(timeline);
        if (args.frame) timeline->gotoFrameAndPause(*args.frame);
        // An animation that cannot be started ends the run with status 1 and no picture.
        if (!args.animation.empty() && !timeline->playAnimation(args.animation, false)) return 1;
    }
    // At least one step runs even when frames is 0, so there is a drawn frame to save. With
    // --animation and --frames 30, the picture shows the scene 30 steps on.
    host->step(std::max(1, args.frames));
    return host->saveScreenshot(args.previewOut) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = parseArguments(argc, argv);
    if (!args) {
        std::fprintf(stderr,
                     "usage: csbcheck [--content DIR] [--preview FILE OUT.png [--frame N | --animation NAME] "
                     "[--frames N]]\n");
        return 2;
    }
    // A preview replaces the check, so its exit status tells only whether the picture was made.
    if (!args->previewFile.empty()) return preview(*args);

    const csbcheck::CheckReport report = csbcheck::checkContent(args->content);
    for (const std::string& problem : report.problems) std::printf("%s\n", problem.c_str());
    std::printf("%d scene files and %d particle files checked under %s: %zu problems\n", report.sceneFiles,
                report.particleFiles, args->content.c_str(), report.problems.size());
    engine::Director::shared().reset();
    // Scripts can tell the outcomes apart: 0 for no problems, 1 for at least one, 2 for bad
    // arguments.
    return report.problems.empty() ? 0 : 1;
}
