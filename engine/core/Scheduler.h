#pragma once
// Per-frame updates and timed callbacks, driven by the director's step.

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

/// Runs per-frame updates (ordered by priority, then by arrival) and timers (fire after a
/// delay, then every interval, a given number of times). Owners are identified by address;
/// everything an owner scheduled can be cancelled, paused and resumed together.
/// Scheduling or cancelling from inside a callback is safe.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

    /// Calls `callback(dt)` every step. Lower priority runs first. One update per owner:
    /// a second call replaces the first.
    void scheduleUpdate(const void* owner, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(const void* owner);

    /// A timer under (owner, key): first fires `delay` seconds after now (or `interval` when
    /// delay is 0), then every `interval`, `times` times in all. Interval 0 means every step.
    /// The same key replaces an earlier timer of that owner.
    void schedule(const void* owner, std::string key, Callback callback, float interval,
                  unsigned times = kForever, float delay = 0, bool paused = false);
    /// Fires once, `delay` seconds from now.
    void scheduleOnce(const void* owner, std::string key, Callback callback, float delay,
                      bool paused = false);
    void unschedule(const void* owner, const std::string& key);
    bool isScheduled(const void* owner, const std::string& key) const;

    /// Cancels the owner's update and timers.
    void unscheduleAllFor(const void* owner);
    /// Cancels everything (used when the director resets).
    void unscheduleAll();

    /// A paused owner's update and timers neither run nor count time.
    void pauseTarget(const void* owner);
    void resumeTarget(const void* owner);

    /// Runs the updates, then the timers, for a step of `dt` seconds.
    void update(float dt);

private:
    struct UpdateEntry {
        const void* owner;
        int priority;
        Callback callback;
        bool paused;
        bool removed;
    };
    struct Timer {
        const void* owner;
        std::string key;
        Callback callback;
        float interval;
        float untilNext;
        unsigned remaining;
        bool paused;
        bool removed;
    };

    void sweep();
    void retireUpdate(UpdateEntry& entry);
    void insertUpdate(UpdateEntry entry);
    Timer* findTimer(const void* owner, const std::string& key);
    const Timer* findTimer(const void* owner, const std::string& key) const;

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
