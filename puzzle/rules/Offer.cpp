#include "puzzle/rules/Offer.h"

namespace rules {

bool offerEmpty(const Offer& offer) {
    for (int32_t id : offer) {
        if (id != kNoPiece) return false;
    }
    return true;
}

bool checkIsSameModeID(const Offer& offer, int32_t pieceId, int32_t threshold) {
    int32_t same = 0;
    for (int32_t id : offer) {
        if (id != kNoPiece && id == pieceId) ++same;
    }
    return same >= threshold;
}

int32_t pieceColor(int32_t colorBase, int32_t pieceId) {
    const int32_t sum = (colorBase + pieceId) % kJewelColors;
    return (sum < 0 ? sum + kJewelColors : sum) + 1;
}

std::optional<std::pair<int32_t, CellPos>> FitReport::singlePlacement() const {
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
    std::array<const Shape*, kSlotCount> shapes{};
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        shapes[k] = offer[k] == kNoPiece ? nullptr : shapeFor(catalogue, offer[k]);
    }
    for (int32_t i = 0; i < kBoardCells; ++i) {
        if (board.cells[static_cast<std::size_t>(i)].id != kEmptyColor) {
            continue;
        }
        const CellPos cell = cellAt(i);
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            SlotFit& fit = report.slots[k];
            if (shapes[k] != nullptr && fit.count < 2 && canFill(board, *shapes[k], cell)) {
                ++fit.count;
                ++report.total;
                fit.lastCell = cell;
            }
        }
    }
    return report;
}

}  // namespace rules
