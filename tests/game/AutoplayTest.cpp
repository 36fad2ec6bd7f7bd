// Whole seeded games of the real scene, played through touches to the result screen.
#include <map>
#include <vector>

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

namespace {

std::vector<int32_t> jewels(const rules::Board& board) {
    std::vector<int32_t> ids;
    for (const rules::Cell& cell : board.cells) ids.push_back(cell.id);
    return ids;
}

}  // namespace

// The scene and the rules-only game are two drivers of the same rules. A player who waits for
// each drop's points sees the sets dealt at the score the rules-only game deals at, so the
// scene's moves replayed there must give the same board, score and hash; a drift in either
// loop (dealing, colours, drop, clearing, scoring) breaks it.
TEST_F(AutoplayTest, SceneGamesReplayOnTheRulesAlone) {
    autoplay::AutoPlayer player(host(), {.acceptRevive = false, .settleBeforeDrop = true});
    const ShapeCatalogue& catalogue = uiData::getInstance()->modeShapes;
    for (uint32_t seed : {1u, 4u, 9u, 23u, 60u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const autoplay::GameReport scene = player.playGame(seed);
        ASSERT_TRUE(scene.reachedResult);
        ASSERT_TRUE(scene.proof.has_value());
        ASSERT_GT(scene.moves.size(), 5u);

        const rules::RulesGame rulesOnly = rules::replayGame(
            catalogue, {.seed = seed, .easy = scene.proof->easy.rule(), .stream = rules::DealStream::Game},
            scene.moves);
        EXPECT_EQ(rulesOnly.moves(), scene.moves) << "every move of the scene is legal on the rules";
        EXPECT_TRUE(rulesOnly.over()) << "the rules end the game where the scene did";
        // Jewels alike; the shadows differ by design: the scene's preview leaves each filled
        // cell it passed showing its own colour, and the rules-only game never previews.
        EXPECT_EQ(jewels(rulesOnly.board()), jewels(scene.finalBoard));
        EXPECT_EQ(rulesOnly.score(), scene.score);
        EXPECT_EQ(rules::gameHash(rulesOnly.moves(), rulesOnly.board()), scene.hash());
    }
}
