// Whole games on random, often malformed catalogues: the rules never crash, never write off
// the board, and every completed line is cleared.
#include <gtest/gtest.h>

#include <limits>

#include "puzzle/rules/RulesGame.h"

using namespace rules;

namespace {

// Mostly small shapes (offsets −2 … 2) with duplicates and sometimes no (0, 0); now and then
// a shape of up to 70 cells, or one with an offset near the 32-bit limits. Usually 34 … 40
// shapes, sometimes fewer, so generated ids may be missing.
ShapeCatalogue randomCatalogue(SeededRandom& random) {
    const int32_t count = random.nextInt(4) == 0 ? random.nextInt(41) : 34 + random.nextInt(7);
    ShapeCatalogue catalogue(static_cast<std::size_t>(count));
    for (Shape& shape : catalogue) {
        const int32_t size = random.nextInt(10) == 0 ? random.nextInt(71) : random.nextInt(5);
        std::vector<RowColData> cells;
        for (int32_t k = 0; k < size; ++k) {
            cells.push_back({random.nextInt(5) - 2, random.nextInt(5) - 2});
        }
        if (random.nextInt(20) == 0) cells.push_back({std::numeric_limits<int32_t>::max(), -3});
        if (random.nextInt(5) != 0) cells.insert(cells.begin(), RowColData{0, 0});
        shape = Shape(std::move(cells));
    }
    return catalogue;
}

bool anyLineFull(const Board& board) {
    for (int32_t i = 0; i < kBoardRows; ++i) {
        bool row = true, col = true;
        for (int32_t k = 0; k < kBoardCols; ++k) {
            row = row && board.at({i, k}).id != 0;
            col = col && board.at({k, i}).id != 0;
        }
        if (row || col) return true;
    }
    return false;
}

}  // namespace

TEST(Robustness, RandomCataloguesPlayToTheEndSafely) {
    std::size_t movesPlayed = 0;
    int32_t linesCleared = 0;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        SeededRandom random(seed);
        const ShapeCatalogue catalogue = randomCatalogue(random);
        RulesGame game(catalogue, {.seed = seed, .easy = {.dayWinCount = static_cast<int32_t>(seed % 6)}});
        int32_t score = 0;
        while (!game.over() && game.moves().size() < 200) {
            const std::vector<Move> moves = game.legalMoves();
            if (moves.empty()) break;
            ASSERT_EQ(game.firstLegalMove(), moves.front()) << "seed " << seed;
            const auto event = game.play(
                moves[static_cast<std::size_t>(random.nextInt(static_cast<int32_t>(moves.size())))]);
            ASSERT_TRUE(event.has_value()) << "seed " << seed;
            score += event->cellsPlaced + event->lineBonus;
            linesCleared += event->linesCompleted;
            ASSERT_EQ(game.score(), score) << "seed " << seed;
            ASSERT_FALSE(anyLineFull(game.board())) << "seed " << seed << ": a completed line was left";
            for (const Cell& cell : game.board().cells) {
                ASSERT_EQ(cell.shadowID, 0) << "seed " << seed;
                ASSERT_TRUE(cell.id >= 0 && cell.id <= kJewelColors) << "seed " << seed;
            }
        }
        EXPECT_EQ(game.over(), game.legalMoves().empty()) << "seed " << seed;
        EXPECT_EQ(game.over(), !game.firstLegalMove().has_value()) << "seed " << seed;
        movesPlayed += game.moves().size();
    }
    // The random catalogues must really be played, lines and all, for the checks to mean much.
    EXPECT_GT(movesPlayed, 1000u);
    EXPECT_GT(linesCleared, 50);

    const ShapeCatalogue none;
    const RulesGame empty(none, {.seed = 1});
    EXPECT_TRUE(empty.over()) << "no shape, nothing fits";
    EXPECT_TRUE(empty.legalMoves().empty());
}
