/*
 * Wraps a function call or a node's removal as an action of zero duration, whose whole effect
 * happens in update whatever the progress.
 */
#include "engine/core/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    // Adapts the function to the stored signature by ignoring the node.
    return makeRef<CallFunc>([f = std::move(function)](Node*) {
        if (f) f();
    });
}

RefPtr<CallFunc> CallFunc::create(std::function<void(Node*)> function) {
    return makeRef<CallFunc>(std::move(function));
}

void CallFunc::update(float) {
    if (function_) function_(target_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return makeRef<RemoveSelf>(cleanup);
}

void RemoveSelf::update(float) {
    target_->removeFromParent(cleanup_);
}

}  // namespace engine
