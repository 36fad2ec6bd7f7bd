#pragma once
// The UI helpers every screen uses: pop-in and pop-out effects, node search, timeline
// playback, particles, node moves and a pulse. The calendar helpers come from the base.

#include <functional>
#include <string_view>

#include "data/uiCalendarTools.h"
#include "engine/core/Node.h"
#include "engine/ui/Timeline.h"

/// Stateless helpers; every one acts only on its arguments, so they are class-wide and may
/// also be called through `uiTools::getInstance()`.
class uiTools : public uiCalendarTools {
public:
    /// End callback of an effect; receives the node the effect ran on.
    using NodeCallback = std::function<void(engine::Node*)>;

    /// The one instance, made on first use.
    static uiTools* getInstance();

    /// Scale 0.3, then a bounce-out scale to 1 over `duration`; then `callback` if any.
    static void uiOpenEffect(engine::Node* node, NodeCallback callback, float duration);
    /// A sine-in scale to (0, 0) over 0.3 s, then `callback` if any.
    static void uiExitEffect(engine::Node* node, NodeCallback callback);

    /// Depth-first pre-order search from the root itself; the first match or null.
    static engine::Node* seekNodeByTag(engine::Node* root, int tag);
    /// The same search by name, compared byte for byte.
    static engine::Node* seekNodeByName(engine::Node* root, std::string_view name);

    /// Runs the named file's timeline on the node from frame 0, looped or once. Null (logged)
    /// when the file has no timeline.
    static engine::Timeline* playTimeLineAni(engine::Node* node, std::string_view file, bool loop);
    /// Runs it and holds frame 5 x `step` (how one file shows several looks).
    static engine::Timeline* playTimeLineAni(engine::Node* node, std::string_view file, int step);

    /// A self-removing particle effect at the node's content centre plus `offset`, added to
    /// the node at z-order 1.
    static void playPaticeChildTo(engine::Node* node, std::string_view file, engine::Vec2 offset);
    /// The same at the node's position plus `offset`, added to its parent; nothing without one.
    static void playPaticePosTo(engine::Node* node, std::string_view file, engine::Vec2 offset);

    /// Moves the named node under `root` to `newParent` (kept alive, not cleaned up) at the
    /// z-order, centred in the new parent's content size.
    static void moveNodeTo(engine::Node* root, std::string_view name, engine::Node* newParent, int zOrder);
    static void moveNodeToNodeChild(engine::Node* node, engine::Node* newParent, int zOrder);
    /// The named node under `root` takes the target's position.
    static void movePositionTo(engine::Node* root, std::string_view name, engine::Node* target);
    /// The node takes the position of the node named under `sourceRoot`.
    static void movePositionTo(engine::Node* sourceRoot, engine::Node* node, std::string_view name);
    /// The node takes the target's position.
    static void movePositionTo(engine::Node* node, engine::Node* target);

    /// Scales to factor x baseScale, then back to baseScale, `duration` each.
    static void NodeJumpAction(engine::Node* node, float duration, float factor, float baseScale);

private:
    uiTools() = default;
};
