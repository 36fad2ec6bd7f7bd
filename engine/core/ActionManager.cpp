#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ActionManager::Entry* ActionManager::findEntry(const Node* target) {
    const auto found = index_.find(target);
    return found != index_.end() ? &entries_[found->second] : nullptr;
}

const ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    return const_cast<ActionManager*>(this)->findEntry(target);
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    assert(action && target);
    Entry* entry = findEntry(target);
    if (!entry) {
        index_.emplace(target, entries_.size());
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
    swept_ = false;
    if (action->target()) action->stop();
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

void ActionManager::retire(Entry& entry) {
    index_.erase(entry.target);
    entry.target = nullptr;
    swept_ = false;
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    const auto found = index_.find(target);
    if (found == index_.end()) return;
    // Index by position, not by pointer: stopping an action may start others on other nodes.
    const std::size_t i = found->second;
    const auto stillTheTarget = [&] { return i < entries_.size() && entries_[i].target == target; };
    // A stop may start new actions on the target: they go with the rest.
    for (std::size_t j = 0; stillTheTarget() && j < entries_[i].actions.size(); ++j) {
        if (!entries_[i].actions[j]) continue;
        RefPtr<Action> action = std::move(entries_[i].actions[j]);
        entries_[i].actions[j] = nullptr;
        if (action->target()) action->stop();
    }
    if (stillTheTarget()) retire(entries_[i]);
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
    index_.clear();
    swept_ = true;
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
                swept_ = false;
                if (action->target()) action->stop();
            }
        }
    }
    sweep();
}

void ActionManager::sweep() {
    if (swept_) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        std::erase_if(e.actions, [](const RefPtr<Action>& a) { return !a; });
        if (e.target && e.actions.empty()) retire(e);
        if (!e.target) continue;
        if (kept != i) {
            entries_[kept] = std::move(e);
            index_[entries_[kept].target] = kept;
        }
        ++kept;
    }
    entries_.resize(kept);
    swept_ = true;
}

}  // namespace engine
