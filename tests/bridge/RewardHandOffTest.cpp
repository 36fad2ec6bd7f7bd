// Rewarded-video results travel from an SDK thread to the main thread through two atomics.
// Run this file under ThreadSanitizer too (see tests/bridge/README.md).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/ADsControl.h"
#include "app/sdk/LumenNatives.h"
#include "app/sdk/TeskSDK.h"

namespace {

class RewardHandOff : public ::testing::Test {
protected:
    void SetUp() override { ADsControl::clearReward(); }
    void TearDown() override {
        TeskSDK::rewardAdCallback_ = nullptr;
        ADsControl::clearReward();
    }
};

// The result of report k is derived from k, so a pairing of id k with any other report's
// result shows up as a mismatch.
bool resultFor(int report) {
    return report % 3 == 0;
}

TEST_F(RewardHandOff, MainThreadNeverSeesANewIdWithAnOldResult) {
    constexpr int kReports = 20000;
    TeskSDK::rewardAdCallback_ = [](bool success, int id) { ADsControl::publishReward(success, id); };
    std::thread sdkThread([] {
        for (int report = 0; report < kReports; ++report) {
            // Like the SDK, the next result only comes after the game took the last one.
            while (ADsControl::curVideoRewardID.load(std::memory_order_acquire) != -1)
                std::this_thread::yield();
            Java_com_android_client_Lumen_rr(nullptr, nullptr, resultFor(report) ? JNI_TRUE : JNI_FALSE,
                                             report);
        }
    });
    int received = 0;
    int mismatches = 0;
    while (received < kReports) {
        if (auto reward = ADsControl::pendingReward()) {
            if (reward->rewardId != received || reward->success != resultFor(received)) ++mismatches;
            ++received;
            ADsControl::clearReward();
        } else {
            std::this_thread::yield();
        }
    }
    sdkThread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST_F(RewardHandOff, AReportBeforeAnyHandlerDoesNothing) {
    ASSERT_FALSE(TeskSDK::rewardAdCallback_);
    std::thread sdkThread([] { Java_com_android_client_Lumen_rr(nullptr, nullptr, JNI_TRUE, 1); });
    sdkThread.join();
    EXPECT_FALSE(ADsControl::pendingReward().has_value());
    EXPECT_EQ(ADsControl::curVideoRewardID.load(), -1);
}

TEST_F(RewardHandOff, NonZeroJavaBooleansAreTrueAndArgumentsKeepTheirOrder) {
    struct Seen {
        int first = 0;
        bool flag = false;
        int last = 0;
    } seen;
    TeskSDK::snsCallback_ = [&seen](int a, bool b, int c) { seen = {a, b, c}; };
    Java_com_android_client_Lumen_sns(nullptr, nullptr, 7, static_cast<jboolean>(2), -9);
    TeskSDK::snsCallback_ = nullptr;
    EXPECT_EQ(seen.first, 7);
    EXPECT_TRUE(seen.flag);
    EXPECT_EQ(seen.last, -9);

    bool success = true;
    int id = 0;
    TeskSDK::rewardAdCallback_ = [&](bool s, int i) { success = s, id = i; };
    Java_com_android_client_Lumen_rr(nullptr, nullptr, JNI_FALSE, 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(id, 1);
}

}  // namespace
