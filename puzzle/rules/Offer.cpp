/*
 * Finds which offered pieces still fit on the board, as a per-slot report or as a plain yes or no.
 * checkGameOver fills the FitReport that singlePlacement reads, while anyFits keeps no positions.
 * An offer of three empty slots also counts as nothing fitting, so deal a new set before asking.
 */
#include "puzzle/rules/Offer.h"

#include <bit>

namespace rules {

std::optional<std::pair<int32_t, CellPos>> FitReport::singlePlacement() const {
    // Counts stop at 2 per slot, so a total of 1 still proves a single placement.
    if (total != 1) {
        return std::nullopt;
    }
    for (int32_t k = 0; k < kSlotCount; ++k) {
        if (slots[static_cast<std::size_t>(k)].count == 1) {
            return std::pair{k, slots[static_cast<std::size_t>(k)].lastCell};
        }
    }
    return std::nullopt;
}

FitReport checkGameOver(const Board& board, const ShapeCatalogue& catalogue, const Offer& offer) {
    FitReport report;
    for (std::size_t k = 0; k < offer.size(); ++k) {
        const Shape* shape = offer[k] == kNoPiece ? nullptr : shapeFor(catalogue, offer[k]);
        uint64_t fits = shape != nullptr ? fitAnchors(board, *shape) : 0;
        if (fits == 0) {
            continue;
        }
        // Up to two fits in row-major order; the last one counted is the hint's cell.
        SlotFit& fit = report.slots[k];
        int32_t cell = std::countr_zero(fits);
        // Drops the lowest set bit: fits 0b10100 gives cell 2, then cell 4 with count 2.
        fits &= fits - 1;
        fit.count = 1;
        if (fits != 0) {
            cell = std::countr_zero(fits);
            fit.count = 2;
        }
        fit.lastCell = cellAt(cell);
        report.total += fit.count;
    }
    return report;
}

bool anyFits(const Board& board, const ShapeCatalogue& catalogue, const Offer& offer) {
    for (const int32_t id : offer) {
        const Shape* shape = id == kNoPiece ? nullptr : shapeFor(catalogue, id);
        if (shape != nullptr && fitCorners(board.occupied(), shape->mask()) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace rules
