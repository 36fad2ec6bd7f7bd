#pragma once
// A whole game on the rules alone: a seed and a list of drops give the final state. Used by
// determinism tests, replays and the autoplay player. No tutorial, no revive; a drop's
// clearing runs to its end at once and its line bonus is credited right after the new set, as
// the game scene does for a player who waits for each drop's points: dealt from the scene's
// stream, such a game of the scene replays here to the same board.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/Clearing.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/rules/RandomSource.h"

namespace rules {

/// One move: the piece of `slot` dropped with its cell (0, 0) on `anchor`.
struct Move {
    int32_t slot = 0;
    CellPos anchor{};
    bool operator==(const Move&) const = default;

    /// A small integer: slot × 64 + cell index.
    int32_t encode() const { return slot * kBoardCells + cellIndex(anchor); }
    /// The move of an encoded value, or nothing when it is out of range.
    static std::optional<Move> decode(int32_t value);
};

/// The random stream a game deals from.
enum class DealStream : uint8_t {
    Splitmix,  ///< the rules' own generator (`SeededRandom`): tests, benchmarks, tools
    Game,      ///< the game scene's (`PortableRandom` of the seed's low 32 bits): its games replayed
};

/// How a game starts.
struct GameSetup {
    uint64_t seed = 1;
    EasyRule easy{};
    int32_t highScore = 0;
    DealStream stream = DealStream::Splitmix;
};

/// A game in progress.
class RulesGame {
public:
    /// Draws the colour base and deals the first set (always in easy mode). The catalogue is
    /// borrowed and must outlive the game.
    RulesGame(const ShapeCatalogue& catalogue, const GameSetup& setup);

    /// Plays a move; nothing when it is not legal (game over, empty slot, piece does not fit).
    std::optional<DropEvent> play(Move move) { return playAt(move.slot, move.anchor.row, move.anchor.col); }

    /// Every legal move now, slot by slot, cells in row-major order.
    std::vector<Move> legalMoves() const;
    /// The first of them (`legalMoves().front()`), nothing when the game is over: known from the
    /// end-of-game test, which stops at the first slot whose piece fits.
    std::optional<Move> firstLegalMove() const {
        if (over_) {
            return std::nullopt;
        }
        return Move{firstFitting_, cellAt(std::countr_zero(fits_[static_cast<std::size_t>(firstFitting_)]))};
    }

    /// The cells at which the slot's piece may be dropped now (bit = cell index); 0 for an
    /// empty slot, a slot out of range or a finished game. The first ask for a slot may find and
    /// keep them, so one game is not to be read from two threads at once.
    uint64_t slotFits(int32_t slot) const {
        if (slot < 0 || slot >= kSlotCount) {
            return 0;
        }
        const auto k = static_cast<std::size_t>(slot);
        // Found when first asked: the end-of-game test stops at the first slot that fits, and a
        // player often needs no other.
        if ((fitsKnown_ >> k & 1u) == 0) {
            fits_[k] = fitsOf(k);
            fitsKnown_ |= 1u << k;
        }
        return fits_[k];
    }

    bool over() const { return over_; }
    const Board& board() const { return board_; }
    const Offer& offer() const { return offer_; }
    int32_t score() const { return score_; }
    int32_t highScore() const { return highScore_; }
    int32_t colorBase() const { return colorBase_; }
    const std::vector<Move>& moves() const { return moves_; }

private:
    static constexpr std::size_t kMovesReserved = 256;

    // The move's parts as they are, in registers: a move passed whole is taken apart through
    // memory, and reading its anchor back as one word waits for the two stores it straddles.
    std::optional<DropEvent> playAt(int32_t slot, int32_t row, int32_t col);
    void dealSet(bool easy);
    // Where the piece of slot k fits on the board (0 for an empty slot).
    uint64_t fitsOf(std::size_t k) const;
    // Finds, in slot order, where the offered pieces fit up to the first that fits anywhere; the
    // game is over where none does. The other slots are found when asked.
    void findFits();
    RandomSource& random();

    const ShapeCatalogue& catalogue_;
    EasyRule easy_;
    std::variant<SeededRandom, OwnPortableSource> random_;
    Board board_;
    Offer offer_ = kEmptyOffer;
    mutable std::array<uint64_t, kSlotCount> fits_{};
    // Bit k: fits_[k] holds slot k's fits on the board as it is now.
    mutable uint32_t fitsKnown_ = 0;
    // The first slot whose piece fits somewhere, while the game is not over.
    int32_t firstFitting_ = 0;
    ClearingSequence clearing_;
    int32_t score_ = 0;
    int32_t highScore_ = 0;
    int32_t colorBase_ = 0;
    bool over_ = false;
    std::vector<Move> moves_;
};

/// Plays the moves in order from the setup; stops at the first illegal one.
RulesGame replayGame(const ShapeCatalogue& catalogue, const GameSetup& setup, const std::vector<Move>& moves);

/// A 64-bit hash (FNV-1a) of the move list and the final board contents.
uint64_t gameHash(const std::vector<Move>& moves, const Board& board);

}  // namespace rules
