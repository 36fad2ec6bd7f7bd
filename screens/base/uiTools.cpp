/*
 * Starts actions, timelines and particles on nodes the caller passes in, and moves nodes between
 * parents. Null nodes are tolerated throughout, so the result of a failed search can be passed
 * straight on. The name-based overloads search first and then hand over to the node-based ones.
 * Nothing here keeps a reference after the call; the scene graph and the running actions carry the
 * work on.
 */
#include "screens/base/uiTools.h"

#include "engine/core/Actions.h"
#include "engine/core/Easing.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Log.h"
#include "engine/ui/NodeSearch.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneLoader.h"

namespace {

constexpr float kOpenStartScale = 0.3f;
constexpr float kExitDuration = 0.3f;
constexpr int kFramesPerStep = 5;
constexpr int kParticleZOrder = 1;

engine::RefPtr<engine::ParticleEmitter> makeParticle(std::string_view file, engine::Vec2 at) {
    auto emitter = engine::ParticleEmitter::create(file);
    if (!emitter) return nullptr;
    // Callers keep no pointer to the emitter, so it has to leave its parent by itself when done.
    emitter->setAutoRemoveOnFinish(true);
    emitter->setPosition(at);
    return emitter;
}

// The returned pointer does not own the timeline. The node running it keeps it alive, so it must
// not be used once that action has ended or been removed.
engine::Timeline* startTimeline(engine::Node* node, std::string_view file) {
    if (!node) return nullptr;
    engine::RefPtr<engine::Timeline> timeline = engine::SceneLoader::loadTimeline(file);
    if (!timeline) {
        engine::logFormat(engine::LogLevel::Warning, "main", "no timeline in [%.*s]",
                          static_cast<int>(file.size()), file.data());
        return nullptr;
    }
    node->runAction(timeline);
    return timeline.get();
}

}  // namespace

uiTools* uiTools::getInstance() {
    static uiTools instance;
    return &instance;
}

void uiTools::uiOpenEffect(engine::Node* node, NodeCallback callback, float duration) {
    if (!node) return;
    // Set at once, so the node is already small before the action's first step.
    node->setScale(kOpenStartScale);
    engine::RefPtr<engine::FiniteAction> bounce =
        engine::easeBounceOut(engine::ScaleTo::create(duration, 1.0f));
    if (!callback) {
        node->runAction(bounce);
        return;
    }
    node->runAction(engine::Sequence::create(
        {bounce, engine::CallFunc::create([node, callback = std::move(callback)] { callback(node); })}));
}

// With a null node the callback is not run either, so a caller that closes its screen there must
// pass a real node.
void uiTools::uiExitEffect(engine::Node* node, NodeCallback callback) {
    if (!node) return;
    node->runAction(engine::Sequence::create({
        engine::easeSineIn(engine::ScaleTo::create(kExitDuration, 0.0f, 0.0f)),
        engine::CallFunc::create([node, callback = std::move(callback)] {
            if (callback) callback(node);
        }),
    }));
}

engine::Node* uiTools::seekNodeByTag(engine::Node* root, int tag) {
    return engine::findNodeByTag(root, tag);
}

engine::Node* uiTools::seekNodeByName(engine::Node* root, std::string_view name) {
    return engine::findNodeByName(root, name);
}

engine::Timeline* uiTools::playTimeLineAni(engine::Node* node, std::string_view file, bool loop) {
    engine::Timeline* timeline = startTimeline(node, file);
    if (timeline) timeline->play(loop);
    return timeline;
}

// Step 3 holds frame 15 and step 0 holds frame 0. The type of the third argument picks the
// overload: true loops the animation, while 1 freezes it at frame 5.
engine::Timeline* uiTools::playTimeLineAni(engine::Node* node, std::string_view file, int step) {
    engine::Timeline* timeline = startTimeline(node, file);
    if (timeline) timeline->gotoFrameAndPause(kFramesPerStep * step);
    return timeline;
}

void uiTools::playPaticeChildTo(engine::Node* node, std::string_view file, engine::Vec2 offset) {
    if (!node) return;
    const engine::Size size = node->contentSize();
    // For a 100 x 60 node and an offset of (0, 10) the emitter sits at (50, 40) in the node's own
    // space, and so follows the node.
    if (auto emitter = makeParticle(file, engine::Vec2{size.width / 2, size.height / 2} + offset)) {
        node->addChild(emitter.get(), kParticleZOrder);
    }
}

void uiTools::playPaticePosTo(engine::Node* node, std::string_view file, engine::Vec2 offset) {
    if (!node || !node->parent()) return;
    // Here the emitter becomes a sibling, placed in the parent's coordinates; it stays where it is
    // if the node moves later.
    if (auto emitter = makeParticle(file, node->position() + offset)) {
        node->parent()->addChild(emitter.get(), kParticleZOrder);
    }
}

void uiTools::moveNodeTo(engine::Node* root, std::string_view name, engine::Node* newParent, int zOrder) {
    moveNodeToNodeChild(seekNodeByName(root, name), newParent, zOrder);
}

void uiTools::moveNodeToNodeChild(engine::Node* node, engine::Node* newParent, int zOrder) {
    if (!node || !newParent) return;
    engine::RefPtr<engine::Node> keep(node);  // alive between the two parents
    node->removeFromParent(false);
    newParent->addChild(node, zOrder);
    const engine::Size size = newParent->contentSize();
    // The old position belonged to the former parent's coordinates, so it is replaced: a 200 x 80
    // parent puts the node at (100, 40).
    node->setPosition(size.width / 2, size.height / 2);
}

void uiTools::movePositionTo(engine::Node* root, std::string_view name, engine::Node* target) {
    movePositionTo(seekNodeByName(root, name), target);
}

void uiTools::movePositionTo(engine::Node* sourceRoot, engine::Node* node, std::string_view name) {
    movePositionTo(node, seekNodeByName(sourceRoot, name));
}

void uiTools::movePositionTo(engine::Node* node, engine::Node* target) {
    // Copies the raw coordinates without converting between parents, so the two nodes coincide on
    // screen only if their parents share the same space.
    if (node && target) node->setPosition(target->position());
}

void uiTools::NodeJumpAction(engine::Node* node, float duration, float factor, float baseScale) {
    if (!node) return;
    // With factor 1.2 and baseScale 0.5 the node goes to 0.6 and back to 0.5, taking twice the
    // duration in total. It ends at baseScale whatever scale it started from.
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(duration, factor * baseScale),
                                              engine::ScaleTo::create(duration, baseScale)}));
}
