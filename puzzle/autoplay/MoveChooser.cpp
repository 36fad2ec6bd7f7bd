/*
 * Picks a move by trying the offered pieces at the anchors where they fit and scoring the board
 * each drop would leave, looking no further than that one drop. Boards are 64-bit masks with bit 8
 * * row + column, so placing, clearing and scoring are shifts and bit counts. chooseMove gets the
 * fitting anchors from the rules, placeAndClear plays each one on a copy, and fitsAnywhere and
 * opennessOf judge what is left.
 */
#include "puzzle/autoplay/MoveChooser.h"

#include <bit>
#include <limits>

#include "puzzle/rules/Landing.h"

namespace autoplay {

namespace {

constexpr uint64_t kFirstColumn = 0x0101010101010101ull;
constexpr uint64_t kLastColumn = kFirstColumn << 7;
constexpr uint64_t kFirstRow = 0xFFull;
constexpr uint64_t kLastRow = kFirstRow << 56;

// The jewels after the piece lands on `anchor` and its completed lines are cleared; `lines`
// counts the lines that went.
uint64_t placeAndClear(uint64_t occupied, const rules::Shape& shape, int32_t anchor, int32_t& lines) {
    const ShapeMask& mask = shape.mask();
    // The anchor has to come from fitAnchors: only then does the shifted mask stay on the board
    // and off the jewels already there.
    const uint64_t placed = occupied | mask.cells << (anchor + mask.cornerOffset);
    const uint16_t full = rules::fullLinesOf(placed);
    lines = std::popcount(full);
    return placed & ~rules::lineCells(full);
}

bool fitsAnywhere(uint64_t occupied, const rules::Shape& shape) {
    return rules::fitAnchors(occupied, shape) != 0;
}

// Openness of the board whose jewels are the set bits; off the board counts as filled.
int32_t opennessOf(uint64_t filled) {
    const uint64_t empty = ~filled;
    const uint64_t up = filled << 8 | kFirstRow;
    const uint64_t down = filled >> 8 | kLastRow;
    // Shifting by one carries column 7 into column 0 of the next row; the mask drops that bit
    // before the border is set as filled.
    const uint64_t left = (filled << 1 & ~kFirstColumn) | kFirstColumn;
    const uint64_t right = (filled >> 1 & ~kLastColumn) | kLastColumn;
    const uint64_t four = up & down & left & right;
    const uint64_t atLeastThree = (up & down & (left | right)) | (left & right & (up | down));
    const uint64_t three = atLeastThree & ~four;
    // Every change between filled and empty along a row or column roughens the outline.
    const uint64_t acrossRows = (filled ^ filled >> 1) & ~kLastColumn;
    const uint64_t acrossColumns = (filled ^ filled >> 8) & ~kLastRow;
    // An empty board scores 2 * 64 = 128; a full one with a single inner hole scores 2 - 12 - 2 -
    // 2 = -14.
    return 2 * std::popcount(empty) - 12 * std::popcount(empty & four) - 4 * std::popcount(empty & three) -
           std::popcount(acrossRows) - std::popcount(acrossColumns);
}

}  // namespace

int32_t openness(const rules::Board& board) {
    return opennessOf(board.occupied());
}

std::optional<rules::Move> chooseMove(const rules::Board& board, const ShapeCatalogue& catalogue,
                                      const rules::Offer& offer, int32_t teachIndex) {
    const std::optional<rules::CellPos> required = rules::tutorialAnchor(teachIndex);
    std::optional<rules::Move> best;
    int64_t bestValue = std::numeric_limits<int64_t>::min();
    for (int32_t slot = 0; slot < rules::kSlotCount; ++slot) {
        const rules::Shape* shape = rules::shapeFor(catalogue, offer[static_cast<size_t>(slot)]);
        if (!shape) continue;
        uint64_t fits = rules::fitAnchors(board, *shape);
        // One bit is left at most, so a piece that does not fit the required anchor offers no
        // move.
        if (required) fits &= uint64_t{1} << rules::cellIndex(*required);
        for (; fits != 0; fits &= fits - 1) {
            const int32_t anchor = std::countr_zero(fits);
            int32_t lines = 0;
            const uint64_t after = placeAndClear(board.occupied(), *shape, anchor, lines);
            int32_t othersFit = 0;
            for (int32_t other = 0; other < rules::kSlotCount; ++other) {
                const rules::Shape* otherShape =
                    rules::shapeFor(catalogue, offer[static_cast<size_t>(other)]);
                if (other != slot && otherShape && fitsAnywhere(after, *otherShape)) ++othersFit;
            }
            // One line, one other piece fitting and openness 40 give 1240, ahead of no line, two
            // fitting and openness 100, which give 500.
            const int64_t value = int64_t{lines} * 1000 + othersFit * 200 + opennessOf(after);
            // Strictly greater, so the earlier slot and then the lower anchor win a tie.
            if (value > bestValue) {
                bestValue = value;
                best = rules::Move{slot, rules::cellAt(anchor)};
            }
        }
    }
    return best;
}

}  // namespace autoplay
