/*
 * Holds process-wide leaderboard state in a known condition for the lifetime of one LbStage:
 * environment variables, the SDK backend, the shared HTTP client's time-outs and the static
 * members of the screens. The constructor sets them up, and the destructor first drains pending
 * requests and then undoes the setup. In between, the waiting loops step frames with short real
 * sleeps, because replies arrive in real time while their handlers run from the frames. As the
 * state is global, two stages must not exist at once.
 */
#include "tests/lbscreens/LbStage.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/sdk/TeskSDK.h"
#include "data/uiData.h"
#include "engine/jni/JniSignature.h"
#include "engine/net/HttpClient.h"
#include "leaderboard/LeaderBoardSession.h"
#include "leaderboard/LeaderBoardSettings.h"
#include "leaderboard/dialogs/CCTextInputAction.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "screens/LayerWinEngine.h"

namespace {

constexpr int kCountryConfig = 7;
constexpr int kDeviceIdConfig = 11;

void resetLeaderBoardState() {
    uiData::resetForTests();
    LayerTopLine::resetForTests();
    CCTextInputAction::resetForTests();
    LayerUpdateName::PrePlayerName.clear();
    LayerWinEngine::commitWinScore = 0;
    // True means that no score waits to be sent again; with false, opening the board would submit
    // commitWinScore.
    LayerWinEngine::commitWinSucces = true;
    LeaderBoardSession::dropHeldProof();
}

}  // namespace

// The call is recorded before it is answered, so count() also sees calls that get no value.
// Methods other than getConfig, and getConfig with another id, get the default of the return type
// in their JNI signature; a signature that does not parse gives nullopt.
std::optional<SdkValue> DeviceSdk::call(const SdkCall& call) {
    calls.push_back(call);
    if (call.method == "getConfig" && call.arguments.size() == 1 &&
        std::holds_alternative<int>(call.arguments[0])) {
        const int id = std::get<int>(call.arguments[0]);
        if (id == kDeviceIdConfig) return deviceId;
        if (id == kCountryConfig) return country;
    }
    if (auto signature = engine::parseJniSignature(call.signature))
        return engine::defaultValueOf(signature->answer);
    return std::nullopt;
}

int DeviceSdk::count(std::string_view method) const {
    int n = 0;
    for (const SdkCall& c : calls) n += c.method == method ? 1 : 0;
    return n;
}

LbStage::LbStage(const std::string& baseUrl) : sdk_(std::make_shared<DeviceSdk>()) {
    setenv(tesk::kLeaderBoardUrlVariable, baseUrl.c_str(), 1);
    setenv(tesk::kLeaderBoardAppIdVariable, "1001", 1);
    TeskSDK::setBackend(sdk_);
    resetLeaderBoardState();
    engine::HttpClient::shared().setTimeouts(kRequestTimeout, kRequestTimeout);
}

LbStage::~LbStage() {
    // Handlers of requests still in flight must not run into the next test.
    stepUntilIdle(20);
    // Comes after the drain, so handlers that run during it still find the backend, the time-outs
    // and the settings in place.
    TeskSDK::setBackend(nullptr);
    const engine::HttpClientOptions defaults;
    engine::HttpClient::shared().setTimeouts(defaults.connectTimeout, defaults.totalTimeout);
    unsetenv(tesk::kLeaderBoardUrlVariable);
    unsetenv(tesk::kLeaderBoardAppIdVariable);
    resetLeaderBoardState();
}

bool LbStage::stepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10) * SL_TEST_TIME_SCALE;
    // The condition is tested before the clock and before the first step, so one that already
    // holds costs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        stage_.host().step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LbStage::stepUntilIdle(float seconds) {
    // Scaled like the request time-out: a stalled request must be able to time out within it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds * SL_TEST_TIME_SCALE);
    while (engine::HttpClient::shared().pendingCount() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        stage_.host().step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string LbStage::screenshot(const std::string& name) {
    const char* dir = std::getenv("SL_SCREENSHOT_DIR");
    if (!dir || !*dir) return {};
    const std::string path = std::string(dir) + "/" + name;
    // A failed save gives the same empty string as an unset directory.
    return stage_.host().saveScreenshot(path) ? path : std::string{};
}
