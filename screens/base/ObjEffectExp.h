#pragma once
// A one-shot effect node: a colour explosion (types 1 … 6) or the "no video" flash (type 9).

#include <cstdint>
#include <memory>

#include "engine/core/Node.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Timeline.h"

/// Builds its type's scene file (resolved once, then shared) as a child, plays its timeline once and removes
/// itself from its parent at the last frame, handing its finished tree back for a later effect.
class ObjEffectExp : public engine::Node {
public:
    /// The scene file of an effect type, or nullptr for a type that has none.
    static const char* fileForType(int32_t type);
    /// Null when the type is unknown or its file cannot be loaded.
    static engine::RefPtr<ObjEffectExp> create(int32_t type);
    bool init(int32_t type);
    int32_t type() const { return type_; }

private:
    int32_t type_ = 0;
    std::shared_ptr<const engine::ScenePrototype> prototype_;
    engine::RefPtr<engine::Node> effectNode_;
    engine::RefPtr<engine::Timeline> timeline_;
};
