#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Float steps such as 6 × (1/60) must reach a 0.1 s timer on the sixth step, not the seventh.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Scheduler::insertUpdate(UpdateEntry entry) {
    // Stable by arrival among equal priorities: after every entry of lower-or-equal priority.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(const void* owner, int priority, Callback callback, bool paused) {
    unscheduleUpdate(owner);
    UpdateEntry entry{owner, priority, std::move(callback), paused, false};
    if (updating_) {
        // Inserting while iterating would move entries under the loop; it joins after this step.
        pendingUpdates_.push_back(std::move(entry));
        needsSweep_ = true;
        return;
    }
    insertUpdate(std::move(entry));
}

void Scheduler::retireUpdate(UpdateEntry& entry) {
    entry.removed = true;
    needsSweep_ = true;
    // Inside the update loop the callback may be the one running: the sweep releases it.
    if (!updating_) entry.callback = nullptr;
}

void Scheduler::unscheduleUpdate(const void* owner) {
    for (UpdateEntry& e : updates_) {
        if (e.owner == owner && !e.removed) retireUpdate(e);
    }
    std::erase_if(pendingUpdates_, [owner](const UpdateEntry& e) { return e.owner == owner; });
    if (!updating_) sweep();
}

void Scheduler::schedule(const void* owner, std::string key, Callback callback, float interval,
                         unsigned times, float delay, bool paused) {
    if (times == 0) return;
    unschedule(owner, key);
    interval = std::max(0.0f, interval);
    const float first = delay > 0 ? delay : interval;
    timers_.push_back(
        Timer{owner, std::move(key), std::move(callback), interval, first, times, paused, false});
}

void Scheduler::scheduleOnce(const void* owner, std::string key, Callback callback, float delay,
                             bool paused) {
    schedule(owner, std::move(key), std::move(callback), 0, 1, std::max(0.0f, delay), paused);
}

Scheduler::Timer* Scheduler::findTimer(const void* owner, const std::string& key) {
    for (Timer& t : timers_) {
        if (!t.removed && t.owner == owner && t.key == key) return &t;
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const void* owner, const std::string& key) const {
    return const_cast<Scheduler*>(this)->findTimer(owner, key);
}

void Scheduler::unschedule(const void* owner, const std::string& key) {
    if (Timer* t = findTimer(owner, key)) {
        t->removed = true;
        t->callback = nullptr;
        needsSweep_ = true;
        if (!updating_) sweep();
    }
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const {
    return findTimer(owner, key) != nullptr;
}

void Scheduler::unscheduleAllFor(const void* owner) {
    unscheduleUpdate(owner);
    for (Timer& t : timers_) {
        if (t.owner == owner && !t.removed) {
            t.removed = true;
            t.callback = nullptr;
            needsSweep_ = true;
        }
    }
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& e : updates_) retireUpdate(e);
    for (Timer& t : timers_) {
        t.removed = true;
        t.callback = nullptr;
    }
    pendingUpdates_.clear();
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(const void* owner) {
    for (UpdateEntry& e : updates_)
        if (e.owner == owner) e.paused = true;
    for (UpdateEntry& e : pendingUpdates_)
        if (e.owner == owner) e.paused = true;
    for (Timer& t : timers_)
        if (t.owner == owner) t.paused = true;
}

void Scheduler::resumeTarget(const void* owner) {
    for (UpdateEntry& e : updates_)
        if (e.owner == owner) e.paused = false;
    for (UpdateEntry& e : pendingUpdates_)
        if (e.owner == owner) e.paused = false;
    for (Timer& t : timers_)
        if (t.owner == owner) t.paused = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Index loops: callbacks may append timers, which can reallocate that vector. Updates
    // scheduled now wait in the pending list, so this one stays put and a cancelled
    // entry keeps its callback until the sweep: each runs in place, without a copy.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || updates_[i].paused) continue;
        updates_[i].callback(dt);
    }
    const std::size_t timerCount = timers_.size();  // timers added now start next step
    for (std::size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].removed || timers_[i].paused) continue;
        timers_[i].untilNext -= dt;
        while (!timers_[i].removed && !timers_[i].paused && timers_[i].untilNext <= kTimeEpsilon) {
            Timer& t = timers_[i];
            const bool last = t.remaining != kForever && --t.remaining == 0;
            const float firedDt = t.interval > 0 ? t.interval : dt;
            Callback callback = t.callback;
            if (last) {
                t.removed = true;
                t.callback = nullptr;
                needsSweep_ = true;
            } else {
                // A timed timer catches up after a long step; an every-step one fires once.
                t.untilNext = t.interval > 0 ? t.untilNext + t.interval : 0;
            }
            callback(firedDt);
            if (last || timers_[i].interval <= 0) break;
        }
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.removed; });
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    for (UpdateEntry& entry : pendingUpdates_) insertUpdate(std::move(entry));
    pendingUpdates_.clear();
}

}  // namespace engine
