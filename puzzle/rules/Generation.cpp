#include "puzzle/rules/Generation.h"

#include <bit>
#include <span>
#include <typeinfo>
#include <utility>

namespace rules {

const std::array<int32_t, 34> ModeListMax{0,  3,  6,  9,  17, 19, 20, 22, 25, 2, 0, 2, 13, 1, 4, 26, 7,
                                          27, 24, 18, 30, 21, 16, 0,  0,  0,  0, 0, 0, 0,  0, 0, 0,  0};
const std::array<int32_t, 16> ModeListMax_Easy{0, 1, 2, 3, 4, 9, 13, 17, 18, 19, 20, 22, 6, 19, 25, 7};
const std::array<int32_t, 12> ModeListMax_Easy_1{19, 19, 19, 9, 9, 4, 4, 4, 2, 2, 9, 0};
const std::array<int32_t, 9> ModeListMax_Easy_2{1, 1, 1, 17, 17, 17, 17, 6, 7};
const std::array<int32_t, 8> ModeListMax_Easy_3{3, 3, 3, 22, 22, 22, 25, 13};
const std::array<int32_t, 1> ModeListMax_Easy_4{18};
const std::array<int32_t, 2> ModeListMax_Easy_5{18, 20};

namespace {

template <std::size_t N, typename Source>
int32_t drawFrom(const std::array<int32_t, N>& list, Source& random) {
    return list[static_cast<std::size_t>(random.nextInt(static_cast<int32_t>(N)))];
}

template <typename Source>
int32_t drawUntilFits(std::span<const int32_t> list, const Board& board, const ShapeCatalogue& catalogue,
                      CellPos first, Source& random) {
    const auto fits = [&](int32_t id) {
        const Shape* shape = shapeFor(catalogue, id);
        return shape != nullptr && canFill(board, *shape, first);
    };
    for (int32_t attempt = 0; attempt < kMaxGapDraws; ++attempt) {
        const int32_t id = list[static_cast<std::size_t>(random.nextInt(static_cast<int32_t>(list.size())))];
        if (fits(id)) {
            return id;
        }
    }
    // A catalogue without a fitting piece for this gap must not hang the game.
    for (int32_t id : list) {
        if (fits(id)) {
            return id;
        }
    }
    return list.front();
}

template <typename Source>
int32_t modeIdForGap(const Board& board, const ShapeCatalogue& catalogue, const BlankType& gap, Source& random) {
    const CellPos first{gap.row, gap.col};
    switch (gap.type) {
        case 1:
            return drawUntilFits(ModeListMax_Easy_1, board, catalogue, first, random);
        case 2:
            return drawUntilFits(ModeListMax_Easy_2, board, catalogue, first, random);
        case 3:
            return drawUntilFits(ModeListMax_Easy_3, board, catalogue, first, random);
        case 4:
            return drawFrom(ModeListMax_Easy_4, random);
        case 5:
            return drawFrom(ModeListMax_Easy_5, random);
        default:
            return drawFrom(ModeListMax_Easy, random);
    }
}

template <typename Source>
int32_t easyModeId(const Board& board, const ShapeCatalogue& catalogue, int32_t gapIndex, const BlankTypes& gaps,
                   Source& random) {
    int32_t id = drawFrom(ModeListMax_Easy, random);
    if (gapIndex >= 0 && static_cast<std::size_t>(gapIndex) < gaps.size()) {
        const BlankType& gap = gaps[static_cast<std::size_t>(gapIndex)];
        if (gap.type >= 1 && gap.type <= 5) {
            id = modeIdForGap(board, catalogue, gap, random);
        }
    }
    return id;
}

template <typename Source>
Offer produceSet(const GenerationInput& input, Source& random) {
    Offer offer = kEmptyOffer;
    if (const int32_t teachPiece = tutorialPiece(input.teachIndex); teachPiece != kNoPiece) {
        offer[1] = teachPiece;
        return offer;
    }
    BlankTypes gaps;
    if (input.isEasy) {
        easyCalculateAllBlankTypes(input.board, gaps);
    }
    const int32_t reach = getModeListMax(input.score);
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const int32_t normal = ModeListMax[static_cast<std::size_t>(random.nextInt(reach))];
        int32_t piece = normal;
        if (input.isEasy) {
            const int32_t first = easyModeId(input.board, input.catalogue, i, gaps, random);
            if (!checkIsSameModeID(offer, first, 1)) {
                piece = first;
            } else {
                const int32_t second = easyModeId(input.board, input.catalogue, i + 3, gaps, random);
                piece = checkIsSameModeID(offer, second, 2) ? normal : second;
            }
        }
        offer[static_cast<std::size_t>(i)] = piece;
    }
    return offer;
}


// Dealing a set draws a few dozen numbers: through the concrete generator each draw is inlined
// rather than a virtual call.
template <typename Work>
auto withConcreteSource(RandomSource& random, Work work) {
    if (typeid(random) == typeid(SeededRandom)) {
        return work(static_cast<SeededRandom&>(random));
    }
    if (typeid(random) == typeid(PortableSource)) {
        return work(static_cast<PortableSource&>(random));
    }
    return work(random);
}

}  // namespace

int32_t getModeListMax(int32_t score) {
    struct Band {
        int32_t above;
        int32_t reach;
    };
    static constexpr Band kBands[] = {
        {8000, 34}, {7000, 33}, {6000, 32}, {5000, 31}, {4400, 30}, {4200, 29}, {4000, 28}, {3800, 27},
        {3600, 26}, {3400, 25}, {3200, 24}, {3008, 23}, {2814, 22}, {2615, 21}, {2328, 20}, {2252, 19},
        {1218, 18}, {958, 17},  {670, 16},  {542, 15},  {343, 14},  {200, 13},  {100, 12},
    };
    for (const Band& band : kBands) {
        if (score > band.above) {
            return band.reach;
        }
    }
    return 11;
}

void easyCalculateAllBlankTypes(const Board& board, BlankTypes& gaps) {
    const uint64_t occupied = board.occupied();
    const auto rowBits = [occupied](int32_t row) {
        return static_cast<uint32_t>(occupied >> (row * kBoardCols)) & 0xFFu;
    };
    // Jewels per row, all rows at once: byte r of `counts` counts row r.
    uint64_t counts = occupied - ((occupied >> 1) & 0x5555555555555555ull);
    counts = (counts & 0x3333333333333333ull) + ((counts >> 2) & 0x3333333333333333ull);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    // Each non-empty row as count × 16 + row, so that a compare of the packed values orders by
    // count first and a swap moves row and count together.
    std::array<uint32_t, kBoardRows> rows{};
    std::size_t rowCount = 0;
    for (int32_t r = 0; r < kBoardRows; ++r) {
        if (const auto count = static_cast<uint32_t>(counts >> (r * kBoardCols)) & 0xFFu; count > 0) {
            rows[rowCount++] = count << 4 | static_cast<uint32_t>(r);
        }
    }
    if (rowCount == 0) {
        return;
    }
    // The game's own exchange sort; not stable, and the order of equal rows is part of the rules.
    // Written without branches: the outcome of each compare is anyone's guess.
    for (std::size_t p = 0; p < rowCount; ++p) {
        uint32_t held = rows[p];
        for (std::size_t q = p + 1; q < rowCount; ++q) {
            const uint32_t other = rows[q];
            const uint32_t swap = 0u - static_cast<uint32_t>((other >> 4) > (held >> 4));
            const uint32_t differ = (held ^ other) & swap;
            rows[q] = other ^ differ;
            held ^= differ;
        }
        rows[p] = held;
    }
    gaps.clear();
    for (std::size_t k = 0; k < rowCount; ++k) {
        // Runs of empty cells, left to right.
        const auto row = static_cast<int32_t>(rows[k] & 0xFu);
        for (uint32_t empty = ~rowBits(row) & 0xFFu; empty != 0;) {
            const int32_t first = std::countr_zero(empty);
            const int32_t length = std::countr_one(empty >> first);
            gaps.push_back({row, first, length});
            empty &= ~(((1u << length) - 1) << first);
        }
        if (gaps.size() >= 7) {
            break;
        }
    }
}

int32_t getModeIdByBlankType(const Board& board, const ShapeCatalogue& catalogue, const BlankType& gap,
                             RandomSource& random) {
    return withConcreteSource(random, [&](auto& source) { return modeIdForGap(board, catalogue, gap, source); });
}

int32_t easyGetModeId(const Board& board, const ShapeCatalogue& catalogue, int32_t gapIndex,
                      const BlankTypes& gaps, RandomSource& random) {
    return withConcreteSource(random,
                              [&](auto& source) { return easyModeId(board, catalogue, gapIndex, gaps, source); });
}

Offer produceMode(const GenerationInput& input, RandomSource& random) {
    return withConcreteSource(random, [&](auto& source) { return produceSet(input, source); });
}

int32_t tutorialPiece(int32_t teachIndex) {
    switch (teachIndex) {
        case 0:
            return 3;
        case 1:
            return 4;
        case 2:
            return 17;
        default:
            return kNoPiece;
    }
}

Offer produceFittingSet(const GenerationInput& input, RandomSource& random, int32_t attempts) {
    Offer offer = kEmptyOffer;
    for (int32_t i = 0; i < attempts; ++i) {
        offer = produceMode(input, random);
        if (anyFits(input.board, input.catalogue, offer)) {
            break;
        }
    }
    return offer;
}

bool easyFlag(const EasyRule& rule, int32_t score) {
    // In 64 bits: the limits come from remote configuration and may be anything.
    const int64_t points = score;
    if (rule.reviveOffered) {
        return points < int64_t{rule.scoreAtRevive} + rule.fdRevive_bonus;
    }
    return points < rule.fdEnd && points < int64_t{rule.fdStart} + int64_t{rule.dayWinCount} * rule.fdStep;
}

}  // namespace rules
