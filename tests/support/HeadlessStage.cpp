#include "tests/support/HeadlessStage.h"

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"

namespace {
std::atomic<int> gStages{0};
}

HeadlessStage::HeadlessStage(engine::Size screen, float frameScale) {
    engine::Director::shared().reset();
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(SL_CONTENT_DIR);
    files.clearSearchPaths();
    files.addSearchPath("res");
    scratch_ = std::filesystem::temp_directory_path() /
               ("sl_stage_" + std::to_string(::getpid()) + "_" + std::to_string(gStages++));
    std::filesystem::create_directories(scratch_);
    files.setWritablePath(scratch_.string() + "/");
    host_ = engine::HeadlessHost::create({.screen = screen, .frameScale = frameScale});
    assert(host_ && "a headless frame can always be made");
    engine::Director::shared().setDesignResolution(720, 1280, engine::ResolutionPolicy::ExactFit);
    scene_ = engine::Scene::create();
    engine::Director::shared().runWithScene(scene_);
}

HeadlessStage::~HeadlessStage() {
    scene_ = nullptr;
    engine::Director::shared().reset();
    host_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void HeadlessStage::stepSeconds(float seconds) {
    host_->step(static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)));
}
