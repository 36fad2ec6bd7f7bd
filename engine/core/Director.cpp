/*
 * Keeps one running scene and advances it frame by frame. A step swaps in the pending scene, runs
 * the frame hooks, updates the scheduler and then the actions, and draws last, so what hooks and
 * timers change shows in the same frame. Scene replacements requested during a step wait in
 * pending_ until the next one. Frame size and design resolution together give the scale used to
 * convert between pixels and design points.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

Director& Director::shared() {
    static Director director;
    return director;
}

Director::Director() = default;
// Whatever is still attached goes while the scheduler and managers are still whole.
Director::~Director() {
    reset();
}

void Director::runWithScene(RefPtr<Scene> scene) {
    assert(scene);
    if (!scene) return;
    if (running_ || pending_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
}

void Director::replaceScene(RefPtr<Scene> scene) {
    assert(scene);
    if (scene) pending_ = std::move(scene);
}

void Director::applyPendingScene() {
    if (!pending_) return;
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(pending_);
    // Emptied before any scene callback runs, so a replaceScene call made in onExit or onEnter
    // survives until the next step.
    pending_ = nullptr;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old = nullptr;  // released here, before the new scene enters
    }
    running_->onEnter();
}

void Director::setFrameSize(Size pixels) {
    if (pixels.width > 0 && pixels.height > 0) frameSize_ = pixels;
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    design_ = {width, height};
    policy_ = policy;
}

Vec2 Director::designScale() const {
    if (design_.width <= 0 || design_.height <= 0) return {1, 1};
    const float sx = frameSize_.width / design_.width;
    const float sy = frameSize_.height / design_.height;
    // For a 720x1280 frame and a 360x480 design, ExactFit gives (2, 2.67), FixedWidth (2, 2) and
    // FixedHeight (2.67, 2.67); the visible size is then 360x480, 360x640 or 270x480.
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            return {sx, sy};
        case ResolutionPolicy::FixedWidth:
            return {sx, sx};
        case ResolutionPolicy::FixedHeight:
            return {sy, sy};
    }
    return {sx, sy};
}

Size Director::visibleSize() const {
    if (design_.width <= 0 || design_.height <= 0) return frameSize_;
    const Vec2 scale = designScale();
    return {frameSize_.width / scale.x, frameSize_.height / scale.y};
}

Vec2 Director::pixelToDesign(Vec2 pixel) const {
    const Vec2 scale = designScale();
    // Flips y: at scale 2 on a frame 1280 pixels high, pixel y 0 becomes design y 640.
    return {pixel.x / scale.x, (frameSize_.height - pixel.y) / scale.y};
}

Transform Director::designToPixelTransform() const {
    const Vec2 scale = designScale();
    return {scale.x, 0, 0, -scale.y, 0, frameSize_.height};
}

void Director::setFrameInterval(float seconds) {
    if (seconds > 0) frameInterval_ = seconds;
}

void Director::setStatsDisplayed(bool on) {
    // Counters restart only when statistics go from off to on; switching them on twice keeps the
    // counts.
    if (on && !statsDisplayed_) stats_ = {};
    statsDisplayed_ = on;
}

void Director::step(float dt) {
    if (!loopRunning_) return;
    applyPendingScene();
    runningHooks_ = true;
    // The size is read anew on each pass, so a hook added by another hook already runs in this
    // step, and indexing survives a reallocation.
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (!hooks_[i].callback) continue;
        // A copy: a hook may remove itself or add others.
        std::function<void(float)> hook = hooks_[i].callback;
        hook(dt);
    }
    runningHooks_ = false;
    std::erase_if(hooks_, [](const Hook& h) { return !h.callback; });
    scheduler_.update(dt);
    actionManager_.update(dt);
    if (statsDisplayed_) {
        ++stats_.frames;
        stats_.lastDelta = dt;
        if (dt > 0) {
            const float fps = 1.0f / dt;
            // The first frame seeds the average; later ones weigh a tenth, so an average of 60
            // followed by a 20 fps frame gives 56.
            stats_.averageFps = stats_.frames == 1 ? fps : stats_.averageFps * 0.9f + fps * 0.1f;
        }
        if (statsNode_) statsNode_->update(dt);
    }
    drawScene();
}

void Director::setStatsNode(RefPtr<Node> node) {
    statsNode_ = std::move(node);
}

void Director::drawScene() {
    if (!renderer_ || !running_) return;
    running_->visit(*renderer_, Transform::identity(), 255);
    if (statsDisplayed_ && statsNode_) statsNode_->visit(*renderer_, Transform::identity(), 255);
}

int Director::addFrameHook(std::function<void(float dt)> hook) {
    const int id = nextHookId_++;
    hooks_.push_back(Hook{id, std::move(hook)});
    return id;
}

void Director::removeFrameHook(int id) {
    for (Hook& h : hooks_) {
        if (h.id == id) h.callback = nullptr;  // swept after the hooks ran, so indices hold
    }
    if (!runningHooks_) std::erase_if(hooks_, [](const Hook& h) { return !h.callback; });
}

void Director::reset() {
    // The scene exits while hooks, timers and input are still in place, so its teardown can still
    // unregister from them. nextHookId_ is not reset, so an id handed out earlier does not match a
    // later hook.
    RefPtr<Scene> old = std::move(running_);
    pending_ = nullptr;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old = nullptr;
    }
    hooks_.clear();
    statsNode_ = nullptr;
    input_.removeAll();
    actionManager_.removeAll();
    scheduler_.unscheduleAll();
    frameSize_ = {720, 1280};
    design_ = {};
    policy_ = ResolutionPolicy::ExactFit;
    frameInterval_ = 1.0f / 60.0f;
    statsDisplayed_ = false;
    loopRunning_ = true;
    quitRequested_ = false;
    stats_ = {};
}

}  // namespace engine
