#pragma once
// The desktop stand-in for the app's SDK: answers from a settings file, a device id kept in
// the user's data directory, and ads shown by a presenter the desktop front end provides.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/sdk/DesktopSdkSettings.h"
#include "app/sdk/SdkBackend.h"

/// How the stand-in shows its ads. This base shows nothing and finishes at once (headless);
/// the desktop front end puts in one that draws them above the running scene.
class DesktopAdPresenter {
public:
    virtual ~DesktopAdPresenter() = default;
    virtual void setBannerVisible(bool /*visible*/) {}
    virtual void showFullAd() {}
    /// Plays the rewarded video and calls `finished` on the main thread, true when it was
    /// watched to the end, false when the player closed it.
    virtual void playRewardVideo(int /*seconds*/, std::function<void(bool watched)> finished) {
        finished(true);
    }
};

/// Every operation of the game's SDK, as a desktop can do it. Rewarded-video results go back
/// on a thread of their own through the same native entry the Java SDK calls.
class DesktopSdk final : public SdkBackend, public std::enable_shared_from_this<DesktopSdk> {
public:
    /// `dataDirectory` ends with '/'; the device id file lives there.
    DesktopSdk(DesktopSdkSettings settings, std::string dataDirectory);
    ~DesktopSdk() override;  // waits for a result delivery still in flight

    /// Makes a stand-in from the settings file and the writable directory and puts it behind
    /// the seam. Returns it so the front end can give it a presenter.
    static std::shared_ptr<DesktopSdk> install();

    void setPresenter(std::shared_ptr<DesktopAdPresenter> presenter);
    bool bannerVisible() const { return bannerVisible_; }

    /// The device's id: read from the data directory, or made once and stored there.
    const std::string& deviceId();

    std::optional<SdkValue> call(const SdkCall& call) override;

private:
    void playRewardVideo(int rewardId);
    void deliverReward(bool success, int rewardId);

    DesktopSdkSettings settings_;
    std::string dataDirectory_;
    std::string deviceId_;
    std::shared_ptr<DesktopAdPresenter> presenter_;
    bool bannerVisible_ = false;
    std::thread delivery_;
};
