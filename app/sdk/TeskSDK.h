#pragma once
// The game's front to the app's SDK: the typed operations it calls and the callback slots
// the SDK's native entries forward to.

#include <functional>
#include <memory>
#include <string_view>

#include "app/sdk/SdkBackend.h"

/// SDK operations (class-wide, main thread) and the callback slots of the SDK's
/// asynchronous reports. An operation the SDK lacks is skipped and answers false, 0 or "{}".
class TeskSDK {
public:
    /// Java class whose static methods the JNI side calls.
    static constexpr const char* kJavaClass = "com/android/client/Lumen";

    /// Callback slots, empty at load. Written on the main thread before the SDK can answer;
    /// called on an SDK thread, so handlers must not touch scene objects. Text arguments are
    /// valid only during the handler call.
    static std::function<void(bool success, int rewardId)> rewardAdCallback_;
    static std::function<void(int, bool, int)> snsCallback_;
    static std::function<void(bool, bool, const char*, const char*)> leaderBoardCallback_;
    static std::function<void(int, bool, const char*)> serverCallback_;
    static std::function<void(int, bool, const char*)> cacheCallback_;
    static std::function<void(int, const char*)> adshowdCallback_;
    static std::function<void(int, const char*)> adclickedCallback_;
    static std::function<void(int, const char*)> adclosedCallback_;
    static std::function<void(const char*, bool)> adloadCallback_;

    /// Puts a backend behind the seam (null: back to the automatic choice, which is the JNI
    /// side when a JavaVM is present and no SDK at all otherwise). Main thread only.
    static void setBackend(std::shared_ptr<SdkBackend> backend);

    static void closeBanner();
    static void showBanner(int position = 4);
    static void showBanner(std::string_view tag, int position);
    static bool hasFull(std::string_view tag = "passlevel");
    static void loadFullAd(std::string_view tag = "passlevel");
    static void showFullAd(std::string_view tag = "passlevel");
    static void showPromoteAd(std::string_view tag = "default");
    static bool hasRewardAd();
    /// The result comes later through rewardAdCallback_ with the same id.
    static void showRewardAd(std::string_view tag = "default", int rewardId = 1);
    static bool hasNative(std::string_view tag = "loading");
    static bool showNativeBanner(std::string_view tag = "loading", int position = 37, int offset = 0,
                                 std::string_view configFile = "config.json");
    static void closeNativeBanner(std::string_view tag = "loading");
    static void trackEvent(std::string_view event, std::string_view detail = "default,default");
    static bool getRemoteConfigBoolean(std::string_view key);
    static int getRemoteConfigInt(std::string_view key);
    /// Configuration text: 7 country code, 8 app version, 11 device id; "{}" when unavailable.
    static std::string getConfig(int id);
    static void onQuit();
    static void rate();
    static void share();
};
