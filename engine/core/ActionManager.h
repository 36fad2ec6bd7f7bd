#pragma once
// Steps every running action once per frame.

#include <cstddef>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

/// Holds the running actions per node, in the order they were started, and steps them.
/// Finished actions are stopped and released. Actions and nodes may be added or removed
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
    void sweep();

    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
