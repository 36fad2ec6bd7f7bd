/*
 * Stands in for the SDK behind TeskSDK: a test scripts replies keyed by method and signature,
 * calls made through the installed backend arrive in call(), and the log is read back afterwards.
 * A script outranks the neutral default, and ScopedFakeSdk ties the installation to a scope.
 */
#include "tests/support/FakeSdk.h"

#include <thread>

#include "app/sdk/LumenNatives.h"
#include "app/sdk/TeskSDK.h"

void FakeSdk::setAnswer(const std::string& method, const std::string& signature, SdkValue answer) {
    scripts_[{method, signature}] = std::move(answer);
}

void FakeSdk::setMissing(const std::string& method, const std::string& signature) {
    scripts_[{method, signature}] = std::nullopt;
}

void FakeSdk::setOnCall(std::function<void(const SdkCall&)> onCall) {
    onCall_ = std::move(onCall);
}

std::vector<SdkCall> FakeSdk::callsTo(std::string_view method) const {
    std::vector<SdkCall> matching;
    for (const SdkCall& c : calls_) {
        if (c.method == method) matching.push_back(c);
    }
    return matching;
}

void FakeSdk::deliverRewardFromSdkThread(bool success, int rewardId) {
    std::thread sdkThread([=] {
        Java_com_android_client_Lumen_rr(nullptr, nullptr, success ? JNI_TRUE : JNI_FALSE, rewardId);
    });
    sdkThread.join();
}

// Logs first, so the callback already finds this call in calls(). The answer is fixed before the
// callback runs: a setAnswer made inside it counts from the next call on. A scripted nullopt and
// an unparsable signature both yield nothing.
std::optional<SdkValue> FakeSdk::call(const SdkCall& call) {
    calls_.push_back(call);
    std::optional<SdkValue> answer;
    if (auto script = scripts_.find({call.method, call.signature}); script != scripts_.end()) {
        answer = script->second;
    } else if (auto signature = engine::parseJniSignature(call.signature)) {
        answer = engine::defaultValueOf(signature->answer);
    }
    if (onCall_) onCall_(call);
    return answer;
}

ScopedFakeSdk::ScopedFakeSdk() : fake_(std::make_shared<FakeSdk>()) {
    TeskSDK::setBackend(fake_);
}

ScopedFakeSdk::~ScopedFakeSdk() {
    TeskSDK::setBackend(nullptr);
}
