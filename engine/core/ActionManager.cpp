#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ActionManager::Entry* ActionManager::findEntry(const Node* target) {
    for (Entry& e : entries_) {
        if (e.target == target) return &e;
    }
    return nullptr;
}

const ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    return const_cast<ActionManager*>(this)->findEntry(target);
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    assert(action && target);
    Entry* entry = findEntry(target);
    if (!entry) {
        entries_.push_back(Entry{target, {}, paused});
        entry = &entries_.back();
    }
    Action* raw = action.get();
    entry->actions.push_back(std::move(action));
    raw->startWithTarget(target);
}

void ActionManager::discard(Entry& entry, std::size_t index) {
    // Keep the action alive through stop(): stop may run code that drops other references.
    RefPtr<Action> action = std::move(entry.actions[index]);
    entry.actions[index] = nullptr;
    if (action->target()) action->stop();
    if (!updating_) sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry& e : entries_) {
        for (std::size_t i = 0; i < e.actions.size(); ++i) {
            if (e.actions[i].get() == action) {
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
        if (e->actions[i] && e->actions[i]->tag() == tag) {
            discard(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // Index by position, not by pointer: stopping an action may start others on other nodes.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].target != target) continue;
        for (std::size_t j = 0; j < entries_[i].actions.size(); ++j) {
            if (!entries_[i].actions[j]) continue;
            RefPtr<Action> action = std::move(entries_[i].actions[j]);
            entries_[i].actions[j] = nullptr;
            if (action->target()) action->stop();
        }
        entries_[i].target = nullptr;
    }
    if (!updating_) sweep();
}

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
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* e = findEntry(target)) {
        for (const RefPtr<Action>& a : e->actions) {
            if (a && a->tag() == tag) return a.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::runningActionCount(const Node* target) const {
    const Entry* e = findEntry(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = findEntry(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = findEntry(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t entryCount = entries_.size();  // targets that gain actions now run next step
    for (std::size_t i = 0; i < entryCount; ++i) {
        if (!entries_[i].target || entries_[i].paused) continue;
        // The target and each action are held while they run: a step may remove either.
        RefPtr<Node> target(entries_[i].target);
        const std::size_t actionCount = entries_[i].actions.size();
        for (std::size_t j = 0; j < actionCount; ++j) {
            if (entries_[i].target != target.get() || entries_[i].paused) break;
            RefPtr<Action> action = entries_[i].actions[j];
            if (!action) continue;
            action->step(dt);
            if (action->isDone() && entries_[i].actions[j] == action) {
                entries_[i].actions[j] = nullptr;
                if (action->target()) action->stop();
            }
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    for (Entry& e : entries_) {
        std::erase_if(e.actions, [](const RefPtr<Action>& a) { return !a; });
        if (e.actions.empty()) e.target = nullptr;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.target == nullptr; });
}

}  // namespace engine
