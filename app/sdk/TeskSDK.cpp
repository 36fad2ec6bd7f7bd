/*
 * Turns each typed SDK operation into an SdkCall (method name, JNI signature, arguments) and sends
 * it through invoke() to the current backend. The backend is chosen afresh for each call, and
 * invoke() answers nothing when the call cannot be made or the answer has the wrong type; the
 * public methods that return a value then turn nothing into false, 0 or "{}". The callback slots
 * defined here carry reports the other way and play no part in invoke().
 */
#include "app/sdk/TeskSDK.h"

#include <cassert>
#include <string>

#include "app/sdk/JniSdkBackend.h"
#include "engine/core/Log.h"
#include "engine/jni/Jni.h"

std::function<void(bool, int)> TeskSDK::rewardAdCallback_;
std::function<void(int, bool, int)> TeskSDK::snsCallback_;
std::function<void(bool, bool, const char*, const char*)> TeskSDK::leaderBoardCallback_;
std::function<void(int, bool, const char*)> TeskSDK::serverCallback_;
std::function<void(int, bool, const char*)> TeskSDK::cacheCallback_;
std::function<void(int, const char*)> TeskSDK::adshowdCallback_;
std::function<void(int, const char*)> TeskSDK::adclickedCallback_;
std::function<void(int, const char*)> TeskSDK::adclosedCallback_;
std::function<void(const char*, bool)> TeskSDK::adloadCallback_;

namespace {

constexpr const char* kLogTag = "main";

// Never destroyed, like the SDK itself: a backend may hold engine nodes (the desktop ads) and
// threads, which must not be torn down after the engine's own statics at process exit.
std::shared_ptr<SdkBackend>& installedBackend() {
    // Made on first use, holding a null shared_ptr until setBackend fills it.
    static auto* backend = new std::shared_ptr<SdkBackend>();
    return *backend;
}

// An installed backend wins even when a JavaVM is present; JNI comes next, and null means no SDK.
// The pointer is only borrowed, so the backend must not be replaced while a call through it is
// running.
SdkBackend* activeBackend() {
    if (SdkBackend* installed = installedBackend().get()) return installed;
    if (engine::Jni::javaVM()) {
        static JniSdkBackend jniBackend;
        return &jniBackend;
    }
    return nullptr;
}

// Runs one operation. Answers nothing when it could not be made: no SDK, the method is
// missing, or the answer is not of the signature's type (a confused backend reads as "no").
std::optional<SdkValue> invoke(const char* method, const char* signature,
                               std::vector<SdkValue> arguments = {}) {
    SdkBackend* backend = activeBackend();
    if (!backend) {
        engine::logFormat(engine::LogLevel::Debug, kLogTag, "SDK: no SDK for %s%s", method, signature);
        return std::nullopt;
    }
    auto answer = backend->call({method, signature, std::move(arguments)});
    if (!answer) {
        engine::logFormat(engine::LogLevel::Info, kLogTag, "SDK: %s%s unavailable, skipped", method,
                          signature);
        return std::nullopt;
    }
    // The part after the closing parenthesis gives the expected type: "(I)Ljava/lang/String;"
    // demands a text, while "()V" demands std::monostate.
    auto parsed = engine::parseJniSignature(signature);
    assert(parsed && "every operation's signature is one the seam understands");
    // This check lets the callers below use std::get without testing again; on another alternative
    // std::get would throw.
    if (engine::typeOf(*answer) != parsed->answer) {
        engine::logFormat(engine::LogLevel::Warning, kLogTag, "SDK: %s%s answered the wrong type", method,
                          signature);
        return std::nullopt;
    }
    return answer;
}

// Copies the view into an owned string, so the argument does not depend on the caller's buffer.
SdkValue text(std::string_view value) {
    return std::string(value);
}

// False stands both for a "no" from the SDK and for no answer; std::get is reached only when there
// is one.
bool asBool(const std::optional<SdkValue>& answer) {
    return answer && std::get<bool>(*answer);
}

}  // namespace

// The previous backend loses this reference here and is destroyed if nobody else holds it.
void TeskSDK::setBackend(std::shared_ptr<SdkBackend> backend) {
    installedBackend() = std::move(backend);
}

void TeskSDK::closeBanner() {
    invoke("closeBanner", "()V");
}

void TeskSDK::showBanner(int position) {
    invoke("showBanner", "(I)V", {position});
}

// Shares its Java name with the overload above, so a backend has to tell the two apart by
// signature.
void TeskSDK::showBanner(std::string_view tag, int position) {
    invoke("showBanner", "(Ljava/lang/String;I)V", {text(tag), position});
}

bool TeskSDK::hasFull(std::string_view tag) {
    return asBool(invoke("hasFull", "(Ljava/lang/String;)Z", {text(tag)}));
}

void TeskSDK::loadFullAd(std::string_view tag) {
    invoke("loadFullAd", "(Ljava/lang/String;)V", {text(tag)});
}

void TeskSDK::showFullAd(std::string_view tag) {
    invoke("showFullAd", "(Ljava/lang/String;)V", {text(tag)});
}

void TeskSDK::showPromoteAd(std::string_view tag) {
    invoke("showPromoteAd", "(Ljava/lang/String;)V", {text(tag)});
}

bool TeskSDK::hasRewardAd() {
    return asBool(invoke("hasRewardAd", "()Z"));
}

void TeskSDK::showRewardAd(std::string_view tag, int rewardId) {
    invoke("showRewardAd", "(Ljava/lang/String;I)V", {text(tag), rewardId});
}

bool TeskSDK::hasNative(std::string_view tag) {
    return asBool(invoke("hasNative", "(Ljava/lang/String;)Z", {text(tag)}));
}

// Signature and argument list must stay in step: text, int, int, text, then Z for the boolean
// answer. A change to one needs the same change in the other.
bool TeskSDK::showNativeBanner(std::string_view tag, int position, int offset, std::string_view configFile) {
    return asBool(invoke("showNativeBanner", "(Ljava/lang/String;IILjava/lang/String;)Z",
                         {text(tag), position, offset, text(configFile)}));
}

void TeskSDK::closeNativeBanner(std::string_view tag) {
    invoke("closeNativeBanner", "(Ljava/lang/String;)V", {text(tag)});
}

void TeskSDK::trackEvent(std::string_view event, std::string_view detail) {
    invoke("trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", {text(event), text(detail)});
}

bool TeskSDK::getRemoteConfigBoolean(std::string_view key) {
    return asBool(invoke("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", {text(key)}));
}

// An unavailable value reads as 0, so a caller cannot tell it from a configured 0.
int TeskSDK::getRemoteConfigInt(std::string_view key) {
    auto answer = invoke("getRemoteConfigInt", "(Ljava/lang/String;)I", {text(key)});
    return answer ? std::get<int>(*answer) : 0;
}

std::string TeskSDK::getConfig(int id) {
    auto answer = invoke("getConfig", "(I)Ljava/lang/String;", {id});
    // The fallback is an empty JSON object rather than an empty string, so it still parses as
    // JSON.
    return answer ? std::get<std::string>(std::move(*answer)) : std::string("{}");
}

void TeskSDK::onQuit() {
    invoke("onQuit", "()V");
}

void TeskSDK::rate() {
    invoke("rate", "()V");
}

void TeskSDK::share() {
    invoke("share", "()V");
}
