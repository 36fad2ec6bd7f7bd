// The typed SDK operations reach the seam with the right method, signature and arguments,
// and read a missing method as false, 0 or "{}".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/sdk/TeskSDK.h"
#include "fixtures/game/FakeSdk.h"

namespace {

// One row per operation. `run` makes a single call through TeskSDK, and `expected` is the full
// record of that call, so method name, JNI signature and argument list are compared in one
// equality.
struct OperationCase {
    const char* label;
    std::function<void()> run;
    SdkCall expected;
};

TEST(SdkOperations, EachOperationCallsItsJavaMethodWithItsSignatureAndArguments) {
    using S = std::string;
    // Several operations are called with fewer arguments than Java receives: hasFull() must send
    // "passlevel", and showNativeBanner() must send "loading", 37, 0 and "config.json". TeskSDK
    // supplies those values itself, so changing one there has to be matched here. The two
    // showBanner rows share a Java name and differ in signature, (I)V against
    // (Ljava/lang/String;I)V, which is how JNI tells overloads apart.
    const std::vector<OperationCase> cases = {
        {"closeBanner", [] { TeskSDK::closeBanner(); }, {"closeBanner", "()V", {}}},
        {"showBanner(int)", [] { TeskSDK::showBanner(4); }, {"showBanner", "(I)V", {4}}},
        {"showBanner(text,int)",
         [] { TeskSDK::showBanner("default", 4); },
         {"showBanner", "(Ljava/lang/String;I)V", {S("default"), 4}}},
        {"hasFull", [] { TeskSDK::hasFull(); }, {"hasFull", "(Ljava/lang/String;)Z", {S("passlevel")}}},
        {"loadFullAd",
         [] { TeskSDK::loadFullAd(); },
         {"loadFullAd", "(Ljava/lang/String;)V", {S("passlevel")}}},
        {"showFullAd",
         [] { TeskSDK::showFullAd(); },
         {"showFullAd", "(Ljava/lang/String;)V", {S("passlevel")}}},
        {"showPromoteAd",
         [] { TeskSDK::showPromoteAd(); },
         {"showPromoteAd", "(Ljava/lang/String;)V", {S("default")}}},
        {"hasRewardAd", [] { TeskSDK::hasRewardAd(); }, {"hasRewardAd", "()Z", {}}},
        {"showRewardAd",
         [] { TeskSDK::showRewardAd(); },
         {"showRewardAd", "(Ljava/lang/String;I)V", {S("default"), 1}}},
        {"hasNative", [] { TeskSDK::hasNative(); }, {"hasNative", "(Ljava/lang/String;)Z", {S("loading")}}},
        {"showNativeBanner",
         [] { TeskSDK::showNativeBanner(); },
         {"showNativeBanner",
          "(Ljava/lang/String;IILjava/lang/String;)Z",
          {S("loading"), 37, 0, S("config.json")}}},
        {"closeNativeBanner",
         [] { TeskSDK::closeNativeBanner(); },
         {"closeNativeBanner", "(Ljava/lang/String;)V", {S("loading")}}},
        {"trackEvent",
         [] { TeskSDK::trackEvent("gameoverads"); },
         {"trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", {S("gameoverads"), S("default,default")}}},
        {"getRemoteConfigBoolean",
         [] { TeskSDK::getRemoteConfigBoolean("reviveable"); },
         {"getRemoteConfigBoolean", "(Ljava/lang/String;)Z", {S("reviveable")}}},
        {"getRemoteConfigInt",
         [] { TeskSDK::getRemoteConfigInt("revive_bonus"); },
         {"getRemoteConfigInt", "(Ljava/lang/String;)I", {S("revive_bonus")}}},
        {"getConfig", [] { TeskSDK::getConfig(11); }, {"getConfig", "(I)Ljava/lang/String;", {11}}},
        {"onQuit", [] { TeskSDK::onQuit(); }, {"onQuit", "()V", {}}},
        {"rate", [] { TeskSDK::rate(); }, {"rate", "()V", {}}},
        {"share", [] { TeskSDK::share(); }, {"share", "()V", {}}},
    };
    ScopedFakeSdk sdk;
    for (const OperationCase& c : cases) {
        // One fake serves the whole table, so its log is emptied before each row. Without this the
        // second row would find two calls and front() would still be the first row's.
        sdk->clearCalls();
        c.run();
        // A fatal check, because front() on an empty list is undefined behaviour. Requiring
        // exactly one call also catches an operation that reaches Java twice.
        ASSERT_EQ(sdk->calls().size(), 1u) << c.label;
        EXPECT_EQ(sdk->calls().front(), c.expected) << c.label;
    }
}

TEST(SdkOperations, ScriptedAnswersComeThrough) {
    ScopedFakeSdk sdk;
    // Each scripted value differs from the fallback for its type: true rather than false, 600
    // rather than 0, "US" rather than "{}". A pass therefore can't come from the default path.
    sdk->setAnswer("hasFull", "(Ljava/lang/String;)Z", true);
    sdk->setAnswer("getRemoteConfigInt", "(Ljava/lang/String;)I", 600);
    sdk->setAnswer("getConfig", "(I)Ljava/lang/String;", std::string("US"));
    sdk->setAnswer("showNativeBanner", "(Ljava/lang/String;IILjava/lang/String;)Z", true);
    EXPECT_TRUE(TeskSDK::hasFull());
    // The script names only the method and signature, so the key passed here has no part in
    // choosing the answer.
    EXPECT_EQ(TeskSDK::getRemoteConfigInt("start"), 600);
    EXPECT_EQ(TeskSDK::getConfig(7), "US");
    EXPECT_TRUE(TeskSDK::showNativeBanner());
}

// A method the SDK lacks, no SDK at all, and an answer of the wrong type all read as the
// documented defaults.
TEST(SdkOperations, AnOperationThatCannotBeMadeAnswersTheDefault) {
    // Shared by the three situations below. The checks are non-fatal, so one run shows each
    // operation that misses its default, and `situation` tells which setup it happened in.
    const auto expectDefaults = [](const char* situation) {
        EXPECT_FALSE(TeskSDK::hasFull()) << situation;
        EXPECT_FALSE(TeskSDK::hasRewardAd()) << situation;
        EXPECT_FALSE(TeskSDK::getRemoteConfigBoolean("reviveable")) << situation;
        EXPECT_EQ(TeskSDK::getRemoteConfigInt("start"), 0) << situation;
        EXPECT_EQ(TeskSDK::getConfig(11), "{}") << situation;
    };
    {
        // The braces end this fake's life before the next one is made, so the missing-method marks
        // can't leak into the wrong-type case and hide what it tests.
        ScopedFakeSdk sdk;
        const std::vector<std::pair<const char*, const char*>> methods = {
            {"hasFull", "(Ljava/lang/String;)Z"},
            {"hasRewardAd", "()Z"},
            {"getRemoteConfigBoolean", "(Ljava/lang/String;)Z"},
            {"getRemoteConfigInt", "(Ljava/lang/String;)I"},
            {"getConfig", "(I)Ljava/lang/String;"},
        };
        // The list has to name each operation that expectDefaults calls, with the same signature;
        // one left out would be testing the fake's unscripted answer instead of a missing method.
        for (const auto& [method, signature] : methods) sdk->setMissing(method, signature);
        expectDefaults("missing methods");
    }
    {
        ScopedFakeSdk sdk;
        // The values are chosen so that a lenient conversion would show. Reading 1 as a boolean
        // would give true, and reading true as an integer would give 1, both different from the
        // expected false and 0. The monostate covers an answer that holds no value at all.
        sdk->setAnswer("hasFull", "(Ljava/lang/String;)Z", 1);
        sdk->setAnswer("hasRewardAd", "()Z", std::string("true"));
        sdk->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", std::monostate{});
        sdk->setAnswer("getRemoteConfigInt", "(Ljava/lang/String;)I", true);
        sdk->setAnswer("getConfig", "(I)Ljava/lang/String;", 7);
        expectDefaults("answers of the wrong type");
    }
    // Runs after both fakes have gone out of scope, so the null backend is what the operations
    // meet.
    TeskSDK::setBackend(nullptr);
    expectDefaults("no SDK");
}

}  // namespace
