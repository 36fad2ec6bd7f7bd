// Speed of the rules' hot paths beside a 64-bit bitboard reference of the same tests.
#include <benchmark/benchmark.h>

#include "BitboardReference.h"
#include "ShippedCatalogue.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/Offer.h"

using namespace rules;

namespace {

const ShapeCatalogue& catalogue() {
    static const ShapeCatalogue shapes = shippedCatalogue();
    return shapes;
}

// 0: a mid-game board; 1: a checkerboard on which no piece of more than one cell fits;
// 2: an empty board.
Board benchBoard(int64_t which) {
    // clang-format off
    static constexpr std::array<int32_t, kBoardCells> kMidGame{
        1, 1, 0, 0, 2, 2, 2, 0,
        1, 0, 0, 0, 0, 2, 0, 0,
        3, 3, 0, 4, 4, 0, 0, 5,
        3, 0, 0, 4, 0, 0, 5, 5,
        0, 0, 0, 0, 0, 6, 6, 5,
        2, 2, 0, 1, 0, 6, 0, 0,
        2, 0, 0, 1, 1, 0, 0, 3,
        4, 4, 4, 0, 1, 0, 3, 3,
    };
    // clang-format on
    if (which == 0) return boardFromColors(kMidGame);
    Board board;
    if (which == 1) {
        for (int32_t i = 0; i < kBoardCells; ++i) {
            if ((i / 8 + i % 8) % 2 == 0) board.setId(cellAt(i), 2);
        }
    }
    return board;
}

// Square of 3, bar of 5 across, bar of 5 down: large pieces, the slowest to rule out.
constexpr Offer kBigOffer{26, 20, 21};

void BM_LandingEveryAnchor(benchmark::State& state) {
    const Board board = benchBoard(state.range(0));
    const BoardGeometry g;
    const Shape& shape = catalogue()[22];
    for (auto _ : state) {
        int32_t fits = 0;
        for (int32_t i = 0; i < kBoardCells; ++i) {
            int32_t teach = kTeachDone;
            fits += checkIsIn(board, g, shape, cellCenter(g, cellAt(i)), false, teach).fits ? 1 : 0;
        }
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_LandingEveryAnchor)->Arg(0)->Arg(1)->Arg(2);

void BM_FitEveryAnchor(benchmark::State& state) {
    const Board board = benchBoard(state.range(0));
    const Shape& shape = catalogue()[22];
    for (auto _ : state) {
        int32_t fits = 0;
        for (int32_t i = 0; i < kBoardCells; ++i) fits += canFill(board, shape, cellAt(i)) ? 1 : 0;
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_FitEveryAnchor)->Arg(0)->Arg(1)->Arg(2);

void BM_FitEveryAnchorBitboard(benchmark::State& state) {
    const uint64_t occupied = bitref::occupancy(benchBoard(state.range(0)));
    const bitref::Piece piece = bitref::pieceOf(catalogue()[22]);
    for (auto _ : state) {
        int32_t fits = 0;
        for (int32_t i = 0; i < kBoardCells; ++i) fits += bitref::fits(occupied, piece, i / 8, i % 8) ? 1 : 0;
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_FitEveryAnchorBitboard)->Arg(0)->Arg(1)->Arg(2);

void BM_AnyFitThreePieces(benchmark::State& state) {
    const Board board = benchBoard(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkGameOver(board, catalogue(), kBigOffer).total);
    }
}
BENCHMARK(BM_AnyFitThreePieces)->Arg(0)->Arg(1)->Arg(2);

void BM_AnyFitThreePiecesBitboard(benchmark::State& state) {
    const uint64_t occupied = bitref::occupancy(benchBoard(state.range(0)));
    const bitref::Piece pieces[3] = {bitref::pieceOf(catalogue()[26]), bitref::pieceOf(catalogue()[20]),
                                     bitref::pieceOf(catalogue()[21])};
    for (auto _ : state) {
        benchmark::DoNotOptimize(bitref::anyFitTotal(occupied, pieces, 3));
    }
}
BENCHMARK(BM_AnyFitThreePiecesBitboard)->Arg(0)->Arg(1)->Arg(2);

// The mid-game board with column 2 full but for rows 4 … 6 and row 5 full but for column 2:
// the bar of 3 down dropped on (4, 2) completes both.
Board lineBoard() {
    Board board = benchBoard(0);
    for (int32_t r = 0; r < kBoardRows; ++r) board.setId({r, 2}, r >= 4 && r <= 6 ? 0 : 1);
    for (int32_t c = 0; c < kBoardCols; ++c) board.setId({5, c}, c == 2 ? 0 : 1);
    return board;
}

void BM_PlaceAndFindLines(benchmark::State& state) {
    const Board start = lineBoard();
    const Shape& shape = catalogue()[4];
    ClearingSequence seq;  // the scene keeps one for the whole game
    for (auto _ : state) {
        Board board = start;
        const DropEvent event = commitDrop(board, shape, {4, 2}, 3, seq);
        benchmark::DoNotOptimize(event.linesCompleted);
    }
}
BENCHMARK(BM_PlaceAndFindLines);

void BM_PlaceAndFindLinesBitboard(benchmark::State& state) {
    const uint64_t start = bitref::occupancy(lineBoard());
    const bitref::Piece piece = bitref::pieceOf(catalogue()[4]);
    for (auto _ : state) {
        uint64_t occupied = start;
        benchmark::DoNotOptimize(bitref::placeAndFindLines(occupied, piece, 4, 2));
    }
}
BENCHMARK(BM_PlaceAndFindLinesBitboard);

void BM_GenerateSet(benchmark::State& state) {
    const Board board = benchBoard(0);
    const bool easy = state.range(0) != 0;
    SeededRandom random(11);
    for (auto _ : state) {
        const Offer offer =
            produceMode({.board = board, .catalogue = catalogue(), .score = 1500, .isEasy = easy}, random);
        benchmark::DoNotOptimize(offer);
    }
}
BENCHMARK(BM_GenerateSet)->ArgName("easy")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
