// The bridge against a real JVM: the test Java SDK class loads the game's shared library,
// the natives bind by their exported names, and every operation, conversion and report is
// checked from both sides.
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ADsControl.h"
#include "app/sdk/TeskSDK.h"
#include "engine/jni/Jni.h"

namespace {

constexpr const char* kLumen = "com/android/client/Lumen";
// "a", e with acute (2 bytes), a CJK ideograph (3 bytes) and an emoji (4 bytes) in UTF-8.
constexpr const char* kMixedUtf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";

// Filled in by JNI_CreateJavaVM during the environment's SetUp, compared with the engine's own
// pointer in the first test, and destroyed in TearDown.
JavaVM* gVm = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    // Starts the one VM that the tests share and makes the game library load before any of them
    // runs. The ASSERT checks go in order, because each JNI step uses the result of the one before
    // it.
    void SetUp() override {
        // The VM options below point into the buffers of these two strings, so both must stay
        // alive and unchanged until JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + SL_LUMEN_CLASSPATH;
        std::string library = std::string("-Dshardline.game.library=") + SL_GAME_LIBRARY;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {library.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // With JNI_FALSE an option the VM does not know makes its creation fail, instead of being
        // dropped without notice.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        // Touching the class runs its static initializer, which System.loads the game library.
        jclass lumen = env->FindClass(kLumen);
        ASSERT_NE(lumen, nullptr);
        jmethodID loaded = env->GetStaticMethodID(lumen, "loaded", "()Z");
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(env->CallStaticBooleanMethod(lumen, loaded));
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(lumen);
    }
    void TearDown() override {
        // The engine has to let go of its pointer first, or it would still hold a VM that the next
        // line destroys. The null check covers a VM that was never created.
        engine::Jni::setJavaVM(nullptr);
        if (gVm) gVm->DestroyJavaVM();
    }
};

// Fetches the Java side's call log through the bridge and splits it at line breaks; an empty log
// gives an empty vector. If the call fails, the single marker line matches no expected record, so
// a comparison with the result fails visibly.
std::vector<std::string> takeJavaCalls() {
    auto text = engine::Jni::callStatic(kLumen, "takeCalls", "()Ljava/lang/String;");
    if (!text) return {"<takeCalls failed>"};
    std::vector<std::string> lines;
    std::istringstream in(std::get<std::string>(*text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A failed ASSERT only leaves this helper, not the test that called it. The test is still marked
// as failed, but it carries on with the old answers.
void setJavaAnswers(bool flag, int number) {
    ASSERT_TRUE(engine::Jni::callStatic(kLumen, "setAnswers", "(ZI)V", {flag, number}));
}

bool javaExceptionPending() {
    return engine::Jni::env()->ExceptionCheck();
}

TEST(JvmBridge, JniOnLoadHandedTheVmToTheEngine) {
    // The fixture never passes gVm to the engine, so the two can only be equal if loading the
    // library stored the VM there.
    EXPECT_EQ(engine::Jni::javaVM(), gVm);
}

TEST(JvmBridge, EveryOperationReachesItsJavaMethodWithItsArguments) {
    struct Case {
        std::function<void()> run;
        const char* recorded;
    };
    const std::string mixedEvent = kMixedUtf8;
    const std::vector<Case> cases = {
        {[] { TeskSDK::closeBanner(); }, "closeBanner()V"},
        {[] { TeskSDK::showBanner(4); }, "showBanner(I)V 4"},
        {[] { TeskSDK::showBanner("default", 4); }, "showBanner(Ljava/lang/String;I)V \"default\" 4"},
        {[] { TeskSDK::hasFull(); }, "hasFull(Ljava/lang/String;)Z \"passlevel\""},
        {[] { TeskSDK::loadFullAd(); }, "loadFullAd(Ljava/lang/String;)V \"passlevel\""},
        {[] { TeskSDK::showFullAd(); }, "showFullAd(Ljava/lang/String;)V \"passlevel\""},
        {[] { TeskSDK::showPromoteAd(); }, "showPromoteAd(Ljava/lang/String;)V \"default\""},
        {[] { TeskSDK::hasRewardAd(); }, "hasRewardAd()Z"},
        {[] { TeskSDK::hasNative(); }, "hasNative(Ljava/lang/String;)Z \"loading\""},
        {[] { TeskSDK::showNativeBanner(); },
         "showNativeBanner(Ljava/lang/String;IILjava/lang/String;)Z \"loading\" 37 0 \"config.json\""},
        {[] { TeskSDK::closeNativeBanner(); }, "closeNativeBanner(Ljava/lang/String;)V \"loading\""},
        {[] { TeskSDK::trackEvent("pauseads"); },
         "trackEvent(Ljava/lang/String;Ljava/lang/String;)V \"pauseads\" \"default,default\""},
        {[mixedEvent] { TeskSDK::trackEvent(mixedEvent, "x y\"\\"); },
         "trackEvent(Ljava/lang/String;Ljava/lang/String;)V \"a\\u{e9}\\u{4e2d}\\u{1f600}\" \"x "
         "y\\u{22}\\u{5c}\""},
        {[] { TeskSDK::getRemoteConfigBoolean("homeads"); },
         "getRemoteConfigBoolean(Ljava/lang/String;)Z \"homeads\""},
        {[] { TeskSDK::getRemoteConfigInt("step"); }, "getRemoteConfigInt(Ljava/lang/String;)I \"step\""},
        {[] { TeskSDK::getConfig(8); }, "getConfig(I)Ljava/lang/String; 8"},
        {[] { TeskSDK::onQuit(); }, "onQuit()V"},
        {[] { TeskSDK::rate(); }, "rate()V"},
        {[] { TeskSDK::share(); }, "share()V"},
    };
    // Throws away whatever was logged earlier, so the first case starts from an empty log.
    takeJavaCalls();
    for (const Case& c : cases) {
        c.run();
        // The whole log is compared with one line, so a second call, a missing call or a wrong
        // overload fails the case. This relies on each take emptying the log for the next case.
        EXPECT_EQ(takeJavaCalls(), std::vector<std::string>{c.recorded});
        EXPECT_FALSE(javaExceptionPending()) << c.recorded;
    }
}

TEST(JvmBridge, AnswersComeBackAsBooleansIntsAndUtf8Text) {
    // The second number is the smallest int. It is written as a subtraction because 2147483648
    // does not fit an int, so the plain negative literal would have a wider type.
    for (const auto& [flag, number] :
         std::vector<std::pair<bool, int>>{{true, 600}, {false, -2147483647 - 1}}) {
        setJavaAnswers(flag, number);
        EXPECT_EQ(TeskSDK::hasFull(), flag);
        EXPECT_EQ(TeskSDK::hasRewardAd(), flag);
        EXPECT_EQ(TeskSDK::hasNative(), flag);
        EXPECT_EQ(TeskSDK::showNativeBanner(), flag);
        EXPECT_EQ(TeskSDK::getRemoteConfigBoolean("reviveable"), flag);
        EXPECT_EQ(TeskSDK::getRemoteConfigInt("start"), number);
    }
    EXPECT_EQ(TeskSDK::getConfig(7), "US");
    EXPECT_EQ(TeskSDK::getConfig(8), "1.4.2");
    EXPECT_EQ(TeskSDK::getConfig(11), std::string("id-") + kMixedUtf8);
    EXPECT_EQ(TeskSDK::getConfig(3), "{}") << "a null answer counts as no answer";
    takeJavaCalls();
}

TEST(JvmBridge, AMissingClassMethodOrAThrowingCallIsSkippedWithNothingLeftPending) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
    };
    const std::vector<Case> cases = {
        {kLumen, "noSuchMethod", "()Z"},
        {kLumen, "hasRewardAd", "(I)Z"},  // right name, wrong signature
        {"com/android/client/NoSuchClass", "hasRewardAd", "()Z"},
        {kLumen, "failing", "()I"},
    };
    for (const Case& c : cases) {
        // The character after the opening bracket decides the arguments: "(I)Z" gets one int,
        // "()Z" and "()I" get none. The arguments therefore fit the signature in every row, and a
        // refusal must come from the lookup or from the call itself.
        const std::vector<engine::JniValue> arguments =
            c.signature[1] == 'I' ? std::vector<engine::JniValue>{1} : std::vector<engine::JniValue>{};
        EXPECT_FALSE(engine::Jni::callStatic(c.className, c.method, c.signature, arguments).has_value())
            << c.className << "." << c.method << c.signature;
        // Most JNI functions must not be called while an exception is pending, so one left behind
        // here would upset the next bridge call.
        EXPECT_FALSE(javaExceptionPending()) << c.method;
    }
    // The bridge keeps working afterwards.
    setJavaAnswers(true, 1);
    EXPECT_TRUE(TeskSDK::hasRewardAd());
    takeJavaCalls();
}

// Each handler writes its arguments as one line with its own prefix, so both the converted values
// and the order of the reports can be compared at the end. The vector has no lock, so the test
// depends on fireReportsFromThread returning only after its reports are done.
TEST(JvmBridge, ReportsFromAJavaThreadArriveConverted) {
    std::vector<std::string> seen;
    TeskSDK::snsCallback_ = [&](int a, bool b, int c) {
        seen.push_back("sns " + std::to_string(a) + (b ? " t " : " f ") + std::to_string(c));
    };
    TeskSDK::leaderBoardCallback_ = [&](bool a, bool b, const char* c, const char* d) {
        seen.push_back(std::string("lb ") + (a ? "t " : "f ") + (b ? "t " : "f ") + c + "|" + d);
    };
    TeskSDK::serverCallback_ = [&](int a, bool b, const char* c) {
        seen.push_back("sr " + std::to_string(a) + (b ? " t " : " f ") + c);
    };
    TeskSDK::cacheCallback_ = [&](int a, bool b, const char* c) {
        seen.push_back("url " + std::to_string(a) + (b ? " t " : " f ") + c);
    };
    TeskSDK::adshowdCallback_ = [&](int a, const char* b) {
        seen.push_back("aws " + std::to_string(a) + " " + b);
    };
    TeskSDK::adclickedCallback_ = [&](int a, const char* b) {
        seen.push_back("awc " + std::to_string(a) + " " + b);
    };
    TeskSDK::adclosedCallback_ = [&](int a, const char* b) {
        seen.push_back("awd " + std::to_string(a) + " " + b);
    };
    TeskSDK::adloadCallback_ = [&](const char* a, bool b) {
        seen.push_back(std::string("lar ") + a + (b ? " t" : " f"));
    };

    ASSERT_TRUE(engine::Jni::callStatic(kLumen, "fireReportsFromThread", "()V"));

    // The handlers hold references to the local vector, so they must be gone before this test
    // returns.
    TeskSDK::snsCallback_ = nullptr;
    TeskSDK::leaderBoardCallback_ = nullptr;
    TeskSDK::serverCallback_ = nullptr;
    TeskSDK::cacheCallback_ = nullptr;
    TeskSDK::adshowdCallback_ = nullptr;
    TeskSDK::adclickedCallback_ = nullptr;
    TeskSDK::adclosedCallback_ = nullptr;
    TeskSDK::adloadCallback_ = nullptr;
    // The order matters as well as the text. The "url 6 f " line ends in a space because its text
    // argument arrives empty, not null.
    const std::vector<std::string> expected = {
        "sns 3 t -4",
        std::string("lb t f plain|") + "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
        "sr 5 t server \xC3\xBC",
        "url 6 f ",
        "aws 7 shown",
        "awc 8 clicked \xE4\xB8\xAD",
        "awd 9 closed \xF0\x9F\x98\x80",
        "lar loaded t",
    };
    EXPECT_EQ(seen, expected);
}

TEST(JvmBridge, RewardedVideoResultFromAJavaThreadIsPickedUpOnTheMainThread) {
    // Runs on the thread that delivers the result and only publishes it; the loop below picks it
    // up on the test's thread.
    TeskSDK::rewardAdCallback_ = [](bool success, int id) { ADsControl::publishReward(success, id); };
    for (bool success : {true, false}) {
        // Without this, the second round would at once find the first round's result and compare
        // it with the wrong flag.
        ADsControl::clearReward();
        ASSERT_TRUE(engine::Jni::callStatic(kLumen, "setRewardSuccess", "(Z)V", {success}));
        TeskSDK::showRewardAd();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::optional<ADsControl::RewardReport> reward;
        // The result is looked for before the clock is read, so one that is already there is taken
        // even when the deadline has just passed. The short sleep keeps the wait from using a full
        // core.
        while (!(reward = ADsControl::pendingReward()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(reward.has_value()) << "no result within 10 s";
        // The id is the same in both rounds, so the success flag is what tells them apart.
        EXPECT_EQ(reward->rewardId, 1);
        EXPECT_EQ(reward->success, success);
    }
    TeskSDK::rewardAdCallback_ = nullptr;
    ADsControl::clearReward();
    takeJavaCalls();
}

}  // namespace

// The environment must be registered before RUN_ALL_TESTS, which runs its SetUp ahead of the first
// test and its TearDown after the last.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);  // gtest owns and deletes it
    return RUN_ALL_TESTS();
}
