#pragma once
// The three offered pieces as ids, and the end-of-game check over them.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/Geometry.h"

namespace rules {

inline constexpr int32_t kNoPiece = -1;

/// Piece ids in the offer slots, left to right; kNoPiece for an empty slot.
using Offer = std::array<int32_t, kSlotCount>;

inline constexpr Offer kEmptyOffer{kNoPiece, kNoPiece, kNoPiece};

/// True when every slot is empty (time for a new set).
inline bool offerEmpty(const Offer& offer) {
    static_assert(kSlotCount == 3 && kNoPiece == -1, "three slots, empty ones all bits set");
    // One compare instead of three branches: only three −1s have every bit set in common.
    return (offer[0] & offer[1] & offer[2]) == kNoPiece;
}

/// True when at least `threshold` slots hold `pieceId`.
inline bool checkIsSameModeID(const Offer& offer, int32_t pieceId, int32_t threshold) {
    // Counted without branches: called for every easy candidate while a set is dealt.
    int32_t same = 0;
    for (const int32_t id : offer) same += (id != kNoPiece && id == pieceId) ? 1 : 0;
    return same >= threshold;
}

/// Colour of a piece created by id alone: (colorBase + pieceId) mod 6 + 1. Inline: every drop
/// of the rules-only game asks.
inline int32_t pieceColor(int32_t colorBase, int32_t pieceId) {
    // A base of 0 … 5 and an id below 64, the game's case, by table: the division costs more.
    static constexpr auto kBySum = [] {
        std::array<int8_t, 70> colors{};
        for (std::size_t sum = 0; sum < colors.size(); ++sum) colors[sum] = static_cast<int8_t>(sum % kJewelColors + 1);
        return colors;
    }();
    const int64_t total = int64_t{colorBase} + pieceId;
    if (static_cast<uint64_t>(total) < kBySum.size()) {
        return kBySum[static_cast<std::size_t>(total)];
    }
    const auto sum = static_cast<int32_t>(total % kJewelColors);
    return (sum < 0 ? sum + kJewelColors : sum) + 1;
}

/// Fits of one slot found by the end-of-game check: counted up to 2, with the last cell.
struct SlotFit {
    int32_t count = 0;
    CellPos lastCell{};
};

/// Result of the end-of-game check.
struct FitReport {
    std::array<SlotFit, kSlotCount> slots{};
    int32_t total = 0;

    /// No offered piece fits anywhere: the game is over.
    bool nothingFits() const { return total == 0; }
    /// Slot k has a piece that fits somewhere (shown bright; dimmed otherwise).
    bool bright(int32_t slot) const { return slots[static_cast<std::size_t>(slot)].count > 0; }
    /// The single placement left in the whole game, shown as the hint ghost: (slot, cell).
    std::optional<std::pair<int32_t, CellPos>> singlePlacement() const;
};

/// End-of-game check: counts, per slot, up to two anchors in row-major order where its piece
/// fits; every board cell is an anchor, also an occupied one (a shape need not hold its own
/// (0, 0)). An empty slot or an unknown piece id never fits.
FitReport checkGameOver(const Board& board, const ShapeCatalogue& catalogue, const Offer& offer);

/// Whether any offered piece fits anywhere: `!checkGameOver(…).nothingFits()`, stopping at the
/// first piece that fits.
bool anyFits(const Board& board, const ShapeCatalogue& catalogue, const Offer& offer);

}  // namespace rules
