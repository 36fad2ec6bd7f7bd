// Whole seeded games of the real scene, played through touches to the result screen.
#include <map>

#include "data/uiData.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "tests/game/GameFixture.h"

class AutoplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        allowRevive(true, true);
        (*sdk_)->setOnCall([](const SdkCall& call) {
            if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(true, 1);
        });
        uiData::teachIndex = 3;
    }
};

TEST_F(AutoplayTest, SeededGamesReachTheResultScreenAndReplayIdentically) {
    autoplay::AutoPlayer player(host());
    std::map<uint32_t, autoplay::GameReport> first;
    int revived = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        autoplay::GameReport report = player.playGame(seed);
        EXPECT_TRUE(report.reachedResult);
        EXPECT_TRUE(report.reviveOffered);
        EXPECT_GT(report.moves.size(), 5u);
        EXPECT_GT(report.score, 0);
        revived += report.revived;
        first[seed] = std::move(report);
    }
    EXPECT_GT(revived, 0);
    for (uint32_t seed : {3u, 11u, 20u}) {
        SCOPED_TRACE(testing::Message() << "replay of seed " << seed);
        const autoplay::GameReport again = player.playGame(seed);
        EXPECT_EQ(again.score, first[seed].score);
        EXPECT_EQ(again.moves, first[seed].moves);
        EXPECT_EQ(again.hash(), first[seed].hash());
    }
}
