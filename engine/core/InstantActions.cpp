#include "engine/core/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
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

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return makeRef<RemoveSelf>(cleanup); }

void RemoveSelf::update(float) { target_->removeFromParent(cleanup_); }

RefPtr<SetVisible> SetVisible::show() { return makeRef<SetVisible>(true); }

RefPtr<SetVisible> SetVisible::hide() { return makeRef<SetVisible>(false); }

void SetVisible::update(float) { target_->setVisible(visible_); }

RefPtr<Place> Place::create(Vec2 position) { return makeRef<Place>(position); }

void Place::update(float) { target_->setPosition(position_); }

}  // namespace engine
