#include "puzzle/rules/RulesGame.h"

#include <bit>

namespace rules {

std::optional<Move> Move::decode(int32_t value) {
    if (value < 0 || value >= kSlotCount * kBoardCells) {
        return std::nullopt;
    }
    return Move{value / kBoardCells, cellAt(value % kBoardCells)};
}

namespace {

std::variant<SeededRandom, OwnPortableSource> streamFor(const GameSetup& setup) {
    if (setup.stream == DealStream::Game) {
        return OwnPortableSource(static_cast<uint32_t>(setup.seed));
    }
    return SeededRandom(setup.seed);
}

}  // namespace

RulesGame::RulesGame(const ShapeCatalogue& catalogue, const GameSetup& setup)
    : catalogue_(catalogue), easy_(setup.easy), random_(streamFor(setup)), highScore_(setup.highScore) {
    // Room for a long game at once, so the list does not grow move by move.
    moves_.reserve(kMovesReserved);
    colorBase_ = random().nextInt(kJewelColors);
    dealSet(true);
    findFits();
}

RandomSource& RulesGame::random() {
    return std::visit([](RandomSource& source) -> RandomSource& { return source; }, random_);
}

namespace {

// Where piece `id` fits on a board whose jewels are `occupied`; nowhere for an id the catalogue
// lacks (kNoPiece is negative, so one unsigned compare also refuses it). Inline in the
// end-of-game test, which runs after every move.
[[gnu::always_inline]] inline uint64_t fitsOfPiece(const ShapeCatalogue& catalogue, uint64_t occupied, int32_t id) {
    const bool known = static_cast<std::size_t>(static_cast<uint32_t>(id)) < catalogue.size();
    return known ? fitAnchors(occupied, catalogue[static_cast<std::size_t>(id)].mask()) : 0;
}

}  // namespace

uint64_t RulesGame::fitsOf(std::size_t k) const {
    return fitsOfPiece(catalogue_, board_.occupied(), offer_[k]);
}

void RulesGame::findFits() {
    // The empty slots are known at once (they fit nowhere); of the others, only as far as the
    // first that fits.
    fitsKnown_ = 0;
    over_ = true;
    for (std::size_t k = 0; k < fits_.size(); ++k) {
        fits_[k] = 0;
        fitsKnown_ |= offer_[k] == kNoPiece ? 1u << k : 0u;
    }
    const uint64_t occupied = board_.occupied();
    for (uint32_t open = ~fitsKnown_ & ((1u << kSlotCount) - 1); open != 0; open &= open - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(open));
        fits_[k] = fitsOfPiece(catalogue_, occupied, offer_[k]);
        fitsKnown_ |= 1u << k;
        if (fits_[k] != 0) {
            over_ = false;
            firstFitting_ = static_cast<int32_t>(k);
            return;
        }
    }
}

void RulesGame::dealSet(bool easy) {
    offer_ = produceMode(
        {.board = board_, .catalogue = catalogue_, .score = score_, .isEasy = easy, .teachIndex = kTeachDone},
        random());
}

std::optional<DropEvent> RulesGame::playAt(int32_t slot, int32_t row, int32_t col) {
    const CellPos anchor{row, col};
    if (over_ || slot < 0 || slot >= kSlotCount) {
        return std::nullopt;
    }
    if (!onBoard(anchor.row, anchor.col) || (slotFits(slot) >> cellIndex(anchor) & 1) == 0) {
        return std::nullopt;
    }
    const int32_t pieceId = offer_[static_cast<std::size_t>(slot)];
    const Shape& shape = catalogue_[static_cast<std::size_t>(pieceId)];
    const int32_t scoreBefore = score_;
    const DropEvent event = commitDrop(board_, shape, anchor, pieceColor(colorBase_, pieceId), clearing_);
    score_ += event.cellsPlaced;
    offer_[static_cast<std::size_t>(slot)] = kNoPiece;
    // As in the game, the new set is dealt before the completed lines are cleared, in the easy
    // phase as the last frame left it: by the score before this drop.
    if (offerEmpty(offer_)) {
        dealSet(easyFlag(easy_, scoreBefore));
    }
    if (clearing_.clearing) {
        finishClearing(clearing_, board_);
    }
    // The best once, after both credits: neither is negative, so the best passes no score the
    // first credit reached that the second does not.
    score_ += event.lineBonus;
    raiseBest(score_, highScore_);
    findFits();
    moves_.push_back({slot, anchor});
    return event;
}

std::vector<Move> RulesGame::legalMoves() const {
    std::vector<Move> result;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        for (uint64_t fits = slotFits(slot); fits != 0; fits &= fits - 1) {
            result.push_back({slot, cellAt(std::countr_zero(fits))});
        }
    }
    return result;
}

RulesGame replayGame(const ShapeCatalogue& catalogue, const GameSetup& setup,
                     const std::vector<Move>& moves) {
    RulesGame game(catalogue, setup);
    for (const Move& move : moves) {
        if (!game.play(move)) {
            break;
        }
    }
    return game;
}

uint64_t gameHash(const std::vector<Move>& moves, const Board& board) {
    uint64_t hash = 0xCBF29CE484222325ull;
    const auto mix = [&hash](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= static_cast<uint64_t>((static_cast<uint32_t>(value) >> shift) & 0xFFu);
            hash *= 0x100000001B3ull;
        }
    };
    mix(static_cast<int32_t>(moves.size()));
    for (const Move& move : moves) {
        mix(move.encode());
    }
    for (const Cell& cell : board.cells) {
        mix(cell.id);
    }
    return hash;
}

}  // namespace rules
