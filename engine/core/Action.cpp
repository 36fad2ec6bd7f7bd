#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {
namespace {
// Sixty steps of 1/60 s sum to slightly less than 1 s in floats; that still ends a 1 s action.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Action::setResting(bool resting) {
    // Asked every step; only a change is the manager's business.
    if (!target_ || resting == resting_) return;
    resting_ = resting;
    Director::shared().actionManager().setResting(this, resting);
}

void FiniteAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
}

void FiniteAction::step(float dt) {
    elapsed_ += std::max(0.0f, dt);
    stepped_ = true;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        elapsed_ = std::max(elapsed_, duration_);
        update(1.0f);
        return;
    }
    update(elapsed_ / duration_);
}

bool FiniteAction::isDone() const {
    return stepped_ && (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon);
}

}  // namespace engine
