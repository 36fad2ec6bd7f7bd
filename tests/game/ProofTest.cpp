// Proofs recorded by the real game scene replay on the rules alone; forged ones do not.
#include <functional>

#include "data/uiData.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "puzzle/rules/ProofReplay.h"
#include "tests/game/GameFixture.h"

namespace {

// Gives the live catalogue by reference, the same shapes the replay is checked with; copy it
// before changing anything, as the last check below does.
const ShapeCatalogue& catalogue() {
    return uiData::getInstance()->modeShapes;
}

}  // namespace

// A fixture where the revive is on offer and its video pays out, so games can run on past their
// first dead end. Most games here are started by AutoPlayer and not by startGame, which is why
// SetUp sets teachIndex itself.
class ProofTest : public GameFixture {
protected:
    void SetUp() override {
        // sdk_ exists only after the base SetUp, so the answers and the callback must come after
        // it.
        GameFixture::SetUp();
        allowRevive(true, true);
        (*sdk_)->setOnCall([](const SdkCall& call) {
            if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(true, 1);
        });
        uiData::teachIndex = 3;
    }

    // A finished game with a revive, its proof and score.
    autoplay::GameReport revivedGame() {
        autoplay::AutoPlayer player(host(), {.dragFrames = 2});
        for (uint32_t seed = 1; seed < 40; ++seed) {
            autoplay::GameReport report = player.playGame(seed);
            // Long enough for the forgeries, which reach for drops[2] and deals[3] and cut the
            // list in half and by sets.
            if (report.revived && report.proof && report.proof->drops.size() > 10) return report;
        }
        ADD_FAILURE() << "no revived game in 40 seeds";
        return {};
    }
};

// For each game the scene's recording is compared with what the player did, replayed by the rules,
// and sent through encode and decode. The same seeds come back at the slower paces: 7919 opens all
// three runs.
TEST_F(ProofTest, HonestGamesVerifyAtEveryPace) {
    struct Pace {
        const char* name;
        autoplay::PlayOptions options;
        uint32_t games;
    };
    // Fast drops deal new sets while the points popups still run; slow ones after they end.
    const Pace paces[] = {
        {"fast", {.dragFrames = 1}, 12},
        {"usual", {.dragFrames = 8}, 6},
        {"slow", {.dragFrames = 8, .pauseFrames = 150}, 3},
    };
    // These totals guard the run's own coverage. Without a revive, a deal during a popup, and a
    // game with no such deal, the games below could pass without touching those paths.
    int revived = 0;
    int pendingDeals = 0;
    int settledGames = 0;
    for (const Pace& pace : paces) {
        autoplay::AutoPlayer player(host(), pace.options);
        for (uint32_t seed = 1; seed <= pace.games; ++seed) {
            SCOPED_TRACE(testing::Message() << pace.name << " seed " << seed);
            const autoplay::GameReport report = player.playGame(seed * 7919u);
            ASSERT_TRUE(report.reachedResult);
            // Fatal, because the lines below read through the optional.
            ASSERT_TRUE(report.proof.has_value());
            EXPECT_EQ(report.proof->seed, seed * 7919u);
            EXPECT_EQ(report.proof->drops, report.moves);
            const rules::ProofReport replay = rules::replayProof(catalogue(), *report.proof, report.score);
            EXPECT_TRUE(replay.verified()) << rules::verdictText(replay.verdict) << " after "
                                           << replay.dropsPlayed << " of " << report.moves.size() << " drops";
            EXPECT_EQ(replay.score, report.score);
            const auto bytes = report.proof->encode();
            EXPECT_LE(bytes.size(), rules::kMaxProofBytes);
            EXPECT_EQ(rules::GameProof::decode(bytes), report.proof);
            revived += report.revived;
            pendingDeals += replay.dealsWithBonusPending;
            // A bool added as 0 or 1: a game counts as settled when not one of its deals came with
            // a bonus pending.
            settledGames += replay.dealsWithBonusPending == 0;
        }
    }
    EXPECT_GT(revived, 0);
    EXPECT_GT(pendingDeals, 0) << "no set was dealt while a popup ran";
    EXPECT_GT(settledGames, 0) << "no game was dealt with every popup ended";
}

TEST_F(ProofTest, TutorialGamesRecordNoProof) {
    LayerMain& scene = startGame(0, 5);
    EXPECT_FALSE(scene.proof().has_value());
}

TEST_F(ProofTest, ForgedProofsAreRefused) {
    const autoplay::GameReport honest = revivedGame();
    ASSERT_TRUE(honest.proof.has_value());
    const rules::GameProof& proof = *honest.proof;
    // The untouched proof must verify first; otherwise a refusal below could come from the game
    // and not from the forgery.
    ASSERT_TRUE(rules::replayProof(catalogue(), proof, honest.score).verified());

    // The first drop's anchor cell is taken once it is played: dropping the second piece there
    // is a move on an occupied cell.
    const rules::Move first = proof.drops[0];
    struct Case {
        const char* name;
        std::function<void(rules::GameProof&, int32_t&)> forge;
        rules::ProofVerdict verdict;
    };
    // Some verdicts follow from where the replay stands. A slot named twice within the first set
    // is already empty at the second drop, so the move is illegal. With the revive taken out, the
    // game ends at its first dead board, and the drops played after it are moves after the end.
    const Case cases[] = {
        {"score raised", [](rules::GameProof&, int32_t& score) { score += 10; }, rules::ProofVerdict::ScoreMismatch},
        {"score lowered", [](rules::GameProof&, int32_t& score) { score -= 1; }, rules::ProofVerdict::ScoreMismatch},
        {"deal score changed", [](rules::GameProof& p, int32_t&) { p.deals[3].score += 1; },
         rules::ProofVerdict::DealMismatch},
        {"first set not easy", [](rules::GameProof& p, int32_t&) { p.deals[0].easy = false; },
         rules::ProofVerdict::DealMismatch},
        {"impossible slot", [](rules::GameProof& p, int32_t&) { p.drops[1].slot = p.drops[0].slot; },
         rules::ProofVerdict::IllegalMove},
        {"occupied cell", [first](rules::GameProof& p, int32_t&) { p.drops[1].anchor = first.anchor; },
         rules::ProofVerdict::IllegalMove},
        {"off the board", [](rules::GameProof& p, int32_t&) { p.drops[2].anchor = {7, 7}; },
         rules::ProofVerdict::IllegalMove},
        {"cut short after a set", [](rules::GameProof& p, int32_t&) {
             // Three drops to a set, and the first set dealt before any: a proof stopped early.
             const size_t drops = 3 * (p.drops.size() / 6);
             // Keeps about half the game in whole sets. With 20 drops, 20 / 6 gives 3, so 9 drops
             // stay, with 1 + 9 / 3 = 4 deals: the fourth set is dealt and none of it played.
             p.drops.resize(drops);
             p.deals.resize(1 + drops / 3);
         }, rules::ProofVerdict::Unfinished},
        {"drops cut, deals kept", [](rules::GameProof& p, int32_t&) { p.drops.resize(p.drops.size() / 2); },
         rules::ProofVerdict::TooLong},
        {"a drop after the end", [first](rules::GameProof& p, int32_t&) { p.drops.push_back(first); },
         rules::ProofVerdict::MovesAfterEnd},
        {"revive left out", [](rules::GameProof& p, int32_t&) { p.revive = rules::ReviveChoice::None; },
         rules::ProofVerdict::MovesAfterEnd},
        {"deal added", [](rules::GameProof& p, int32_t&) { p.deals.push_back(p.deals.back()); },
         rules::ProofVerdict::ExtraDeals},
        {"more drops than points", [first](rules::GameProof& p, int32_t& score) {
             // One drop more than the score has points: a score of 120 gets 121 drops.
             p.drops.assign(static_cast<size_t>(score) + 1, first);
         }, rules::ProofVerdict::TooLong},
        {"another catalogue", [](rules::GameProof& p, int32_t&) { p.catalogueId ^= 1; },
         rules::ProofVerdict::OtherCatalogue},
        {"easy phase lengthened", [](rules::GameProof& p, int32_t&) { p.easy.fdEnd = 1'000'000; },
         rules::ProofVerdict::EasyOutOfRange},
        {"negative day count", [](rules::GameProof& p, int32_t&) { p.easy.dayWinCount = -1; },
         rules::ProofVerdict::EasyOutOfRange},
        {"revive bonus raised", [](rules::GameProof& p, int32_t&) { p.easy.fdRevive_bonus = 100'000; },
         rules::ProofVerdict::EasyOutOfRange},
    };
    for (const Case& c : cases) {
        rules::GameProof forged = proof;
        int32_t score = honest.score;
        c.forge(forged, score);
        const rules::ProofReport report = rules::replayProof(catalogue(), forged, score);
        EXPECT_EQ(report.verdict, c.verdict) << c.name << ": " << rules::verdictText(report.verdict);
    }

    // A changed drop, or the drops of another seed's game: whatever stops the replay first,
    // it does not reach the score.
    for (size_t i : {size_t{0}, proof.drops.size() / 2, proof.drops.size() - 1}) {
        rules::GameProof forged = proof;
        // The wrap keeps the column on the board: 6 becomes 7, 7 becomes 0.
        forged.drops[i].anchor.col = (forged.drops[i].anchor.col + 1) % rules::kBoardCols;
        EXPECT_FALSE(rules::replayProof(catalogue(), forged, honest.score).verified()) << "drop " << i;
    }
    rules::GameProof otherSeed = proof;
    otherSeed.seed += 1;
    EXPECT_FALSE(rules::replayProof(catalogue(), otherSeed, honest.score).verified());

    // A catalogue with one cell moved is another catalogue, whatever the proof claims.
    ShapeCatalogue other = catalogue();
    std::vector<RowColData> cells = other.back().cells();
    // Moves one cell of the last shape. The proof still carries the id of the true catalogue, so
    // the refusal must come from the shapes handed in, not from the proof's word.
    cells.back().col += 1;
    other.back() = PieceShape(cells);
    EXPECT_EQ(rules::replayProof(other, proof, honest.score).verdict, rules::ProofVerdict::OtherCatalogue);
}
