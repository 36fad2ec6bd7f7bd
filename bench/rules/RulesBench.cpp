// Speed of the rules' hot paths. Each paired case runs the rules and the yardstick (an
// independent bitboard, Yardstick.h) in turn over the same board states inside one benchmark and
// reports both times and their ratio as counters; the answers are cross-checked before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ShippedCatalogue.h"
#include "Yardstick.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/rules/RulesGame.h"

using namespace rules;

namespace {

const ShapeCatalogue& catalogue() {
    static const ShapeCatalogue shapes = shippedCatalogue();
    return shapes;
}

const std::vector<yardstick::Piece>& yardstickPieces() {
    static const std::vector<yardstick::Piece> pieces = [] {
        std::vector<yardstick::Piece> compiled;
        for (const Shape& shape : catalogue()) compiled.push_back(yardstick::compile(shape.cells()));
        return compiled;
    }();
    return pieces;
}

// One board met in play, three catalogue pieces to test on it, and a drop that fits.
struct BoardState {
    Board board;
    Offer offer{};
    int32_t dropPiece = 0;
    CellPos dropAnchor{};
};

// 4096 states from seeded games of random legal moves, with random pieces to test on each.
const std::vector<BoardState>& boardStates() {
    static const std::vector<BoardState> states = [] {
        constexpr std::size_t kStates = 4096;
        std::vector<BoardState> out;
        SeededRandom random(4096);
        const auto pieceCount = static_cast<int32_t>(catalogue().size());
        for (uint64_t seed = 1; out.size() < kStates; ++seed) {
            RulesGame game(catalogue(), {.seed = seed});
            while (!game.over() && out.size() < kStates) {
                const std::vector<Move> moves = game.legalMoves();
                const Move move = moves[static_cast<std::size_t>(random.nextInt(static_cast<int32_t>(moves.size())))];
                BoardState state{.board = game.board(),
                                 .offer = {random.nextInt(pieceCount), random.nextInt(pieceCount),
                                           random.nextInt(pieceCount)},
                                 .dropPiece = game.offer()[static_cast<std::size_t>(move.slot)],
                                 .dropAnchor = move.anchor};
                out.push_back(state);
                game.play(move);
            }
        }
        return out;
    }();
    return states;
}

[[noreturn]] void disagree(const char* what, std::size_t state) {
    std::fprintf(stderr, "rules and yardstick disagree on %s, board state %zu\n", what, state);
    std::abort();
}

// The answers of both sides on every state, compared once before anything is timed.
void crossCheck() {
    static const bool checked = [] {
        const auto& pieces = yardstickPieces();
        const auto& states = boardStates();
        for (std::size_t i = 0; i < states.size(); ++i) {
            const BoardState& s = states[i];
            const uint64_t occupied = s.board.occupied();
            const FitReport report = checkGameOver(s.board, catalogue(), s.offer);
            const yardstick::Piece* offered[3];
            for (std::size_t k = 0; k < 3; ++k) {
                offered[k] = &pieces[static_cast<std::size_t>(s.offer[k])];
                const yardstick::Count count = yardstick::countUpToTwo(occupied, *offered[k]);
                if (report.slots[k].count != count.places) disagree("places counted", i);
                if (count.places > 0 && cellIndex(report.slots[k].lastCell) != count.lastAnchor)
                    disagree("last place", i);
                for (int32_t a = 0; a < kBoardCells; ++a) {
                    const Shape& shape = catalogue()[static_cast<std::size_t>(s.offer[k])];
                    if (canFill(s.board, shape, cellAt(a)) != yardstick::fits(occupied, *offered[k], a))
                        disagree("a fit", i);
                }
            }
            if (anyFits(s.board, catalogue(), s.offer) != yardstick::anyFits(occupied, offered, 3))
                disagree("any fit", i);
            Board board = s.board;
            ClearingSequence sequence;
            const DropEvent event =
                commitDrop(board, catalogue()[static_cast<std::size_t>(s.dropPiece)], s.dropAnchor, 1, sequence);
            uint64_t placed = occupied;
            const uint16_t lines = yardstick::placeAndFindLines(
                placed, pieces[static_cast<std::size_t>(s.dropPiece)], cellIndex(s.dropAnchor));
            if (event.scan.lineBits != lines || board.occupied() != placed) disagree("completed lines", i);
        }
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

// Times `rules` and `yardstick` over every state in turn, alternating which goes first, and
// reports nanoseconds per state for each and their ratio. The states go in blocks of `block`;
// each case is called with the state and its place in the block, and `prepare(first, count)`
// runs untimed before each block (to give a case fresh copies to change).
template <typename RulesCase, typename YardstickCase, typename Prepare>
void runPaired(benchmark::State& state, std::size_t block, RulesCase rulesCase, YardstickCase yardstickCase,
               Prepare prepare) {
    crossCheck();
    const auto& states = boardStates();
    using Clock = std::chrono::steady_clock;
    Clock::duration rulesTime{}, yardstickTime{};
    uint64_t sink = 0;
    bool rulesFirst = true;
    const auto timePass = [&](auto& oneCase, Clock::duration& time) {
        for (std::size_t first = 0; first < states.size(); first += block) {
            const std::size_t count = std::min(block, states.size() - first);
            prepare(first, count);
            const auto start = Clock::now();
            for (std::size_t k = 0; k < count; ++k) sink += oneCase(states[first + k], k);
            time += Clock::now() - start;
        }
    };
    for (auto _ : state) {
        if (rulesFirst) {
            timePass(rulesCase, rulesTime);
            timePass(yardstickCase, yardstickTime);
        } else {
            timePass(yardstickCase, yardstickTime);
            timePass(rulesCase, rulesTime);
        }
        rulesFirst = !rulesFirst;
    }
    benchmark::DoNotOptimize(sink);
    const double perState = 1.0 / (static_cast<double>(state.iterations()) * static_cast<double>(states.size()));
    const double rulesNs = std::chrono::duration<double, std::nano>(rulesTime).count() * perState;
    const double yardstickNs = std::chrono::duration<double, std::nano>(yardstickTime).count() * perState;
    state.counters["rules_ns"] = rulesNs;
    state.counters["yardstick_ns"] = yardstickNs;
    state.counters["ratio"] = rulesNs / yardstickNs;
}

// The read-only cases: every state in one timed pass.
template <typename RulesCase, typename YardstickCase>
void runPaired(benchmark::State& state, RulesCase rulesCase, YardstickCase yardstickCase) {
    runPaired(
        state, boardStates().size(), [&](const BoardState& s, std::size_t) { return rulesCase(s); },
        [&](const BoardState& s, std::size_t) { return yardstickCase(s); }, [](std::size_t, std::size_t) {});
}

// The timed cases read the shape tables through these references, taken once: the tables'
// accessors are function-local statics, whose guard would be timed on every call.
struct Tables {
    const ShapeCatalogue& shapes = catalogue();
    const std::vector<yardstick::Piece>& pieces = yardstickPieces();
    const yardstick::Piece& piece(int32_t id) const { return pieces[static_cast<std::size_t>(id)]; }
};

void BM_AnyFitOfThree(benchmark::State& state) {
    const Tables t;
    runPaired(
        state, [&t](const BoardState& s) { return anyFits(s.board, t.shapes, s.offer) ? 1u : 0u; },
        [&t](const BoardState& s) {
            const yardstick::Piece* offered[3] = {&t.piece(s.offer[0]), &t.piece(s.offer[1]),
                                                  &t.piece(s.offer[2])};
            return yardstick::anyFits(s.board.occupied(), offered, 3) ? 1u : 0u;
        });
}
BENCHMARK(BM_AnyFitOfThree);

void BM_EndOfGameCheckCountingToTwo(benchmark::State& state) {
    const Tables t;
    runPaired(
        state,
        [&t](const BoardState& s) {
            const FitReport report = checkGameOver(s.board, t.shapes, s.offer);
            return static_cast<uint64_t>(report.total) + static_cast<uint64_t>(cellIndex(report.slots[2].lastCell));
        },
        [&t](const BoardState& s) {
            uint64_t total = 0;
            int32_t last = 0;
            for (const int32_t id : s.offer) {
                const yardstick::Count count = yardstick::countUpToTwo(s.board.occupied(), t.piece(id));
                total += static_cast<uint64_t>(count.places);
                last = count.lastAnchor;
            }
            return total + static_cast<uint64_t>(last);
        });
}
BENCHMARK(BM_EndOfGameCheckCountingToTwo);

void BM_FitAtEveryAnchor(benchmark::State& state) {
    const Tables t;
    runPaired(
        state,
        [&t](const BoardState& s) {
            const Shape& shape = t.shapes[static_cast<std::size_t>(s.offer[0])];
            uint64_t fits = 0;
            for (int32_t a = 0; a < kBoardCells; ++a) fits += canFill(s.board, shape, cellAt(a)) ? 1 : 0;
            return fits;
        },
        [&t](const BoardState& s) {
            const yardstick::Piece& piece = t.piece(s.offer[0]);
            uint64_t fits = 0;
            for (int32_t a = 0; a < kBoardCells; ++a) fits += yardstick::fits(s.board.occupied(), piece, a) ? 1 : 0;
            return fits;
        });
}
BENCHMARK(BM_FitAtEveryAnchor);

// The game's drop: the piece written, its completed lines found and shadowed, and the clearing
// started. The yardstick only places and finds the lines. Each side drops onto its own copies of
// the boards, made untimed before each block of 64 states: the game drops onto one board that
// stays in the first-level cache, and copying a board just before changing it would time the copy
// and its wait for the copied bytes rather than the drop. With `readEntries` the rules side also
// reads the clearing's entries in explosion order, which a drop writes out only when first read
// (the scene reads them at the next clearing tick; the rules-only game never does).
void placeAndFindLines(benchmark::State& state, bool readEntries) {
    constexpr std::size_t kBlock = 64;
    const Tables t;
    ClearingSequence sequence;  // the scene keeps one for the whole game
    const auto& states = boardStates();
    std::array<Board, kBlock> boards;
    std::array<uint64_t, kBlock> words{};
    runPaired(
        state, kBlock,
        [&](const BoardState& s, std::size_t k) {
            const DropEvent event =
                commitDrop(boards[k], t.shapes[static_cast<std::size_t>(s.dropPiece)], s.dropAnchor, 3, sequence);
            const uint64_t entries = readEntries ? sequence.lines().size() : 0;
            return static_cast<uint64_t>(event.scan.lineBits) + entries;
        },
        [&](const BoardState& s, std::size_t k) {
            return static_cast<uint64_t>(
                yardstick::placeAndFindLines(words[k], t.piece(s.dropPiece), cellIndex(s.dropAnchor)));
        },
        [&](std::size_t first, std::size_t count) {
            for (std::size_t k = 0; k < count; ++k) {
                boards[k] = states[first + k].board;
                words[k] = states[first + k].board.occupied();
            }
        });
}

void BM_PlaceAndFindLines(benchmark::State& state) {
    placeAndFindLines(state, false);
}
BENCHMARK(BM_PlaceAndFindLines);

void BM_PlaceAndFindLinesReadingEntries(benchmark::State& state) {
    placeAndFindLines(state, true);
}
BENCHMARK(BM_PlaceAndFindLinesReadingEntries);

// Whole games on the rules alone, each from its own seed, the first fit always played.
void BM_GreedyGames(benchmark::State& state) {
    uint64_t seed = 0;
    int64_t moves = 0;
    for (auto _ : state) {
        RulesGame game(catalogue(), {.seed = ++seed});
        // The first piece in slot order at the first anchor in row-major order, the cheapest
        // player: the game's end-of-game test has already found that move.
        while (const std::optional<Move> move = game.firstLegalMove()) {
            game.play(*move);
        }
        moves += static_cast<int64_t>(game.moves().size());
        benchmark::DoNotOptimize(game.score());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves_per_game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GreedyGames);

void BM_LandingEveryAnchor(benchmark::State& state) {
    const BoardGeometry g;
    const auto& states = boardStates();
    const Shape& shape = catalogue()[22];
    std::size_t next = 0;
    for (auto _ : state) {
        const Board& board = states[next++ % states.size()].board;
        int32_t fits = 0;
        for (int32_t i = 0; i < kBoardCells; ++i) {
            int32_t teach = kTeachDone;
            fits += checkIsIn(board, g, shape, cellCenter(g, cellAt(i)), false, teach).fits ? 1 : 0;
        }
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_LandingEveryAnchor);

void BM_GenerateSet(benchmark::State& state) {
    const auto& states = boardStates();
    const bool easy = state.range(0) != 0;
    SeededRandom random(11);
    std::size_t next = 0;
    for (auto _ : state) {
        const Board& board = states[next++ % states.size()].board;
        const Offer offer =
            produceMode({.board = board, .catalogue = catalogue(), .score = 1500, .isEasy = easy}, random);
        benchmark::DoNotOptimize(offer);
    }
}
BENCHMARK(BM_GenerateSet)->ArgName("easy")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
