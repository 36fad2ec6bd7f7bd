#pragma once
// Steps every running action once per frame.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

/// Holds the running actions per node, in the order they were started, and steps them.
/// Finished and removed actions are stopped and released at once; their slots are swept at
/// the end of the next update. Actions and nodes may be added or removed
/// from inside an action's step (a call-function, a remove-self) safely.
class ActionManager {
public:
    /// Starts `action` on `target` at once (its start state is read now).
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    /// Removes the first running action of `target` with the tag.
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAll();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t runningActionCount(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<RefPtr<Action>> actions;  // null slots are removed ones awaiting the sweep
        bool paused;
    };
    Entry* findEntry(const Node* target);
    const Entry* findEntry(const Node* target) const;
    void discard(Entry& entry, std::size_t index);
    void retire(Entry& entry);
    void sweep();

    std::vector<Entry> entries_;
    // Where each live target's entry is: every node asks on entering, leaving and dying, and
    // most have no actions at all.
    std::unordered_map<const Node*, std::size_t> index_;
    bool swept_ = true;  // no removed action or target awaits the sweep
};

}  // namespace engine
