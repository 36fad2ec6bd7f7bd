/*
 * Runs the timed actions of nodes: addAction appends a slot to the node's entry and starts the
 * action, and update steps whatever is awake. Removing an action only empties its slot, and an
 * entry that has lost its actions is only marked retired, so positions hold still while update
 * works through the lists. sweep then clears up at the end of update. The bits in runs_ derive
 * from an entry's target, pause flag and awake count, so changing one of these calls for a
 * refresh.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>
#include <bit>

#include "engine/core/Node.h"

namespace engine {

// The node's handle counts only if it is in range and the entry there points back to the node;
// otherwise the result is null.
ActionManager::Entry* ActionManager::findEntry(const Node* target) {
    if (!target) return nullptr;
    const std::size_t i = target->actionEntry_;
    return i < entries_.size() && entries_[i].target == target ? &entries_[i] : nullptr;
}

const ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    return const_cast<ActionManager*>(this)->findEntry(target);
}

ActionManager::Slot* ActionManager::findSlot(const Action* action) {
    Entry* entry = findEntry(action->target());
    if (!entry) return nullptr;
    for (Slot& slot : entry->actions) {
        if (slot.action.get() == action) return &slot;
    }
    return nullptr;
}

namespace {
constexpr std::size_t kWordBits = 64;
}  // namespace

// Works out the index from the entry's address, so it needs an element of entries_ itself, not a
// copy. Entry 70 has bit 6 of word 1.
void ActionManager::refresh(const Entry& entry) {
    const auto i = static_cast<std::size_t>(&entry - entries_.data());
    const std::uint64_t bit = std::uint64_t{1} << (i % kWordBits);
    if (entry.target && !entry.paused && entry.awake > 0) {
        runs_[i / kWordBits] |= bit;
    } else {
        runs_[i / kWordBits] &= ~bit;
    }
}

std::size_t ActionManager::nextRunning(std::size_t from, std::size_t end) const {
    for (std::size_t word = from / kWordBits; word * kWordBits < end; ++word) {
        std::uint64_t bits = runs_[word];
        // Hides entries before `from`: 70 clears bits 0 to 5 of word 1.
        if (word == from / kWordBits) bits &= ~std::uint64_t{0} << (from % kWordBits);
        // The bit may belong to an entry added during the update, past `end`.
        if (bits) return std::min(end, word * kWordBits + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    return end;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    assert(action && target);
    Entry* entry = findEntry(target);
    if (!entry) {
        target->actionEntry_ = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(Entry{target, {}, 0, paused, false});
        if (runs_.size() * kWordBits < entries_.size()) runs_.push_back(0);
        entry = &entries_.back();
    }
    Action* raw = action.get();
    entry->actions.push_back(Slot{std::move(action), false});
    ++entry->awake;
    refresh(*entry);
    // Started last: an action that goes to rest on starting needs its slot and count in place, and
    // a start that adds actions may move the lists, leaving `entry` dangling.
    raw->startWithTarget(target);
}

// Leaves the emptied slot in place so that the other indexes hold. A resting action already left
// the awake count in setResting, so it is not subtracted twice.
RefPtr<Action> ActionManager::takeOut(Entry& entry, std::size_t index) {
    Slot& slot = entry.actions[index];
    if (!slot.resting) --entry.awake;
    slot.resting = false;
    entry.holed = true;
    swept_ = false;
    refresh(entry);
    return std::move(slot.action);
}

void ActionManager::discard(Entry& entry, std::size_t index) {
    // Keep the action alive through stop(): stop may run code that drops other references.
    RefPtr<Action> action = takeOut(entry, index);
    if (action->target()) action->stop();
}

// An action found in no slot is left alone. The return follows discard at once, because stop may
// add actions and move the lists being looped over.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry& e : entries_) {
        for (std::size_t i = 0; i < e.actions.size(); ++i) {
            if (e.actions[i].action.get() == action) {
                discard(e, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = findEntry(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i].action && e->actions[i].action->tag() == tag) {
            discard(*e, i);
            return;
        }
    }
}

// The entry must still have its target. With the handle cleared, a later addAction for the node
// makes a new entry.
void ActionManager::retire(Entry& entry) {
    entry.target->actionEntry_ = Node::kNoActionEntry;
    entry.target = nullptr;
    ++retired_;
    swept_ = false;
    refresh(entry);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!findEntry(target)) return;
    // Index by position, not by pointer: stopping an action may start others on other nodes.
    const std::size_t i = target->actionEntry_;
    const auto stillTheTarget = [&] { return i < entries_.size() && entries_[i].target == target; };
    // A stop may start new actions on the target: they go with the rest.
    for (std::size_t j = 0; stillTheTarget() && j < entries_[i].actions.size(); ++j) {
        if (!entries_[i].actions[j].action) continue;
        RefPtr<Action> action = takeOut(entries_[i], j);
        if (action->target()) action->stop();
    }
    if (stillTheTarget()) retire(entries_[i]);
}

// Searches from the front again after each target, since stopping its actions may start others
// elsewhere.
void ActionManager::removeAll() {
    while (!entries_.empty()) {
        const Node* target = nullptr;
        for (const Entry& e : entries_) {
            if (e.target) {
                target = e.target;
                break;
            }
        }
        if (!target) break;
        removeAllActionsFromTarget(target);
    }
    entries_.clear();
    runs_.clear();
    retired_ = 0;
    swept_ = true;
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* e = findEntry(target)) {
        for (const Slot& slot : e->actions) {
            if (slot.action && slot.action->tag() == tag) return slot.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::runningActionCount(const Node* target) const {
    const Entry* e = findEntry(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return s.action != nullptr; }));
}

// Without an entry nothing is remembered; actions added later take their pause state from
// addAction's argument.
void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = findEntry(target)) {
        e->paused = true;
        refresh(*e);
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = findEntry(target)) {
        e->paused = false;
        refresh(*e);
    }
}

// A repeated call must not count twice, or awake would drift from the number of slots that do not
// rest.
void ActionManager::setResting(const Action* action, bool resting) {
    Slot* slot = action ? findSlot(action) : nullptr;
    if (!slot || slot->resting == resting) return;
    slot->resting = resting;
    Entry& entry = *findEntry(action->target());
    if (resting) {
        --entry.awake;
    } else {
        ++entry.awake;
    }
    refresh(entry);
}

void ActionManager::update(float dt) {
    const std::size_t entryCount = entries_.size();  // targets that gain actions now run next step
    for (std::size_t i = nextRunning(0, entryCount); i < entryCount; i = nextRunning(i + 1, entryCount)) {
        // The target and each action are held while they run: a step may remove either.
        RefPtr<Node> target(entries_[i].target);
        // Fixed before the loop, so actions that a step adds to this node wait for the next
        // update.
        const std::size_t actionCount = entries_[i].actions.size();
        for (std::size_t j = 0; j < actionCount; ++j) {
            if (entries_[i].target != target.get() || entries_[i].paused) break;
            const Slot& slot = entries_[i].actions[j];
            if (!slot.action || slot.resting) continue;
            RefPtr<Action> action = slot.action;
            action->step(dt);
            // If the step removed its own action, the slot is already empty and must not be taken
            // out again.
            if (action->isDone() && entries_[i].actions[j].action == action) {
                takeOut(entries_[i], j);
                if (action->target()) action->stop();
            }
        }
    }
    sweep();
}

void ActionManager::sweep() {
    if (swept_) return;
    for (Entry& e : entries_) {
        if (!e.holed) continue;
        e.holed = false;
        std::erase_if(e.actions, [](const Slot& s) { return !s.action; });
        if (e.target && e.actions.empty()) retire(e);
    }
    // With 10 entries, 4 retired ones stay and 5 set off the closing up.
    if (retired_ * 2 >= entries_.size()) closeUpRetired();
    swept_ = true;
}

// Shifts the live entries forward in order. A moved entry's node needs its handle rewritten, or
// findEntry would miss it.
void ActionManager::closeUpRetired() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].target) continue;
        if (kept != i) {
            entries_[kept] = std::move(entries_[i]);
            entries_[kept].target->actionEntry_ = static_cast<std::uint32_t>(kept);
        }
        ++kept;
    }
    entries_.resize(kept);
    // Rounds up to whole words: 64 entries need 1, 65 need 2. The bits are rebuilt because
    // positions have shifted.
    runs_.assign((kept + kWordBits - 1) / kWordBits, 0);
    for (const Entry& e : entries_) refresh(e);
    retired_ = 0;
}

}  // namespace engine
