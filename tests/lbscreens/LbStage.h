#pragma once
// What the leaderboard screen tests share: a clean engine and player state, an SDK that answers
// the device id and the country, the leaderboard settings pointed at a loopback server, and
// stepping frames until the HTTP handlers have run.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdk/SdkBackend.h"
#include "fixtures/game/HeadlessStage.h"

/// Answers getConfig(11) with the device id and getConfig(7) with the country; every other
/// method its neutral value. Records every call.
class DeviceSdk final : public SdkBackend {
public:
    std::string deviceId = "device-lbscreens-1";
    std::string country = "DE";
    std::vector<SdkCall> calls;

    std::optional<SdkValue> call(const SdkCall& call) override;
    /// How many calls of the method were made.
    int count(std::string_view method) const;
};

/// The shared HTTP client's time-outs while a stage stands: a stalled server costs seconds
/// instead of the game's 15, yet tests that hold a reply back while they step dozens of frames
/// (slow on a loaded machine) keep it well inside the limit.
inline constexpr std::chrono::milliseconds kRequestTimeout{10000 * SL_TEST_TIME_SCALE};

class LbStage {
public:
    /// Points the leaderboard at `baseUrl` (app id 1001) with fresh state.
    explicit LbStage(const std::string& baseUrl);
    ~LbStage();
    LbStage(const LbStage&) = delete;
    LbStage& operator=(const LbStage&) = delete;

    HeadlessStage& stage() { return stage_; }
    DeviceSdk& sdk() { return *sdk_; }
    /// Steps frames (the director's frame hook dispatches HTTP handlers) until `done` or ten
    /// seconds (times SL_TEST_TIME_SCALE) have passed; whether `done` came true.
    bool stepUntil(const std::function<bool()>& done);
    /// Steps frames until no request is pending; whether that happened within `seconds` (times
    /// SL_TEST_TIME_SCALE).
    bool stepUntilIdle(float seconds = 10);
    /// Saves the current frame when SL_SCREENSHOT_DIR is set; the path, or empty.
    std::string screenshot(const std::string& name);

private:
    std::shared_ptr<DeviceSdk> sdk_;
    HeadlessStage stage_;
};
