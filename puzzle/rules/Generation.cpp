#include "puzzle/rules/Generation.h"

#include <bit>
#include <span>
#include <typeinfo>
#include <utility>

namespace rules {

namespace {

template <std::size_t N, typename Source>
int32_t drawFrom(const std::array<int32_t, N>& list, Source& random) {
    return list[static_cast<std::size_t>(random.nextInt(static_cast<int32_t>(N)))];
}

// A gap list by its distinct pieces: each with the mask of its places in the list.
struct GapList {
    std::span<const int32_t> entries;
    std::array<int32_t, 12> pieces{};
    std::array<uint32_t, 12> places{};
    std::size_t pieceCount = 0;
};

template <std::size_t N>
constexpr GapList makeGapList(const std::array<int32_t, N>& list) {
    static_assert(N <= 12, "room for every entry, and one bit per entry");
    GapList gapList{.entries = list};
    for (std::size_t k = 0; k < N; ++k) {
        std::size_t d = 0;
        while (d < gapList.pieceCount && gapList.pieces[d] != list[k]) ++d;
        if (d == gapList.pieceCount) gapList.pieces[gapList.pieceCount++] = list[k];
        gapList.places[d] |= 1u << k;
    }
    return gapList;
}
constexpr GapList kGapList1 = makeGapList(ModeListMax_Easy_1);
constexpr GapList kGapList2 = makeGapList(ModeListMax_Easy_2);
constexpr GapList kGapList3 = makeGapList(ModeListMax_Easy_3);

// Bit k: entry k of the list fits with its (0, 0) on `first`. Each distinct piece is tested
// once, and without a branch: whether it fits is anyone's guess.
uint32_t fittingEntries(const GapList& list, const Board& board, const ShapeCatalogue& catalogue, CellPos first) {
    uint32_t fitting = 0;
    if (!onBoard(first.row, first.col)) {
        for (std::size_t d = 0; d < list.pieceCount; ++d) {
            fitting |= canFillToBlank(board, catalogue, list.pieces[d], first) ? list.places[d] : 0;
        }
        return fitting;
    }
    const int32_t anchor = cellIndex(first);
    for (std::size_t d = 0; d < list.pieceCount; ++d) {
        const Shape* shape = shapeFor(catalogue, list.pieces[d]);
        if (shape == nullptr) continue;
        // An anchor off the shape's valid ones gives a shift out of range: masked, and the
        // result discarded.
        const ShapeMask& mask = shape->mask();
        const uint64_t placed = mask.cells << ((anchor + mask.cornerOffset) & (kBoardCells - 1));
        const auto fits = static_cast<uint32_t>(mask.anchors >> anchor & 1) & uint32_t{(placed & board.occupied()) == 0};
        fitting |= (0u - fits) & list.places[d];
    }
    return fitting;
}

template <typename Source>
int32_t drawUntilFits(const GapList& list, const Board& board, const ShapeCatalogue& catalogue, CellPos first,
                      Source& random) {
    // Which entries fit is found once; each draw is then a bit test.
    const uint32_t fitting = fittingEntries(list, board, catalogue, first);
    const auto size = static_cast<int32_t>(list.entries.size());
    for (int32_t attempt = 0; attempt < kMaxGapDraws; ++attempt) {
        if (const int32_t k = random.nextInt(size); (fitting >> k & 1) != 0) {
            return list.entries[static_cast<std::size_t>(k)];
        }
    }
    // A catalogue without a fitting piece for this gap must not hang the game.
    return fitting != 0 ? list.entries[static_cast<std::size_t>(std::countr_zero(fitting))] : list.entries.front();
}

template <typename Source>
int32_t modeIdForGap(const Board& board, const ShapeCatalogue& catalogue, const BlankType& gap, Source& random) {
    const CellPos first{gap.row, gap.col};
    switch (gap.type) {
        case 1:
            return drawUntilFits(kGapList1, board, catalogue, first, random);
        case 2:
            return drawUntilFits(kGapList2, board, catalogue, first, random);
        case 3:
            return drawUntilFits(kGapList3, board, catalogue, first, random);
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

namespace {

// The runs of empty cells of every row pattern (bit c = column c holds a jewel), left to right,
// as gaps of row 0; a row holding a jewel has at most four.
struct RowRuns {
    std::array<BlankType, 4> gaps{};
    std::size_t count = 0;
};

constexpr std::array<RowRuns, 256> makeRowRuns() {
    std::array<RowRuns, 256> table{};
    for (uint32_t pattern = 1; pattern < 256; ++pattern) {
        RowRuns& runs = table[pattern];
        for (int32_t c = 0; c < kBoardCols;) {
            if ((pattern >> c & 1u) != 0) {
                ++c;
                continue;
            }
            BlankType& gap = runs.gaps[runs.count++];
            gap.col = c;
            while (c < kBoardCols && (pattern >> c & 1u) == 0) ++c;
            gap.type = c - gap.col;
        }
    }
    return table;
}
constexpr auto kRowRuns = makeRowRuns();

}  // namespace

void easyCalculateAllBlankTypes(const Board& board, BlankTypes& gaps) {
    const uint64_t occupied = board.occupied();
    if (occupied == 0) {
        return;
    }
    // Jewels per row, all rows at once: byte r of `counts` counts row r.
    uint64_t counts = occupied - ((occupied >> 1) & 0x5555555555555555ull);
    counts = (counts & 0x3333333333333333ull) + ((counts >> 2) & 0x3333333333333333ull);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    // Each row as count × 16 + row, so that a compare of the packed values orders by count first
    // and a swap moves row and count together.
    std::array<uint32_t, kBoardRows> rows{};
    for (int32_t r = 0; r < kBoardRows; ++r) {
        rows[static_cast<std::size_t>(r)] =
            (static_cast<uint32_t>(counts >> (r * kBoardCols)) & 0xFFu) << 4 | static_cast<uint32_t>(r);
    }
    gaps.clear();
    // The game's own exchange sort of the rows holding jewels; not stable, and the order of equal
    // rows is part of the rules. The empty rows take part as rows of count 0: that leaves the
    // others in the same order (checked for every count of every row) and ahead of them, and
    // gives every pass a fixed length. Pass p settles place p, so passes run only while gaps
    // are wanted (until 7 are found).
    for (std::size_t p = 0; p < kBoardRows; ++p) {
        // Without branches: the outcome of each compare is anyone's guess.
        uint32_t held = rows[p];
        for (std::size_t q = p + 1; q < kBoardRows; ++q) {
            const uint32_t other = rows[q];
            const uint32_t swap = 0u - static_cast<uint32_t>((other >> 4) > (held >> 4));
            const uint32_t differ = (held ^ other) & swap;
            rows[q] = other ^ differ;
            held ^= differ;
        }
        if ((held >> 4) == 0) {
            break;
        }
        const auto row = static_cast<int32_t>(held & 0xFu);
        RowRuns runs = kRowRuns[static_cast<uint32_t>(occupied >> (row * kBoardCols)) & 0xFFu];
        for (BlankType& gap : runs.gaps) gap.row = row;
        gaps.append(runs.gaps, runs.count);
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
