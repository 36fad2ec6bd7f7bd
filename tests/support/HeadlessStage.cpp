/*
 * Builds a disposable engine on the process-wide director, file and cache singletons, so a test
 * can step a scene, write its own content files and read pixels back. The constructor clears what
 * earlier code left in them before it creates the host and the scene, and the destructor takes
 * these down in a set order. Because the singletons are shared, a second stage alive at the same
 * time would replace the first one's paths and scene.
 */
#include "tests/support/HeadlessStage.h"

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cmath>
#include <fstream>

#include "app/shell/GameNavigator.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/SceneLoader.h"

namespace {
// Together with the process id this keeps scratch folders apart: a process's first stage ends in
// _0 and its second in _1, while test processes running in parallel differ in the id.
std::atomic<int> gStages{0};
}

HeadlessStage::HeadlessStage(engine::Size screen, float frameScale, engine::RendererKind renderer) {
    engine::Director::shared().reset();
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(SL_CONTENT_DIR);
    files.clearSearchPaths();
    files.addSearchPath("res");
    scratch_ = std::filesystem::temp_directory_path() /
               ("sl_stage_" + std::to_string(::getpid()) + "_" + std::to_string(gStages++));
    std::filesystem::create_directories(scratch_);
    files.setWritablePath(scratch_.string() + "/");
    files.addSearchPath(scratch_.string());
    engine::SceneLoader::clearCache();
    engine::TextureCache::shared().clear();
    host_ = engine::HeadlessHost::create({.screen = screen, .frameScale = frameScale, .renderer = renderer});
    assert(host_ && "a headless frame can be made (a GL one given a display)");
    engine::Director::shared().setDesignResolution(720, 1280, engine::ResolutionPolicy::ExactFit);
    scene_ = engine::Scene::create();
    engine::Director::shared().runWithScene(scene_);
    // Screens under test start games and open the leaderboard as the game does.
    GameNavigator::install();
}

HeadlessStage::~HeadlessStage() {
    // The stage's own reference goes first, then the director is reset while the host still
    // exists.
    scene_ = nullptr;
    engine::Director::shared().reset();
    host_.reset();
    engine::SceneLoader::clearCache();
    engine::TextureCache::shared().clear();
    // With an error_code a failed removal is reported, not thrown; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void HeadlessStage::stepSeconds(float seconds) {
    // The small subtraction absorbs float error just above a whole frame: 0.5 s gives 29.999 and
    // so 30 steps, while 0.51 s gives 30.599 and so 31.
    host_->step(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)));
}

void HeadlessStage::writeFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = scratch_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void HeadlessStage::writeImage(const std::string& name, int width, int height, engine::Color4B colour) {
    const std::filesystem::path path = scratch_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::unique_ptr<engine::Renderer> canvas = engine::Renderer::create(width, height);
    assert(canvas && "an offscreen canvas can always be made");
    canvas->beginFrame(colour);
    canvas->savePng(path.string());
}

engine::Color4B HeadlessStage::pixelAt(engine::Vec2 design) {
    engine::Renderer& renderer = host_->renderer();
    const std::vector<std::uint8_t> frame = renderer.readPixels();
    const engine::Vec2 p = renderer.designToFrame().apply(design);
    // Four bytes a pixel, row after row, with fractions cut off: on a frame 720 wide, (10.7, 2.3)
    // starts at byte (2 * 720 + 10) * 4 = 5800.
    const std::size_t i = (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(renderer.width()) +
                           static_cast<std::size_t>(p.x)) *
                          4;
    assert(i + 3 < frame.size() && "the point lies on the frame");
    return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
}
