/*
 * Decides whether coming back from the background may start a home ad, and hands a rewarded-video
 * result over through two static atomics. Ad starts and departures to the background write the
 * same mark, adTime, and the return compares the clock with it. The expected order is departure,
 * then return.
 */
#include "app/ADsControl.h"

#include <chrono>
#include <utility>

std::atomic<bool> ADsControl::RewardResult{false};
std::atomic<std::int32_t> ADsControl::curVideoRewardID{-1};

namespace {

// Leaving within this many seconds of an ad start is the ad taking over the screen.
constexpr double kAdTakeOverSeconds = 1.0;

double wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1e6;
}

}  // namespace

ADsControl* ADsControl::getInstance() {
    static ADsControl instance;
    return &instance;
}

void ADsControl::setClock(Clock clock) {
    clock_ = std::move(clock);
}

double ADsControl::getCurrentTime() {
    return clock_ ? clock_() : wallClockSeconds();
}

void ADsControl::setShowAdTime() {
    adTime = getCurrentTime();
    adShowing = true;
}

void ADsControl::setCloseAdTime() {
    adTime = 0;
    adShowing = false;
}

void ADsControl::enterBackgroundSetFlag() {
    const double now = getCurrentTime();
    // With an ad started at 100.0, leaving at 100.4 keeps that mark and the flag; leaving at 103.0
    // moves the mark to 103.0.
    if (now - adTime < kAdTakeOverSeconds) {
        adShowing = true;
    } else {
        adTime = now;
    }
    wentBackground = true;
}

bool ADsControl::enterForegroundCanShowAd() {
    // Evaluated before the flags are reset below. The comparison is strict: a mark of 103.0 and a
    // return at 111.0 give exactly 8.0, which is refused.
    const bool canShow = getCurrentTime() - adTime > adInterval && !adShowing && wentBackground;
    adShowing = false;
    wentBackground = false;
    return canShow;
}

void ADsControl::publishReward(bool success, std::int32_t rewardId) {
    RewardResult.store(success, std::memory_order_release);
    curVideoRewardID.store(rewardId, std::memory_order_release);
}

std::optional<ADsControl::RewardReport> ADsControl::pendingReward() {
    const std::int32_t id = curVideoRewardID.load(std::memory_order_acquire);
    if (id == -1) return std::nullopt;
    return RewardReport{id, RewardResult.load(std::memory_order_acquire)};
}

void ADsControl::clearReward() {
    RewardResult.store(false, std::memory_order_release);
    curVideoRewardID.store(-1, std::memory_order_release);
}
