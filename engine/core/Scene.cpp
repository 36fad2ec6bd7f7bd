/*
 * Scenes and layers read the director's visible size once, in init, so the design resolution must
 * be set before either is created.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return createInitialised<Scene>();
}

bool Scene::init() {
    setContentSize(Director::shared().visibleSize());
    return true;
}

RefPtr<Layer> Layer::create() {
    return createInitialised<Layer>();
}

bool Layer::init() {
    setContentSize(Director::shared().visibleSize());
    return true;
}

}  // namespace engine
