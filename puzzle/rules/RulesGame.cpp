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

void RulesGame::findFits() {
    // Every slot, not only up to the first that fits: a player reads them all for its move.
    // An empty slot is skipped: a set empties in a pattern the processor learns, and the
    // search it saves costs more than a guess that sometimes fails.
    uint64_t any = 0;
#pragma GCC unroll 3
    for (std::size_t k = 0; k < fits_.size(); ++k) {
        const int32_t id = offer_[k];
        // kNoPiece is negative, so one unsigned compare also refuses it.
        const bool known = static_cast<std::size_t>(static_cast<uint32_t>(id)) < catalogue_.size();
        fits_[k] = known ? fitAnchors(board_.occupied(), catalogue_[static_cast<std::size_t>(id)].mask()) : 0;
        any |= fits_[k];
    }
    over_ = any == 0;
}

void RulesGame::dealSet(bool easy) {
    offer_ = produceMode(
        {.board = board_, .catalogue = catalogue_, .score = score_, .isEasy = easy, .teachIndex = kTeachDone},
        random());
}

std::optional<DropEvent> RulesGame::play(Move move) {
    if (over_ || move.slot < 0 || move.slot >= kSlotCount) {
        return std::nullopt;
    }
    if (!onBoard(move.anchor.row, move.anchor.col) ||
        (fits_[static_cast<std::size_t>(move.slot)] >> cellIndex(move.anchor) & 1) == 0) {
        return std::nullopt;
    }
    const int32_t pieceId = offer_[static_cast<std::size_t>(move.slot)];
    const Shape& shape = catalogue_[static_cast<std::size_t>(pieceId)];
    // The easy flag as the last frame left it: from the score before this drop.
    const bool easy = easyFlag(easy_, score_);
    const DropEvent event =
        commitDrop(board_, shape, move.anchor, pieceColor(colorBase_, pieceId), clearing_);
    score_ += event.cellsPlaced;
    raiseBest(score_, highScore_);
    offer_[static_cast<std::size_t>(move.slot)] = kNoPiece;
    // As in the game, the new set is dealt before the completed lines are cleared.
    if (offerEmpty(offer_)) {
        dealSet(easy);
    }
    if (clearing_.clearing) {
        finishClearing(clearing_, board_);
    }
    score_ += event.lineBonus;
    raiseBest(score_, highScore_);
    findFits();
    moves_.push_back(move);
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
