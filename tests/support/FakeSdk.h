#pragma once
// A recording SDK for tests: scripted answers, missing methods on demand, and a log of every
// call with its method, signature and arguments.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/sdk/SdkBackend.h"

/// Records each call. An unscripted method answers its type's neutral value (nothing,
/// false, 0, ""); a scripted one answers its script; a missing one answers nothing, which
/// the game reads as false, 0 or "{}".
class FakeSdk final : public SdkBackend {
public:
    /// Answers `answer` for this method and signature from now on (and makes it present).
    void setAnswer(const std::string& method, const std::string& signature, SdkValue answer);
    /// Makes the method absent, as when the Java class lacks it.
    void setMissing(const std::string& method, const std::string& signature);
    /// Runs after each call is recorded, on the calling thread (e.g. to answer showRewardAd).
    void setOnCall(std::function<void(const SdkCall&)> onCall);

    /// Every call so far, in order.
    const std::vector<SdkCall>& calls() const { return calls_; }
    /// The calls of one method, any signature, in order.
    std::vector<SdkCall> callsTo(std::string_view method) const;
    void clearCalls() { calls_.clear(); }

    /// Sends a rewarded-video result the way the SDK does: through the native entry, on a
    /// thread of its own (joined before returning).
    static void deliverRewardFromSdkThread(bool success, int rewardId);

    std::optional<SdkValue> call(const SdkCall& call) override;

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::optional<SdkValue>> scripts_;
    std::vector<SdkCall> calls_;
    std::function<void(const SdkCall&)> onCall_;
};

/// Puts a fresh FakeSdk behind the seam for the scope; the automatic choice returns after.
class ScopedFakeSdk {
public:
    ScopedFakeSdk();
    ~ScopedFakeSdk();
    ScopedFakeSdk(const ScopedFakeSdk&) = delete;
    ScopedFakeSdk& operator=(const ScopedFakeSdk&) = delete;

    FakeSdk& operator*() { return *fake_; }
    FakeSdk* operator->() { return fake_.get(); }
    const FakeSdk* operator->() const { return fake_.get(); }

private:
    std::shared_ptr<FakeSdk> fake_;
};
