#pragma once
// Steps every running action once per frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

/// Holds the running actions per node, in the order they were started, and steps them.
/// Finished and removed actions are stopped and released at once; their slots are swept at
/// the end of the next update. Actions and nodes may be added or removed
/// from inside an action's step (a call-function, a remove-self) safely.
/// Each node with actions knows its entry's place (a handle the manager keeps up to date), so
/// no lookup searches; a resting action (a timeline holding its frame) is passed over without
/// being touched, and nodes whose actions all rest, or are paused, are not visited at all (a
/// bit per node says which are). Entries of nodes that lost all their actions are closed up only once they are
/// as many as the rest (closing up moves every entry after them).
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

    /// A resting action is not stepped until it wakes (see Action::setResting).
    void setResting(const Action* action, bool resting);

    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;  // null: removed, awaiting the sweep
        bool resting = false;
    };
    struct Entry {
        Node* target;  // null: retired, awaiting the sweep
        std::vector<Slot> actions;
        std::uint32_t awake;  // live slots that do not rest
        bool paused;
        bool holed;  // a removed slot awaits the sweep
    };
    Entry* findEntry(const Node* target);
    const Entry* findEntry(const Node* target) const;
    Slot* findSlot(const Action* action);
    /// Takes the action out of its slot; the caller stops it.
    RefPtr<Action> takeOut(Entry& entry, std::size_t index);
    void discard(Entry& entry, std::size_t index);
    void retire(Entry& entry);
    /// Brings the entry's bit in `runs_` up to date after its target, pause or awake count changed.
    void refresh(const Entry& entry);
    /// The first entry at or after `from` with something to step, or `end`.
    std::size_t nextRunning(std::size_t from, std::size_t end) const;
    void sweep();
    void closeUpRetired();

    std::vector<Entry> entries_;
    // A bit per entry: whether an update steps anything of it. Most nodes with actions hold a
    // resting timeline (every jewel's look), and the update visits only the others.
    std::vector<std::uint64_t> runs_;
    std::size_t retired_ = 0;  // entries retired and not yet closed up
    bool swept_ = true;        // no removed action or target awaits the sweep
};

}  // namespace engine
