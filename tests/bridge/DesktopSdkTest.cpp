// The desktop stand-in SDK: settings over defaults, the kept device id, and rewarded-video
// results delivered from a thread of its own through the native entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/ADsControl.h"
#include "app/sdk/DesktopSdk.h"
#include "app/sdk/TeskSDK.h"
#include "engine/core/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a data directory of its own and installs the SDK behind TeskSDK, whose static
// calls are then answered by it.
class DesktopSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests do not find each other's device id.
        dataDirectory_ =
            fs::temp_directory_path() /
            ("sl_desktop_sdk_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dataDirectory_);
    }
    void TearDown() override {
        // The backend and the callback are static, so they are taken out before the directory they
        // rely on is deleted.
        TeskSDK::setBackend(nullptr);
        TeskSDK::rewardAdCallback_ = nullptr;
        ADsControl::clearReward();
        fs::remove_all(dataDirectory_);
    }
    // Puts a fresh DesktopSdk over the same directory, as a restart of the app would. Whatever a
    // second install still knows must have come from disk.
    std::shared_ptr<DesktopSdk> install(DesktopSdkSettings settings = {}) {
        auto sdk = std::make_shared<DesktopSdk>(std::move(settings), dataDirectory_.string() + "/");
        TeskSDK::setBackend(sdk);
        return sdk;
    }
    fs::path dataDirectory_;
};

TEST_F(DesktopSdkTest, AnswersTheDefaultConfiguration) {
    // Default settings and an empty directory, so the answers below are the built-in ones.
    install();
    for (const char* key :
         {"homeads", "gameoverads", "gameoverads_3rounds", "pauseads", "passlevelads", "reviveable"}) {
        EXPECT_TRUE(TeskSDK::getRemoteConfigBoolean(key)) << key;
    }
    // An unknown key answers 0 here and false below instead of failing, so a caller cannot tell it
    // from a real 0 or false.
    const std::vector<std::pair<const char*, int>> integers = {
        {"start", 600}, {"step", 600}, {"end", 3000}, {"revive_bonus", 500}, {"unknown", 0}};
    for (const auto& [key, value] : integers) EXPECT_EQ(TeskSDK::getRemoteConfigInt(key), value) << key;
    EXPECT_FALSE(TeskSDK::getRemoteConfigBoolean("unknown"));
    EXPECT_EQ(TeskSDK::getConfig(7), "US");
    EXPECT_EQ(TeskSDK::getConfig(8), "1.0");
    EXPECT_EQ(TeskSDK::getConfig(5), "{}");
    EXPECT_TRUE(TeskSDK::hasFull());
    EXPECT_TRUE(TeskSDK::hasRewardAd());
    EXPECT_FALSE(TeskSDK::hasNative());
}

TEST_F(DesktopSdkTest, SettingsFileOverridesDefaultsAndIgnoresWrongTypes) {
    // What the settings should hold after parsing. When parses is false there is no result, and
    // the remaining fields are not looked at.
    struct Case {
        const char* json;
        bool parses;
        bool reviveable;
        int start;
        const char* country;
        bool hasFull;
    };
    // Defaults survive value by value: 1.5 is no integer, "no" and 1 are no booleans, so each
    // leaves its default, while a proper 0 or false overrides it. Only text that is not a complete
    // JSON object, such as an array, a cut-off object or nothing, is refused as a whole.
    const std::vector<Case> cases = {
        {R"({"remoteConfig": {"reviveable": false, "start": 0}, "country": "DE", "hasFull": false})", true,
         false, 0, "DE", false},
        {R"({"remoteConfig": {"reviveable": "no", "start": 1.5}, "country": 7, "hasFull": 1})", true, true,
         600, "US", true},
        {R"({"remoteConfig": [1, 2]})", true, true, 600, "US", true},
        {R"({})", true, true, 600, "US", true},
        {R"([true])", false, true, 600, "US", true},
        {R"({"remoteConfig": {"reviveable": false)", false, true, 600, "US", true},
        {"", false, true, 600, "US", true},
    };
    for (const Case& c : cases) {
        auto settings = parseDesktopSdkSettings(c.json);
        ASSERT_EQ(settings.has_value(), c.parses) << c.json;
        // A refused text has no settings to read, so the checks below must be skipped.
        if (!settings) continue;
        EXPECT_EQ(settings->booleans.at("reviveable"), c.reviveable) << c.json;
        EXPECT_EQ(settings->integers.at("start"), c.start) << c.json;
        EXPECT_EQ(settings->country, c.country) << c.json;
        EXPECT_EQ(settings->hasFull, c.hasFull) << c.json;
    }
}

TEST_F(DesktopSdkTest, ShippedSettingsFileParses) {
    auto text = engine::FileUtils::shared().readAll(SL_CONTENT_DIR "/res/config/sdk_desktop.json");
    ASSERT_TRUE(text.has_value());
    auto settings = parseDesktopSdkSettings(*text);
    ASSERT_TRUE(settings.has_value());
    // at() throws for a key that is absent, so a lost default would fail the test too.
    EXPECT_TRUE(settings->booleans.at("reviveable"));
    EXPECT_EQ(settings->integers.at("start"), 600);
    EXPECT_EQ(settings->country, "US");
}

TEST_F(DesktopSdkTest, DeviceIdIsMadeOnceAndKept) {
    const std::string first = install()->deviceId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(TeskSDK::getConfig(11), first);
    // The second install has no memory of the first, so an equal id proves that it was written to
    // the directory.
    EXPECT_EQ(install()->deviceId(), first) << "a new run reads the kept id";

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next install reads it.
    std::ofstream(dataDirectory_ / "sdk_device_id", std::ios::trunc) << "../../not an id";
    const std::string remade = install()->deviceId();
    EXPECT_NE(remade, first);
    // The broken text must not leak into the new id, which may hold only lower-case hex digits.
    EXPECT_EQ(remade.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The replacement is saved as well; otherwise each start would make another id.
    EXPECT_EQ(install()->deviceId(), remade);
}

TEST_F(DesktopSdkTest, DeviceIdFileIsReadableByTheOwnerOnly) {
    const fs::path idFile = dataDirectory_ / "sdk_device_id";
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // Asking for the id is what creates the file, so the call is needed although its result is
    // dropped.
    install()->deviceId();
    EXPECT_EQ(fs::status(idFile).permissions(), ownerOnly) << "a new id";

    // An id kept world-readable by an older version is tightened when read.
    const std::string kept(32, 'a');
    // 32 hex digits have the form of a real id, so it is kept and the test reaches the path that
    // reads an existing file.
    std::ofstream(idFile, std::ios::trunc) << kept;
    // Set explicitly, because the mode of a newly written file depends on the umask of the
    // process.
    fs::permissions(idFile, ownerOnly | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(install()->deviceId(), kept);
    EXPECT_EQ(fs::status(idFile).permissions(), ownerOnly) << "a kept id";
}

TEST_F(DesktopSdkTest, RewardResultArrivesFromAnotherThreadThroughTheRewardSlot) {
    // Reports the result at once on the calling thread, so a change of thread seen by the test
    // must come from DesktopSdk.
    struct Presenter : DesktopAdPresenter {
        bool watched = true;
        void playRewardVideo(int, std::function<void(bool)> finished) override { finished(watched); }
    };
    auto presenter = std::make_shared<Presenter>();
    install()->setPresenter(presenter);
    // Written on the delivery thread and read on this one, hence atomic.
    std::atomic<std::thread::id> deliveredOn{};
    TeskSDK::rewardAdCallback_ = [&deliveredOn](bool success, int id) {
        // Stored before the result is published, so the id is already in place once the test sees
        // the report.
        deliveredOn = std::this_thread::get_id();
        ADsControl::publishReward(success, id);
    };
    for (bool watched : {true, false}) {
        // Without this the second round would find the report of the first and stop waiting at
        // once.
        ADsControl::clearReward();
        presenter->watched = watched;
        TeskSDK::showRewardAd("default", 1);
        std::optional<ADsControl::RewardReport> reward;
        // Waits up to about five seconds and takes the report in the loop condition, so it ends on
        // the first one. After a timeout the variable stays empty.
        for (int wait = 0; wait < 5000 && !(reward = ADsControl::pendingReward()); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(reward.has_value());
        EXPECT_EQ(reward->rewardId, 1);
        EXPECT_EQ(reward->success, watched);
        EXPECT_NE(deliveredOn.load(), std::this_thread::get_id());
    }
}

TEST_F(DesktopSdkTest, ACallWithAnUnknownSignatureIsAMissingMethod) {
    auto sdk = install();
    // The name exists but the signature does not match, so this counts as a missing method rather
    // than being converted.
    EXPECT_FALSE(sdk->call({"getConfig", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("7")}}));
    // Here the signature is right, but the argument is text where the signature says integer, and
    // that is refused too.
    EXPECT_FALSE(sdk->call({"getConfig", "(I)Ljava/lang/String;", {std::string("7")}}));
    EXPECT_FALSE(sdk->call({"vibrate", "()V", {}}));
    // The matching call succeeds, so the refusals above are not due to a backend that answers
    // nothing.
    EXPECT_TRUE(sdk->call({"getConfig", "(I)Ljava/lang/String;", {7}}));
}

TEST_F(DesktopSdkTest, BannerFollowsShowAndClose) {
    auto sdk = install();
    TeskSDK::showBanner(4);
    EXPECT_TRUE(sdk->bannerVisible());
    TeskSDK::closeBanner();
    EXPECT_FALSE(sdk->bannerVisible());
    // This overload takes a string before the number and must end in the same visible state as the
    // short form.
    TeskSDK::showBanner("default", 4);
    EXPECT_TRUE(sdk->bannerVisible());
}

}  // namespace
