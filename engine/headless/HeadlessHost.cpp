#include "engine/headless/HeadlessHost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/StatsLabel.h"

namespace engine {

std::unique_ptr<HeadlessHost> HeadlessHost::create(const HeadlessOptions& options) {
    if (options.screen.width < 1 || options.screen.height < 1 || options.frameScale <= 0) {
        logFormat(LogLevel::Error, "engine", "headless screen %gx%g is not usable", options.screen.width,
                  options.screen.height);
        return nullptr;
    }
    const int width = std::max(1, static_cast<int>(std::lround(options.screen.width * options.frameScale)));
    const int height = std::max(1, static_cast<int>(std::lround(options.screen.height * options.frameScale)));
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(width, height, options.renderer);
    if (!renderer) return nullptr;
    Director::shared().setFrameSize(options.screen);
    return std::unique_ptr<HeadlessHost>(new HeadlessHost(std::move(renderer), options.clearColor));
}

HeadlessHost::HeadlessHost(std::unique_ptr<Renderer> renderer, Color4B clearColor)
    : renderer_(std::move(renderer)), clearColor_(clearColor) {
    Director::shared().setRenderer(renderer_.get());
}

HeadlessHost::~HeadlessHost() {
    if (Director::shared().renderer() == renderer_.get()) Director::shared().setRenderer(nullptr);
}

void HeadlessHost::step(int frames) {
    Director& director = Director::shared();
    for (int i = 0; i < frames; ++i) {
        if (!director.isFrameLoopRunning()) continue;
        if (director.isStatsDisplayed()) StatsLabel::installIfMissing();
        renderer_->beginFrame(clearColor_);
        director.step(kStep);
        renderer_->endFrame();
        drawn_ = true;
    }
}

void HeadlessHost::drawFrame() {
    renderer_->beginFrame(clearColor_);
    Director::shared().drawScene();
    renderer_->endFrame();
    drawn_ = true;
}

void HeadlessHost::touchDown(Vec2 point) {
    Director::shared().input().touchDown(0, point);
}

void HeadlessHost::touchMove(Vec2 point) {
    Director::shared().input().touchMove(0, point);
}

void HeadlessHost::touchUp(Vec2 point) {
    Director::shared().input().touchUp(0, point);
}

void HeadlessHost::tap(Vec2 point) {
    touchDown(point);
    touchUp(point);
}

void HeadlessHost::backKey() {
    key(KeyCode::Back);
}

void HeadlessHost::key(KeyCode key) {
    Director::shared().input().keyDown(key);
    Director::shared().input().keyUp(key);
}

void HeadlessHost::typeText(const std::string& utf8) {
    Director::shared().input().textInput(utf8);
}

bool HeadlessHost::saveScreenshot(const std::string& path) {
    if (!drawn_) drawFrame();
    return renderer_->savePng(path);
}

}  // namespace engine
