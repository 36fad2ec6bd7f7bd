/*
 * Answers the game's SDK calls on a desktop. A call is looked up by method and signature in a
 * fixed table, its arguments are checked, and the handler found then reads the settings, drives
 * the presenter or writes a log line. A rewarded video runs from its handler to the presenter,
 * whose callback starts a thread that enters the game's native reward function. The device id is
 * made on first request and kept in a file. The object has to be owned by a shared_ptr, because
 * the video callback refers to it weakly.
 */
#include "app/sdk/DesktopSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <utility>

#include "app/sdk/LumenNatives.h"
#include "app/sdk/TeskSDK.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kLogTag = "main";
constexpr const char* kDeviceIdFile = "sdk_device_id";
constexpr size_t kDeviceIdLength = 32;

// Accepts exactly 32 lowercase hex digits. Uppercase letters, a shortened id or a trailing
// carriage return fail, and deviceId() then makes a new id.
bool isDeviceId(const std::string& text) {
    if (text.size() != kDeviceIdLength) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string makeDeviceId() {
    std::random_device entropy;
    std::string id;
    constexpr const char* kHex = "0123456789abcdef";
    while (id.size() < kDeviceIdLength) {
        // One draw supplies up to eight digits, lowest four bits first: a value ending in hex a5
        // adds '5', then 'a'. Four draws fill the 32 digits.
        unsigned bits = entropy();
        for (int nibble = 0; nibble < 8 && id.size() < kDeviceIdLength; ++nibble, bits >>= 4)
            id += kHex[bits & 15u];
    }
    return id;
}

// The id is the player's only credential on the leaderboard: readable by the owner alone.
constexpr mode_t kDeviceIdMode = S_IRUSR | S_IWUSR;

// Written to a temporary file first, so a crash never leaves half an id behind.
bool storeDeviceId(const std::string& path, const std::string& id) {
    // The temporary lies beside its target, so the rename stays within one directory and can
    // replace the old file in a single step.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kDeviceIdMode);
    if (fd < 0) return false;
    // A temporary left over from an older run keeps its mode through O_CREAT.
    bool written = ::fchmod(fd, kDeviceIdMode) == 0 &&
                   ::write(fd, id.data(), id.size()) == static_cast<ssize_t>(id.size());
    // close() stands first in the condition so that the descriptor is released even after a failed
    // write; an error from close() itself also counts as failure.
    written = ::close(fd) == 0 && written;
    if (!written) return false;
    // With an error code the rename reports failure through the return value instead of throwing.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// Ids kept by older versions were readable by everyone.
void restrictToOwner(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(path.c_str(), kDeviceIdMode);
}

// Both accessors throw on a missing index or another type, so handlers rely on call() having
// matched the arguments to the signature first.
std::string text(const SdkCall& call, size_t index) {
    return std::get<std::string>(call.arguments.at(index));
}
int number(const SdkCall& call, size_t index) {
    return std::get<int>(call.arguments.at(index));
}

}  // namespace

DesktopSdk::DesktopSdk(DesktopSdkSettings settings, std::string dataDirectory)
    : settings_(std::move(settings)),
      dataDirectory_(std::move(dataDirectory)),
      presenter_(std::make_shared<DesktopAdPresenter>()) {}

DesktopSdk::~DesktopSdk() {
    // Destroying a thread that is still joinable would terminate the process.
    if (delivery_.joinable()) delivery_.join();
}

std::shared_ptr<DesktopSdk> DesktopSdk::install() {
    auto sdk =
        std::make_shared<DesktopSdk>(loadDesktopSdkSettings(), engine::FileUtils::shared().writablePath());
    TeskSDK::setBackend(sdk);
    return sdk;
}

void DesktopSdk::setPresenter(std::shared_ptr<DesktopAdPresenter> presenter) {
    // A null presenter is replaced by the base one, so presenter_ can be used everywhere without a
    // check.
    presenter_ = presenter ? std::move(presenter) : std::make_shared<DesktopAdPresenter>();
    // The banner may have been switched on before this presenter arrived, so the remembered state
    // is passed on to it.
    presenter_->setBannerVisible(bannerVisible_);
}

const std::string& DesktopSdk::deviceId() {
    if (!deviceId_.empty()) return deviceId_;
    const std::string path = dataDirectory_ + kDeviceIdFile;
    std::ifstream in(path, std::ios::binary);
    std::string stored;
    // Only the first line counts. An absent, unreadable or malformed file falls through to making
    // a new id.
    if (in && std::getline(in, stored) && isDeviceId(stored)) {
        restrictToOwner(path);
        deviceId_ = stored;
        return deviceId_;
    }
    // The member is set before storing, so a failed write still leaves one stable id for this run;
    // without a valid file the next run makes another.
    deviceId_ = makeDeviceId();
    if (!storeDeviceId(path, deviceId_)) {
        engine::logFormat(engine::LogLevel::Warning, kLogTag, "SDK desktop: cannot keep the device id in %s",
                          path.c_str());
    }
    return deviceId_;
}

// An empty optional means the operation was not carried out, while monostate means it ran and has
// no value to return. The table is built once for the process, so handlers receive the instance as
// a parameter instead of capturing it.
std::optional<SdkValue> DesktopSdk::call(const SdkCall& call) {
    using Handler = std::function<SdkValue(DesktopSdk&, const SdkCall&)>;
    const auto logOnly = [](DesktopSdk&, const SdkCall& c) -> SdkValue {
        engine::logFormat(engine::LogLevel::Info, kLogTag, "SDK desktop: %s", c.method.c_str());
        return std::monostate{};
    };
    const auto banner = [](bool visible) {
        // The flag is captured by value, since the returned handler lives on in the table after
        // banner() has returned.
        return [visible](DesktopSdk& sdk, const SdkCall&) -> SdkValue {
            sdk.bannerVisible_ = visible;
            sdk.presenter_->setBannerVisible(visible);
            return std::monostate{};
        };
    };
    // Keyed by method and signature: a call with any other signature is one this SDK lacks.
    static const std::map<std::pair<std::string, std::string>, Handler> kHandlers = {
        {{"closeBanner", "()V"}, banner(false)},
        {{"showBanner", "(I)V"}, banner(true)},
        {{"showBanner", "(Ljava/lang/String;I)V"}, banner(true)},
        {{"hasFull", "(Ljava/lang/String;)Z"},
         [](DesktopSdk& sdk, const SdkCall&) -> SdkValue { return sdk.settings_.hasFull; }},
        {{"loadFullAd", "(Ljava/lang/String;)V"}, logOnly},
        {{"showFullAd", "(Ljava/lang/String;)V"},
         [](DesktopSdk& sdk, const SdkCall&) -> SdkValue {
             sdk.presenter_->showFullAd();
             return std::monostate{};
         }},
        {{"showPromoteAd", "(Ljava/lang/String;)V"}, logOnly},
        {{"hasRewardAd", "()Z"},
         [](DesktopSdk& sdk, const SdkCall&) -> SdkValue { return sdk.settings_.hasRewardAd; }},
        {{"showRewardAd", "(Ljava/lang/String;I)V"},
         [](DesktopSdk& sdk, const SdkCall& c) -> SdkValue {
             // Argument 0 is the string of the signature; the reward id is the integer after it.
             sdk.playRewardVideo(number(c, 1));
             return std::monostate{};
         }},
        {{"hasNative", "(Ljava/lang/String;)Z"},
         [](DesktopSdk& sdk, const SdkCall&) -> SdkValue { return sdk.settings_.hasNative; }},
        {{"showNativeBanner", "(Ljava/lang/String;IILjava/lang/String;)Z"},
         [](DesktopSdk&, const SdkCall&) -> SdkValue { return false; }},
        {{"closeNativeBanner", "(Ljava/lang/String;)V"}, logOnly},
        {{"trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V"},
         [](DesktopSdk&, const SdkCall& c) -> SdkValue {
             engine::logFormat(engine::LogLevel::Info, kLogTag, "SDK desktop: event %s (%s)",
                               text(c, 0).c_str(), text(c, 1).c_str());
             return std::monostate{};
         }},
        {{"getRemoteConfigBoolean", "(Ljava/lang/String;)Z"},
         [](DesktopSdk& sdk, const SdkCall& c) -> SdkValue {
             auto found = sdk.settings_.booleans.find(text(c, 0));
             // A key absent from the settings answers false; the integer lookup below answers 0 in
             // the same way.
             return found != sdk.settings_.booleans.end() && found->second;
         }},
        {{"getRemoteConfigInt", "(Ljava/lang/String;)I"},
         [](DesktopSdk& sdk, const SdkCall& c) -> SdkValue {
             auto found = sdk.settings_.integers.find(text(c, 0));
             return found != sdk.settings_.integers.end() ? found->second : 0;
         }},
        {{"getConfig", "(I)Ljava/lang/String;"},
         [](DesktopSdk& sdk, const SdkCall& c) -> SdkValue {
             switch (number(c, 0)) {
                 case 7:
                     return sdk.settings_.country;
                 case 8:
                     return sdk.settings_.version;
                 case 11:
                     // The first request may create the id file.
                     return sdk.deviceId();
                 default:
                     // Codes without a case get an empty JSON object, wrapped as a string so that
                     // the variant holds text and not a character pointer.
                     return std::string("{}");
             }
         }},
        // The quit dialog of a desktop is the window closing: the game has saved before asking.
        {{"onQuit", "()V"},
         [](DesktopSdk&, const SdkCall&) -> SdkValue {
             engine::Director::shared().requestQuit();
             return std::monostate{};
         }},
        {{"rate", "()V"}, logOnly},
        {{"share", "()V"}, logOnly},
    };
    auto handler = kHandlers.find({call.method, call.signature});
    if (handler == kHandlers.end()) return std::nullopt;
    auto signature = engine::parseJniSignature(call.signature);
    // Checked before the handler runs, because the handlers unpack their arguments without looking
    // at the types themselves.
    if (!signature || !engine::argumentsMatch(*signature, call.arguments)) return std::nullopt;
    return handler->second(*this, call);
}

void DesktopSdk::playRewardVideo(int rewardId) {
    // The presenter keeps the callback while a video plays, and this object owns the presenter; a
    // strong pointer here could make the two keep each other alive. If the SDK is gone when the
    // video ends, the result is dropped.
    std::weak_ptr<DesktopSdk> self = weak_from_this();
    presenter_->playRewardVideo(settings_.rewardSeconds, [self, rewardId](bool watched) {
        if (auto sdk = self.lock()) sdk->deliverReward(watched, rewardId);
    });
}

void DesktopSdk::deliverReward(bool success, int rewardId) {
    // Assigning to a joinable thread would terminate the process, so the previous delivery is
    // awaited first. This also keeps results in order, at the price of blocking the caller until
    // the earlier one is through.
    if (delivery_.joinable()) delivery_.join();
    // Only the two values are captured, so the thread does not touch this object's members.
    delivery_ = std::thread([success, rewardId] {
        Java_com_android_client_Lumen_rr(nullptr, nullptr, success ? JNI_TRUE : JNI_FALSE, rewardId);
    });
}
