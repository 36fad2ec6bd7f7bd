// Random numbers, table reach, gap analysis, easy picks, new sets and a seeded whole game.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <span>

#include "RandomBoards.h"
#include "ShippedCatalogue.h"
#include "data/Tools.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/RulesGame.h"

using namespace rules;

namespace {

// Hands out scripted values (clamped into range), then zeros.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<int32_t> values) : values_(std::move(values)) {}
    int32_t nextInt(int32_t n) override {
        ++draws;
        if (values_.empty() || n <= 0) return 0;
        const int32_t v = values_.front();
        values_.pop_front();
        return std::min(v, n - 1);
    }
    int32_t draws = 0;

private:
    std::deque<int32_t> values_;
};

Board boardWithRows(std::initializer_list<std::pair<int32_t, std::array<int32_t, kBoardCols>>> rows) {
    Board board;
    for (const auto& [row, colors] : rows)
        for (int32_t c = 0; c < kBoardCols; ++c) board.setId({row, c}, colors[static_cast<size_t>(c)]);
    return board;
}

}  // namespace

TEST(Random, GetRandomIntStaysInRangeAndFollowsTheFormula) {
    EXPECT_EQ(Tools::getRandomInt(0), 0);
    EXPECT_EQ(Tools::getRandomInt(-5), 0);
    for (int32_t n : {1, 2, 3, 6, 12, 16, 34, 100, 1 << 20, INT32_MAX}) {
        Tools::seedRandom(static_cast<uint32_t>(n));
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = Tools::getRandomInt(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
    if (RAND_MAX == INT_MAX) {  // glibc: the values are those of trunc(r / 2^31 × n) in float
        for (uint32_t seed : {1u, 7u, 12345u}) {
            std::srand(seed);
            std::vector<int> raw(100);
            for (int& r : raw) r = std::rand();
            Tools::seedRandom(seed);
            for (int r : raw) {
                const float scaled = static_cast<float>(r) / 2147483648.0f * 100.0f;
                const int32_t expected = std::min(static_cast<int32_t>(scaled), 99);
                ASSERT_EQ(Tools::getRandomInt(100), expected) << r;
            }
        }
    }
}

TEST(Random, SeededSourceIsRepeatableAndEven) {
    SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t x = a.nextInt(1000);
        EXPECT_EQ(x, b.nextInt(1000));
        differs = differs || x != c.nextInt(1000);
    }
    EXPECT_TRUE(differs);
    std::array<int, 6> buckets{};
    SeededRandom d(7);
    for (int i = 0; i < 60000; ++i) ++buckets[static_cast<size_t>(d.nextInt(6))];
    for (int count : buckets) {
        EXPECT_GT(count, 9400);
        EXPECT_LT(count, 10600);
    }
    EXPECT_EQ(d.nextInt(0), 0);
    EXPECT_EQ(d.nextInt(-3), 0);
}

TEST(Generation, ReachByScore) {
    struct Case {
        int32_t score;
        int32_t reach;
    };
    const Case cases[] = {{-10, 11},  {0, 11},    {100, 11},      {101, 12},  {200, 12},  {201, 13},
                          {343, 13},  {344, 14},  {958, 16},      {959, 17},  {2252, 18}, {2253, 19},
                          {3008, 22}, {3009, 23}, {4400, 29},     {4401, 30}, {7000, 32}, {7001, 33},
                          {8000, 33}, {8001, 34}, {INT32_MAX, 34}};
    for (const Case& c : cases) EXPECT_EQ(getModeListMax(c.score), c.reach) << c.score;
}

TEST(Generation, NormalSetsDrawOnlyWithinTheReach) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    const Board board;
    for (int32_t score : {0, 101, 1000, 2300, 9000}) {
        const int32_t reach = getModeListMax(score);
        const std::set<int32_t> allowed(ModeListMax.begin(), ModeListMax.begin() + reach);
        std::set<int32_t> seen;
        SeededRandom random(static_cast<uint64_t>(score) + 1);
        for (int i = 0; i < 400; ++i) {
            const Offer offer = produceMode({.board = board, .catalogue = catalogue, .score = score}, random);
            for (int32_t id : offer) {
                EXPECT_TRUE(allowed.count(id)) << "score " << score << " id " << id;
                seen.insert(id);
            }
        }
        EXPECT_EQ(seen, allowed) << "score " << score;
    }
}

TEST(Generation, GapAnalysisSortsFullestFirstWithTheExchangeSort) {
    // Counts: row 0 → 2, row 3 → 5, row 5 → 5, row 6 → 7. The exchange sort gives 6, 5, 3, 0:
    // rows 3 and 5 (equal counts) swap places through their exchanges with others.
    const Board board = boardWithRows({
        {0, {1, 0, 0, 0, 0, 0, 0, 1}},
        {3, {1, 1, 0, 1, 1, 1, 0, 0}},
        {5, {0, 1, 1, 1, 0, 1, 1, 0}},
        {6, {1, 1, 1, 0, 1, 1, 1, 1}},
    });
    BlankTypes gaps{{9, 9, 9}};
    easyCalculateAllBlankTypes(board, gaps);
    const BlankTypes expected{{6, 3, 1}, {5, 0, 1}, {5, 4, 1}, {5, 7, 1},
                                          {3, 2, 1}, {3, 6, 2}, {0, 1, 6}};
    EXPECT_EQ(gaps, expected);

    BlankTypes untouched{{1, 2, 3}};
    easyCalculateAllBlankTypes(Board{}, untouched);
    EXPECT_EQ(untouched, (BlankTypes{{1, 2, 3}})) << "empty board leaves the list";
}

TEST(Generation, GapAnalysisStopsAfterTheRowThatReachesSeven) {
    const Board board = boardWithRows({
        {1, {1, 0, 1, 0, 1, 0, 1, 0}},  // four gaps
        {2, {0, 1, 0, 1, 0, 1, 0, 1}},  // four gaps
        {7, {0, 0, 1, 0, 0, 0, 0, 0}},  // never reached
    });
    BlankTypes gaps;
    easyCalculateAllBlankTypes(board, gaps);
    ASSERT_EQ(gaps.size(), 8u);
    for (const BlankType& g : gaps) EXPECT_NE(g.row, 7);
}

TEST(Generation, GapAnalysisAgreesWithTheRowByRowDefinitionOnRandomBoards) {
    // The plain definition: the rows holding jewels in row order, the game's exchange sort on
    // their counts, then each row's runs of empty cells cell by cell until 7 or more are found.
    const auto byDefinition = [](const Board& board) {
        std::vector<RowFillData> rows;
        for (int32_t r = 0; r < kBoardRows; ++r) {
            int32_t count = 0;
            for (int32_t c = 0; c < kBoardCols; ++c) count += board.at({r, c}).id != kEmptyColor ? 1 : 0;
            if (count > 0) rows.push_back({r, count});
        }
        for (size_t p = 0; p < rows.size(); ++p)
            for (size_t q = p + 1; q < rows.size(); ++q)
                if (rows[q].count > rows[p].count) std::swap(rows[p], rows[q]);
        std::vector<BlankType> gaps;
        for (const RowFillData& row : rows) {
            for (int32_t c = 0; c < kBoardCols;) {
                if (board.at({row.row, c}).id != kEmptyColor) {
                    ++c;
                    continue;
                }
                const int32_t first = c;
                while (c < kBoardCols && board.at({row.row, c}).id == kEmptyColor) ++c;
                gaps.push_back({row.row, first, c - first});
            }
            if (gaps.size() >= 7) break;
        }
        return gaps;
    };
    // Rows of equal counts are common at every density, so the sort's order of ties is tested.
    SeededRandom random(77);
    for (int32_t round = 0; round < 5000; ++round) {
        const int32_t density = random.nextInt(101);
        Board board = randomBoard(random, density);
        BlankTypes gaps{{9, 9, 9}};
        easyCalculateAllBlankTypes(board, gaps);
        const std::vector<BlankType> expected = byDefinition(board);
        if (board.occupied() == 0) {
            ASSERT_EQ(gaps, (BlankTypes{{9, 9, 9}})) << "round " << round;
            continue;
        }
        ASSERT_EQ(std::vector<BlankType>(gaps.begin(), gaps.end()), expected) << "round " << round;
    }
}

TEST(Generation, PieceForAGapFitsIt) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    // Row 7: a single hole at column 1 and a run of four from column 3; row 6 full above them.
    Board board = boardWithRows({{6, {1, 1, 1, 1, 1, 1, 1, 1}}, {7, {1, 0, 1, 0, 0, 0, 0, 1}}});
    struct Case {
        BlankType gap;
        std::set<int32_t> possible;
        bool mustFit;
    };
    const Case cases[] = {
        {{7, 1, 1}, {0}, true},        // only the single fits a walled-in hole
        {{7, 3, 4}, {18}, true},       // type 4 is always the bar of 4
        {{7, 3, 2}, {1}, true},        // as if 2 long: the bar of 2 is the only fit here
        {{7, 3, 3}, {3}, true},        // as if 3 long
        {{7, 3, 5}, {18, 20}, false},  // type 5 is not tested
    };
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            SeededRandom random(seed);
            const int32_t id = getModeIdByBlankType(board, catalogue, c.gap, random);
            EXPECT_TRUE(c.possible.count(id)) << "type " << c.gap.type << " gave " << id;
            if (c.mustFit) {
                EXPECT_TRUE(canFillToBlank(board, catalogue, id, {c.gap.row, c.gap.col}));
            }
        }
    }
}

TEST(Generation, GapDrawsAreBounded) {
    // A source stuck on index 0 keeps drawing piece 19 (a bar of 4 down), which never fits on
    // the bottom row: after the bounded draws the first fitting entry (the single) is taken.
    const ShapeCatalogue catalogue = shippedCatalogue();
    const Board board = boardWithRows({{7, {1, 0, 1, 1, 1, 1, 1, 1}}});
    ScriptedRandom stuck({});
    EXPECT_EQ(getModeIdByBlankType(board, catalogue, {7, 1, 1}, stuck), 0);
    EXPECT_EQ(stuck.draws, kMaxGapDraws);
    // A catalogue in which nothing fits still returns, with the first entry.
    const ShapeCatalogue noFit(34,
                               Shape{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}});
    ScriptedRandom again({});
    EXPECT_EQ(getModeIdByBlankType(board, noFit, {7, 1, 1}, again), ModeListMax_Easy_1[0]);
}

TEST(Generation, GapDrawsFollowTheUnboundedSequenceWhereAPieceFits) {
    // Only the single (one entry in twelve) fits this gap, so a seeded game often needs dozens
    // of draws here; the bound may cut in only where nothing fits, or seeded games would leave
    // the sequence that drawing until a piece fits gives.
    const ShapeCatalogue catalogue = shippedCatalogue();
    const Board board = boardWithRows({{7, {1, 0, 1, 1, 1, 1, 1, 1}}});
    const BlankType gap{7, 1, 1};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        SeededRandom bounded(seed);
        const int32_t id = getModeIdByBlankType(board, catalogue, gap, bounded);
        SeededRandom unbounded(seed);
        int32_t expected = kNoPiece;
        do {
            expected = ModeListMax_Easy_1[static_cast<size_t>(unbounded.nextInt(12))];
        } while (!canFillToBlank(board, catalogue, expected, {gap.row, gap.col}));
        ASSERT_EQ(id, expected) << "seed " << seed;
        ASSERT_EQ(bounded.nextBits(), unbounded.nextBits()) << "seed " << seed << " drew a different count";
    }
}

TEST(Generation, PieceForAGapAgreesWithDrawingUntilOneFitsOnRandomBoards) {
    // The plain definition, one draw and one fit test at a time; compared for the piece and for
    // the draws taken (the generator's next output), on random boards and gaps, on the shipped
    // catalogue and on one that lacks most of the listed pieces.
    const auto byDefinition = [](const Board& board, const ShapeCatalogue& catalogue, const BlankType& gap,
                                 SeededRandom& random) {
        const auto untilFits = [&](std::span<const int32_t> list) {
            const auto fits = [&](int32_t id) { return canFillToBlank(board, catalogue, id, {gap.row, gap.col}); };
            for (int32_t attempt = 0; attempt < kMaxGapDraws; ++attempt) {
                const int32_t id = list[static_cast<size_t>(random.nextInt(static_cast<int32_t>(list.size())))];
                if (fits(id)) return id;
            }
            for (const int32_t id : list)
                if (fits(id)) return id;
            return list.front();
        };
        switch (gap.type) {
            case 1: return untilFits(ModeListMax_Easy_1);
            case 2: return untilFits(ModeListMax_Easy_2);
            case 3: return untilFits(ModeListMax_Easy_3);
            case 4: return ModeListMax_Easy_4[static_cast<size_t>(random.nextInt(1))];
            case 5: return ModeListMax_Easy_5[static_cast<size_t>(random.nextInt(2))];
            default: return ModeListMax_Easy[static_cast<size_t>(random.nextInt(16))];
        }
    };
    const ShapeCatalogue shipped = shippedCatalogue();
    const ShapeCatalogue few(shipped.begin(), shipped.begin() + 5);
    SeededRandom random(4242);
    for (int32_t round = 0; round < 4000; ++round) {
        const int32_t density = random.nextInt(101);
        Board board = randomBoard(random, density);
        const BlankType gap{random.nextInt(10) - 1, random.nextInt(10) - 1, random.nextInt(9)};
        const ShapeCatalogue& catalogue = round % 4 == 0 ? few : shipped;
        const uint64_t seed = random.nextBits();
        SeededRandom dealt(seed), expected(seed);
        ASSERT_EQ(getModeIdByBlankType(board, catalogue, gap, dealt), byDefinition(board, catalogue, gap, expected))
            << "round " << round << " gap " << gap.row << "," << gap.col << " type " << gap.type;
        ASSERT_EQ(dealt.nextBits(), expected.nextBits()) << "round " << round << " drew a different count";
    }
}

TEST(Generation, TutorialSetsFillOnlyTheMiddleSlot) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    const Board board;
    struct Case {
        int32_t teachIndex;
        Offer offer;
    };
    for (const Case& c : {Case{0, {kNoPiece, 3, kNoPiece}}, Case{1, {kNoPiece, 4, kNoPiece}},
                          Case{2, {kNoPiece, 17, kNoPiece}}}) {
        SeededRandom random(1);
        EXPECT_EQ(
            produceMode({.board = board, .catalogue = catalogue, .isEasy = true, .teachIndex = c.teachIndex},
                        random),
            c.offer);
    }
}

TEST(Generation, EasySetAvoidsRepeatsThenFallsBackToTheNormalDraw) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    const Board board;  // no gaps: every easy candidate is a ModeListMax_Easy draw
    // Slot 0: normal 3, first easy 0 → 0. Slot 1: normal 6, first 0 (offered), second 0
    // (offered once) → 0. Slot 2: normal 9, first 0 and second 0 both rejected → 9.
    ScriptedRandom random({1, 0, 2, 0, 0, 3, 0, 0});
    const Offer offer = produceMode({.board = board, .catalogue = catalogue, .isEasy = true}, random);
    EXPECT_EQ(offer, (Offer{0, 0, 9}));
    EXPECT_EQ(random.draws, 8);
}

TEST(Generation, EasySetFillsTheFullestRowsGaps) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    // Row 7 has a hole at column 2 (walled in below by the board's edge) and row 6 a gap of 2.
    const Board board = boardWithRows(
        {{7, {1, 1, 0, 1, 1, 1, 1, 1}}, {6, {1, 0, 0, 1, 1, 1, 1, 1}}, {5, {1, 1, 1, 0, 0, 0, 1, 1}}});
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SeededRandom random(seed);
        const Offer offer = produceMode({.board = board, .catalogue = catalogue, .isEasy = true}, random);
        EXPECT_TRUE(canFillToBlank(board, catalogue, offer[0], {7, 2}))
            << "seed " << seed << " id " << offer[0];
        // Slot 1 takes gap 1 unless that piece is already offered.
        if (offer[1] != offer[0]) {
            EXPECT_TRUE(canFillToBlank(board, catalogue, offer[1], {6, 1})) << "seed " << seed;
        }
    }
}

TEST(Generation, SetsFollowTheirDefinitionOnRandomBoards) {
    // The plain definition, slot by slot: the normal draw, the first easy candidate (a
    // ModeListMax_Easy draw, replaced by the piece for gap i when there is one of 1 … 5 cells),
    // taken unless already offered, else the second (gap i + 3) unless offered twice, else the
    // normal draw; the offer as it fills is what is counted. Compared for the set and for the
    // draws taken, in and out of the easy phase, on boards that repeat pieces often.
    const auto byDefinition = [](const GenerationInput& input, SeededRandom& random) {
        Offer offer = kEmptyOffer;
        BlankTypes gaps;
        if (input.isEasy) easyCalculateAllBlankTypes(input.board, gaps);
        const auto candidate = [&](int32_t index) {
            int32_t id = ModeListMax_Easy[static_cast<size_t>(random.nextInt(16))];
            if (static_cast<size_t>(index) < gaps.size()) {
                const BlankType& gap = gaps[static_cast<size_t>(index)];
                if (gap.type >= 1 && gap.type <= 5) id = getModeIdByBlankType(input.board, input.catalogue, gap, random);
            }
            return id;
        };
        for (int32_t i = 0; i < kSlotCount; ++i) {
            const int32_t normal = ModeListMax[static_cast<size_t>(random.nextInt(getModeListMax(input.score)))];
            int32_t piece = normal;
            if (input.isEasy) {
                piece = candidate(i);
                if (checkIsSameModeID(offer, piece, 1)) {
                    const int32_t second = candidate(i + 3);
                    piece = checkIsSameModeID(offer, second, 2) ? normal : second;
                }
            }
            offer[static_cast<size_t>(i)] = piece;
        }
        return offer;
    };
    const ShapeCatalogue catalogue = shippedCatalogue();
    SeededRandom random(31337);
    int32_t repeats = 0;
    for (int32_t round = 0; round < 6000; ++round) {
        const Board board = randomBoard(random, random.nextInt(101));
        const GenerationInput input{.board = board, .catalogue = catalogue, .score = random.nextInt(9000),
                                    .isEasy = round % 5 != 0};
        const uint64_t seed = random.nextBits();
        SeededRandom dealt(seed), expected(seed);
        const Offer offer = produceMode(input, dealt);
        ASSERT_EQ(offer, byDefinition(input, expected)) << "round " << round;
        ASSERT_EQ(dealt.nextBits(), expected.nextBits()) << "round " << round << " drew a different count";
        repeats += offer[0] == offer[1] || offer[1] == offer[2] || offer[0] == offer[2] ? 1 : 0;
    }
    EXPECT_GT(repeats, 600) << "the repeat rules were met often";
}

TEST(Generation, ReviveDealRetriesUntilSomethingFits) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    // Only a 1 x 2 slot is free: most sets have nothing that fits, a few hold the bar of 2.
    Board board;
    for (int32_t i = 0; i < kBoardCells; ++i) board.setId(cellAt(i), 1);
    board.setId({2, 3}, kEmptyColor);
    board.setId({2, 4}, kEmptyColor);
    SeededRandom random(3);
    const GenerationInput input{.board = board, .catalogue = catalogue, .score = 0, .isEasy = false};
    const Offer offer = produceFittingSet(input, random);
    EXPECT_FALSE(checkGameOver(board, catalogue, offer).nothingFits());

    // Nothing ever fits a full board: it gives up after the given number of sets.
    for (int32_t i = 0; i < kBoardCells; ++i) board.setId(cellAt(i), 1);
    ScriptedRandom counting({});
    produceFittingSet(input, counting, 5);
    EXPECT_EQ(counting.draws, 5 * 3) << "one draw per slot per set, five sets";
}

TEST(Generation, EasyFlagBands) {
    struct Case {
        const char* what;
        EasyRule rule;
        int32_t score;
        bool easy;
    };
    const Case cases[] = {
        {"first game below 600", {}, 599, true},
        {"first game at 600", {}, 600, false},
        {"after 3 games", {.dayWinCount = 3}, 2399, true},
        {"after 3 games at 2400", {.dayWinCount = 3}, 2400, false},
        {"fifth game capped by fdEnd", {.dayWinCount = 5}, 3000, false},
        {"fifth game below fdEnd", {.dayWinCount = 5}, 2999, true},
        {"revive keeps it beyond fdEnd", {.reviveOffered = true, .scoreAtRevive = 3200}, 3699, true},
        {"revive bonus used up", {.reviveOffered = true, .scoreAtRevive = 1200}, 1700, false},
        {"remote values all 0", {.fdStart = 0, .fdStep = 0, .fdEnd = 0, .fdRevive_bonus = 0}, 0, false},
        {"huge remote step does not wrap",
         {.fdStep = INT32_MAX, .fdEnd = INT32_MAX, .dayWinCount = 3},
         1000000,
         true},
        {"huge revive bonus does not wrap",
         {.fdRevive_bonus = INT32_MAX, .reviveOffered = true, .scoreAtRevive = 5000},
         6000,
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(easyFlag(c.rule, c.score), c.easy) << c.what;
}

TEST(Generation, SameModeCountAndPieceColours) {
    const Offer offer{5, kNoPiece, 5};
    EXPECT_TRUE(checkIsSameModeID(offer, 5, 2));
    EXPECT_FALSE(checkIsSameModeID(offer, 5, 3));
    EXPECT_FALSE(checkIsSameModeID(offer, kNoPiece, 1)) << "empty slots hold no piece";
    EXPECT_TRUE(checkIsSameModeID(offer, 7, 0));
    std::map<int32_t, std::set<int32_t>> coloursPerBase;
    for (int32_t base = 0; base < 6; ++base) {
        for (int32_t id = 0; id < 34; ++id) {
            const int32_t colour = pieceColor(base, id);
            EXPECT_GE(colour, 1);
            EXPECT_LE(colour, 6);
            coloursPerBase[base].insert(colour);
        }
        EXPECT_EQ(coloursPerBase[base].size(), 6u);
    }
    EXPECT_NE(pieceColor(0, 4), pieceColor(1, 4)) << "the colour of an id shifts with the base";
}

namespace {

// Greedy player: the move that completes most lines; ties go to the first in legal order.
std::vector<Move> playGreedy(const ShapeCatalogue& catalogue, const GameSetup& setup, RulesGame& game) {
    (void)setup;
    while (!game.over() && game.moves().size() < 400) {
        const std::vector<Move> moves = game.legalMoves();
        if (moves.empty()) break;
        Move best = moves.front();
        int32_t bestLines = -1;
        for (const Move& m : moves) {
            Board trial = game.board();
            const Shape& shape = catalogue[static_cast<size_t>(game.offer()[static_cast<size_t>(m.slot)])];
            setModeToMap(trial, shape, m.anchor, 1);
            DisLines lines;
            const int32_t count = checkDisLines(trial, shape, m.anchor, 1, &lines).lineCount();
            if (count > bestLines) {
                bestLines = count;
                best = m;
            }
        }
        EXPECT_TRUE(game.play(best).has_value());
    }
    return game.moves();
}

}  // namespace

constexpr uint64_t kSeedOneHash = 0x40aa0c362a382f17ull;

TEST(RulesGameDriver, SeededGreedyGameReplaysToTheSameHash) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    std::set<uint64_t> hashes;
    for (uint64_t seed : {1ull, 2ull, 99ull}) {
        const GameSetup setup{.seed = seed, .highScore = 40};
        RulesGame game(catalogue, setup);
        const std::vector<Move> moves = playGreedy(catalogue, setup, game);
        ASSERT_GT(moves.size(), 10u);
        EXPECT_TRUE(game.over() || moves.size() == 400u);
        EXPECT_GE(game.highScore(), game.score());

        std::vector<Move> decoded;
        for (const Move& m : moves) decoded.push_back(*Move::decode(m.encode()));
        const RulesGame replay = replayGame(catalogue, setup, decoded);
        EXPECT_EQ(replay.board(), game.board());
        EXPECT_EQ(replay.score(), game.score());
        EXPECT_EQ(replay.over(), game.over());
        const uint64_t hash = gameHash(moves, game.board());
        EXPECT_EQ(gameHash(replay.moves(), replay.board()), hash);
        hashes.insert(hash);
    }
    EXPECT_EQ(hashes.size(), 3u) << "different seeds give different games";

    // Seed 1 always plays the same game, on every platform: the seeded source, the draw order
    // and the rules are all ours. A deliberate change of the rules, the tables or the shipped
    // catalogue changes this value; update it then, and only then.
    RulesGame pinned(catalogue, {.seed = 1, .highScore = 40});
    const std::vector<Move> pinnedMoves = playGreedy(catalogue, {.seed = 1}, pinned);
    EXPECT_EQ(gameHash(pinnedMoves, pinned.board()), kSeedOneHash)
        << std::hex << "0x" << gameHash(pinnedMoves, pinned.board()) << " after " << std::dec
        << pinnedMoves.size() << " moves, score " << pinned.score();
    EXPECT_FALSE(Move::decode(-1).has_value());
    EXPECT_FALSE(Move::decode(3 * 64).has_value());
}

TEST(RulesGameDriver, ScoreIsCellsPlusLineBonusesAndIllegalMovesAreRefused) {
    const ShapeCatalogue catalogue = shippedCatalogue();
    RulesGame game(catalogue, {.seed = 5});
    int32_t expected = 0;
    for (int i = 0; i < 60 && !game.over(); ++i) {
        const std::vector<Move> moves = game.legalMoves();
        ASSERT_FALSE(moves.empty());
        ASSERT_EQ(game.firstLegalMove(), moves.front()) << "move " << i;
        // The fit sets the game keeps are those of its board and offer at every move.
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            const int32_t id = game.offer()[static_cast<size_t>(slot)];
            const uint64_t expectedFits = id == kNoPiece ? 0 : fitAnchors(game.board(), catalogue[static_cast<size_t>(id)]);
            ASSERT_EQ(game.slotFits(slot), expectedFits) << "move " << i << " slot " << slot;
        }
        const Move m = moves[moves.size() / 2];
        const auto event = game.play(m);
        ASSERT_TRUE(event.has_value());
        expected += event->cellsPlaced + event->lineBonus;
        EXPECT_EQ(game.score(), expected);
        for (const Cell& cell : game.board().cells) {
            EXPECT_TRUE(cell.shadowID == 0 || cell.id != 0) << "no shadow left on an empty cell";
        }
    }
    RulesGame fresh(catalogue, {.seed = 5});
    const Move first = fresh.legalMoves().front();
    ASSERT_EQ(first.slot, 0);
    EXPECT_FALSE(fresh.play({.slot = 3, .anchor = {0, 0}}).has_value()) << "no such slot";
    EXPECT_FALSE(fresh.play({.slot = 0, .anchor = {8, 0}}).has_value()) << "off the board";
    EXPECT_TRUE(fresh.play(first).has_value());
    EXPECT_FALSE(fresh.play(first).has_value()) << "slot 0 is empty now";
    EXPECT_FALSE(fresh.play({.slot = 1, .anchor = first.anchor}).has_value()) << "cell taken";
    EXPECT_EQ(fresh.moves().size(), 1u);
    EXPECT_EQ(fresh.slotFits(0), 0u) << "an empty slot fits nowhere";
    EXPECT_EQ(fresh.slotFits(-1) | fresh.slotFits(3), 0u) << "no such slot";
}
