/*
 * Turns an effect type into a scene file, builds that scene as a child and lets its timeline
 * decide how long the node lives. init stops at the first missing piece, so the last-frame
 * callback is set only when prototype, tree and timeline all exist. That callback hands the tree
 * back and then detaches the node.
 */
#include "screens/base/ObjEffectExp.h"

#include <array>
#include <memory>

#include <vector>

#include "data/uiData.h"
#include "engine/core/Log.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneLoader.h"

namespace {
// Ordered by type: type n sits at index n - 1.
constexpr std::array<const char*, 6> kColorExplosions{
    "Node_B_Exp_Base_Color_ID_1.csb", "Node_B_Exp_Base_Color_ID_2.csb", "Node_B_Exp_Base_Color_ID_3.csb",
    "Node_B_Exp_Base_Color_ID_4.csb", "Node_B_Exp_Base_Color_ID_5.csb", "Node_B_Exp_Base_Color_ID_6.csb",
};
constexpr int32_t kAdsFailType = 9;

constexpr float kCalmParticleLife = 0.5f;

// Reduced motion: an explosion keeps its first particle emitter, with particles living half as
// long, and drops the others.
void calmExplosion(engine::Node& effect) {
    engine::ParticleEmitter* kept = nullptr;
    // Iterates over a copy, because removing a child changes the list being walked. Only direct
    // children are examined, and those that are not emitters stay.
    for (const auto& child : std::vector(effect.children())) {
        auto* emitter = dynamic_cast<engine::ParticleEmitter*>(child.get());
        if (!emitter) continue;
        if (kept) {
            child->removeFromParent(true);
        } else {
            kept = emitter;
            kept->shortenLives(kCalmParticleLife);
        }
    }
}
}  // namespace

const char* ObjEffectExp::fileForType(int32_t type) {
    // The range is checked before the subtraction and cast. Type 3 reads index 2; 0 and 7 fall
    // through and yield nullptr.
    if (type >= 1 && type <= static_cast<int32_t>(kColorExplosions.size())) {
        return kColorExplosions[static_cast<size_t>(type - 1)];
    }
    return type == kAdsFailType ? "Node_Touch_Ads_Fail.csb" : nullptr;
}

engine::RefPtr<ObjEffectExp> ObjEffectExp::create(int32_t type) {
    return engine::createInitialised<ObjEffectExp>(type);
}

bool ObjEffectExp::init(int32_t type) {
    if (!Node::init()) {
        return false;
    }
    type_ = type;
    const char* file = fileForType(type);
    if (!file) {
        engine::logFormat(engine::LogLevel::Error, "main", "no effect of type %d", type);
        return false;
    }
    // The prototype keeps the file resolved: a clearing makes one effect for every cell.
    prototype_ = engine::SceneLoader::prototype(file);
    if (!prototype_) {
        return false;
    }
    effectNode_ = prototype_->build();
    timeline_ = prototype_->timeline();
    if (!effectNode_) {
        return false;
    }
    if (uiData::accessibility.reducedMotion) calmExplosion(*effectNode_);
    if (!timeline_) {
        engine::logFormat(engine::LogLevel::Error, "main", "effect \"%s\" has no timeline", file);
        return false;
    }
    addChild(effectNode_);
    effectNode_->runAction(timeline_);
    timeline_->play(false);
    timeline_->setLastFrameCallback([this] {
        timeline_->clearLastFrameCallback();
        prototype_->recycle(effectNode_);  // reused once this effect is gone
        // Must come last: leaving the parent may release the final reference to this node, and the
        // line above still needs its members.
        removeFromParent(true);
    });
    return true;
}
