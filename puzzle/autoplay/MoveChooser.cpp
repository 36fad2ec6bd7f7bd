#include "puzzle/autoplay/MoveChooser.h"

#include <bit>
#include <limits>

#include "puzzle/rules/Landing.h"

namespace autoplay {

namespace {

bool filled(const rules::Board& board, int32_t row, int32_t col) {
    return !rules::onBoard(row, col) || board.at({row, col}).id != rules::kEmptyColor;
}

// The board after the move's lines are cleared, and how many lines went.
int32_t placeAndClear(rules::Board& board, const rules::Shape& shape, rules::CellPos anchor) {
    rules::setModeToMap(board, shape, anchor, 1);
    uint32_t rows = 0;
    uint32_t cols = 0;
    for (int32_t r = 0; r < rules::kBoardRows; ++r) {
        bool full = true;
        for (int32_t c = 0; c < rules::kBoardCols && full; ++c) full = filled(board, r, c);
        if (full) rows |= 1u << r;
    }
    for (int32_t c = 0; c < rules::kBoardCols; ++c) {
        bool full = true;
        for (int32_t r = 0; r < rules::kBoardRows && full; ++r) full = filled(board, r, c);
        if (full) cols |= 1u << c;
    }
    for (int32_t r = 0; r < rules::kBoardRows; ++r) {
        for (int32_t c = 0; c < rules::kBoardCols; ++c) {
            if ((rows >> r & 1u) || (cols >> c & 1u)) board.clearCell({r, c});
        }
    }
    return std::popcount(rows) + std::popcount(cols);
}

bool fitsAnywhere(const rules::Board& board, const rules::Shape& shape) {
    for (int32_t i = 0; i < rules::kBoardCells; ++i) {
        if (rules::canFill(board, shape, rules::cellAt(i))) return true;
    }
    return false;
}

}  // namespace

int32_t openness(const rules::Board& board) {
    int32_t score = 0;
    for (int32_t r = 0; r < rules::kBoardRows; ++r) {
        for (int32_t c = 0; c < rules::kBoardCols; ++c) {
            const bool here = filled(board, r, c);
            if (!here) {
                score += 2;
                const int32_t walls = filled(board, r - 1, c) + filled(board, r + 1, c) +
                                      filled(board, r, c - 1) + filled(board, r, c + 1);
                if (walls == 4) score -= 12;
                if (walls == 3) score -= 4;
            }
            // Every change between filled and empty along a row or column roughens the outline.
            if (c + 1 < rules::kBoardCols && here != filled(board, r, c + 1)) score -= 1;
            if (r + 1 < rules::kBoardRows && here != filled(board, r + 1, c)) score -= 1;
        }
    }
    return score;
}

std::optional<rules::Move> chooseMove(const rules::Board& board, const ShapeCatalogue& catalogue,
                                      const rules::Offer& offer, int32_t teachIndex) {
    const std::optional<rules::CellPos> required = rules::tutorialAnchor(teachIndex);
    std::optional<rules::Move> best;
    int64_t bestValue = std::numeric_limits<int64_t>::min();
    for (int32_t slot = 0; slot < rules::kSlotCount; ++slot) {
        const rules::Shape* shape = rules::shapeFor(catalogue, offer[static_cast<size_t>(slot)]);
        if (!shape) continue;
        for (int32_t i = 0; i < rules::kBoardCells; ++i) {
            const rules::CellPos anchor = rules::cellAt(i);
            if ((required && *required != anchor) || !rules::canFill(board, *shape, anchor)) continue;
            rules::Board after = board;
            const int32_t lines = placeAndClear(after, *shape, anchor);
            int32_t othersFit = 0;
            for (int32_t other = 0; other < rules::kSlotCount; ++other) {
                const rules::Shape* otherShape =
                    rules::shapeFor(catalogue, offer[static_cast<size_t>(other)]);
                if (other != slot && otherShape && fitsAnywhere(after, *otherShape)) ++othersFit;
            }
            const int64_t value = int64_t{lines} * 1000 + othersFit * 200 + openness(after);
            if (value > bestValue) {
                bestValue = value;
                best = rules::Move{slot, anchor};
            }
        }
    }
    return best;
}

}  // namespace autoplay
