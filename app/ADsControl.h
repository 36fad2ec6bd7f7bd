#pragma once
// Full-screen ad timing marks, and the hand-off of rewarded-video results from SDK threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

/// Remembers when a full-screen ad ran and whether the app went to the background because of
/// it, so that coming back from an ad never starts the home ad. Main thread only, except the
/// two reward values, which are atomic.
class ADsControl {
public:
    /// Seconds since the epoch, with a fraction.
    using Clock = std::function<double()>;

    /// The one instance, created on first use and never destroyed.
    static ADsControl* getInstance();

    /// Replaces the wall clock (tests); an empty clock restores it.
    void setClock(Clock clock);

    /// An ad starts now.
    void setShowAdTime();
    /// The ad is over; clears the mark.
    void setCloseAdTime();
    /// The app goes to the background: within 1 s of an ad start that counts as the ad
    /// itself taking over the screen, otherwise the departure time is recorded.
    void enterBackgroundSetFlag();
    /// On return: may a home ad run? True only after a background stay, with no ad on screen,
    /// more than adInterval after the recorded moment. Clears both marks.
    bool enterForegroundCanShowAd();
    /// Now, from the clock.
    double getCurrentTime();

    double adInterval = 8.0;      ///< minimum seconds between the recorded moment and a home ad
    double adTime = 0;            ///< last ad start or departure to the background; 0 = none
    bool adShowing = false;       ///< an ad is (or was just) on screen
    bool wentBackground = false;  ///< been in the background since the last foreground decision

    /// The rewarded video was watched to the end.
    static std::atomic<bool> RewardResult;
    /// Reward id of the pending result; -1 = nothing pending.
    static std::atomic<std::int32_t> curVideoRewardID;

    /// A rewarded-video result as the main thread sees it.
    struct RewardReport {
        std::int32_t rewardId;
        bool success;
    };
    /// Publishes a result from any thread: the result first, then the id (release).
    static void publishReward(bool success, std::int32_t rewardId);
    /// The pending result, if any: the id first, then the result (acquire), so a new id is
    /// never paired with an old result.
    static std::optional<RewardReport> pendingReward();
    /// Marks the result as consumed (false, -1).
    static void clearReward();

private:
    ADsControl() = default;
    Clock clock_;
};
