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

// The list a gap of 1 … 5 cells draws from, by its distinct pieces, each with the mask of its
// places in the list. Gaps of 4 and 5 take their draw untested.
struct GapList {
    static constexpr std::size_t kMaxPieces = 5;
    std::span<const int32_t> entries;
    bool tested = true;
    // Padded to kMaxPieces with the first piece at no place, so that every list tests the same
    // number of pieces: a count that changed from gap to gap would mispredict the loop's end.
    std::array<int32_t, kMaxPieces> pieces{};
    std::array<uint32_t, kMaxPieces> places{};
    int32_t largestPiece = 0;
};

template <std::size_t N>
constexpr GapList makeGapList(const std::array<int32_t, N>& list, bool tested) {
    static_assert(N <= 32, "one bit per entry");
    GapList gapList{.entries = list, .tested = tested};
    std::size_t count = 0;
    for (std::size_t k = 0; k < N; ++k) {
        std::size_t d = 0;
        while (d < count && gapList.pieces[d] != list[k]) ++d;
        // A list of more distinct pieces would write past `pieces`, which stops the compile.
        if (d == count) gapList.pieces[count++] = list[k];
        gapList.places[d] |= 1u << k;
        gapList.largestPiece = std::max(gapList.largestPiece, list[k]);
    }
    for (std::size_t d = count; d < GapList::kMaxPieces; ++d) gapList.pieces[d] = gapList.pieces[0];
    return gapList;
}
// By gap length 1 … 5.
constexpr std::array<GapList, 5> kGapLists{
    makeGapList(ModeListMax_Easy_1, true),  makeGapList(ModeListMax_Easy_2, true),
    makeGapList(ModeListMax_Easy_3, true),  makeGapList(ModeListMax_Easy_4, false),
    makeGapList(ModeListMax_Easy_5, false),
};

// Bit k: entry k of the list fits with its (0, 0) on `first`, for a gap off the board or a
// catalogue without all of the list's pieces: each piece asked in full.
[[gnu::noinline]] uint32_t fittingEntriesByFitTest(const GapList& list, const Board& board,
                                                   const ShapeCatalogue& catalogue, CellPos first) {
    uint32_t fitting = 0;
    for (std::size_t d = 0; d < GapList::kMaxPieces; ++d) {
        fitting |= canFillToBlank(board, catalogue, list.pieces[d], first) ? list.places[d] : 0;
    }
    return fitting;
}

// Bit k: entry k of the list fits with its (0, 0) on `first`. Each distinct piece is tested
// once, and without a branch: whether it fits is anyone's guess. Inline, with the rare case out
// of line: a set asks three or four times.
inline uint32_t fittingEntries(const GapList& list, const Board& board, const ShapeCatalogue& catalogue,
                               CellPos first) {
    const uint64_t occupied = board.occupied();
    // On an empty board a shape's cells at an anchor it cannot take (all cells) would meet no jewel.
    if (!onBoard(first.row, first.col) || static_cast<std::size_t>(list.largestPiece) >= catalogue.size() ||
        occupied == 0) {
        return fittingEntriesByFitTest(list, board, catalogue, first);
    }
    const auto anchor = static_cast<std::size_t>(cellIndex(first));
    uint32_t fitting = 0;
#pragma GCC unroll 5
    for (std::size_t d = 0; d < GapList::kMaxPieces; ++d) {
        const ShapeMask& mask = catalogue[static_cast<std::size_t>(list.pieces[d])].mask();
        fitting |= (0u - uint32_t{(mask.placedAt[anchor] & occupied) == 0}) & list.places[d];
    }
    return fitting;
}

// Types 1 … 3 draw until a piece fits with its (0, 0) on the gap's first cell; types 4 and 5
// take their one draw.
template <typename Source>
int32_t drawForGap(const GapList& list, const Board& board, const ShapeCatalogue& catalogue, CellPos first,
                   Source& random) {
    const auto size = static_cast<int32_t>(list.entries.size());
    // Which entries fit is found once; each draw is then a bit test.
    const uint32_t fitting = list.tested ? fittingEntries(list, board, catalogue, first) : (1u << size) - 1;
    if (const int32_t k = drawUntil(random, size, kMaxGapDraws, [fitting](int32_t entry) { return (fitting >> entry & 1) != 0; });
        k >= 0) {
        return list.entries[static_cast<std::size_t>(k)];
    }
    // A catalogue without a fitting piece for this gap must not hang the game.
    return fitting != 0 ? list.entries[static_cast<std::size_t>(std::countr_zero(fitting))] : list.entries.front();
}

template <typename Source>
int32_t modeIdForGap(const Board& board, const ShapeCatalogue& catalogue, const BlankType& gap, Source& random) {
    // A table rather than a switch: the jump of a switch on the gap's length is mispredicted
    // about every other time.
    if (gap.type < 1 || gap.type > 5) {
        return drawFrom(ModeListMax_Easy, random);
    }
    return drawForGap(kGapLists[static_cast<std::size_t>(gap.type - 1)], board, catalogue, {gap.row, gap.col},
                      random);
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

// Every piece a set can offer has an id below 64.
template <std::size_t N>
constexpr bool idsBelow64(const std::array<int32_t, N>& list) {
    return std::all_of(list.begin(), list.end(), [](int32_t id) { return id >= 0 && id < 64; });
}
static_assert(idsBelow64(ModeListMax) && idsBelow64(ModeListMax_Easy) && idsBelow64(ModeListMax_Easy_1) &&
              idsBelow64(ModeListMax_Easy_2) && idsBelow64(ModeListMax_Easy_3) && idsBelow64(ModeListMax_Easy_4) &&
              idsBelow64(ModeListMax_Easy_5));

// The pieces a set has offered so far, as bits by id: offered at least once, at least twice.
// The same answers as counting them in the slots (`checkIsSameModeID`), each a bit test.
struct OfferedPieces {
    uint64_t once = 0;
    uint64_t twice = 0;
    void add(int32_t id) {
        const uint64_t bit = uint64_t{1} << id;
        twice |= once & bit;
        once |= bit;
    }
    bool atLeastOnce(int32_t id) const { return (once >> id & 1) != 0; }
    bool atLeastTwice(int32_t id) const { return (twice >> id & 1) != 0; }
};

template <typename Source>
Offer produceSet(const GenerationInput& input, Source& random) {
    Offer offer = kEmptyOffer;
    if (const int32_t teachPiece = tutorialPiece(input.teachIndex); teachPiece != kNoPiece) {
        offer[1] = teachPiece;
        return offer;
    }
    const int32_t reach = getModeListMax(input.score);
    if (!input.isEasy) {
        for (int32_t& piece : offer) piece = ModeListMax[static_cast<std::size_t>(random.nextInt(reach))];
        return offer;
    }
    BlankTypes gaps;
    easyCalculateAllBlankTypes(input.board, gaps);
    OfferedPieces offered;
    // Unrolled: each slot gets its own branches, and the first slot's repeat test, never taken,
    // is not mixed with the others'.
#pragma GCC unroll 3
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const int32_t normal = ModeListMax[static_cast<std::size_t>(random.nextInt(reach))];
        int32_t piece = easyModeId(input.board, input.catalogue, i, gaps, random);
        if (offered.atLeastOnce(piece)) {
            const int32_t second = easyModeId(input.board, input.catalogue, i + 3, gaps, random);
            piece = offered.atLeastTwice(second) ? normal : second;
        }
        offer[static_cast<std::size_t>(i)] = piece;
        offered.add(piece);
    }
    return offer;
}


// Dealing a set draws a few dozen numbers: through the concrete generator each draw is inlined
// rather than a virtual call.
template <typename Work>
auto withConcreteSource(RandomSource& random, Work work) {
    if (typeid(random) == typeid(SeededRandom)) {
        // A copy for the deal, which the compiler may keep in a register: through the reference
        // every draw stores the state, and the next draw waits to load it again.
        auto& seeded = static_cast<SeededRandom&>(random);
        SeededRandom local = seeded;
        const auto result = work(local);
        seeded = local;
        return result;
    }
    if (typeid(random) == typeid(PortableSource)) {
        return work(static_cast<PortableSource&>(random));
    }
    return work(random);
}

}  // namespace

int32_t getModeListMax(int32_t score) {
    // The reach grows by one above each of these scores, from 11. Every step is counted, without
    // a branch: where a search would stop moves with the score, and was mispredicted.
    static constexpr std::array<int32_t, 23> kSteps{100,  200,  343,  542,  670,  958,  1218, 2252,
                                                    2328, 2615, 2814, 3008, 3200, 3400, 3600, 3800,
                                                    4000, 4200, 4400, 5000, 6000, 7000, 8000};
    int32_t reach = 11;
    for (const int32_t above : kSteps) {
        reach += score > above ? 1 : 0;
    }
    return reach;
}

namespace {

// The runs of empty cells of every row pattern (bit c = column c holds a jewel), left to right:
// first columns and lengths; a row holding a jewel has at most four.
struct RowRuns {
    std::array<BlankTypes::Run, 4> runs{};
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
            const int32_t first = c;
            while (c < kBoardCols && (pattern >> c & 1u) == 0) ++c;
            runs.runs[runs.count++] = {first, c - first};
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
    // Each row as count × 16 + row (a count of 8 still fits its byte), so that a swap moves row
    // and count together.
    const uint64_t rowKeys = counts << 4 | 0x0706050403020100ull;
    std::array<uint32_t, kBoardRows> rows{};
    for (int32_t r = 0; r < kBoardRows; ++r) {
        rows[static_cast<std::size_t>(r)] = static_cast<uint32_t>(rowKeys >> (r * kBoardCols)) & 0xFFu;
    }
    // The game's own exchange sort of the rows holding jewels; not stable, and the order of equal
    // rows is part of the rules. The empty rows take part as rows of count 0: that leaves the
    // others in the same order (checked for every count of every row) and ahead of them, and
    // makes the sort a fixed network, unrolled and without branches (the outcome of each
    // compare is anyone's guess).
#pragma GCC unroll 8
    for (std::size_t p = 0; p < kBoardRows; ++p) {
        uint32_t held = rows[p];
#pragma GCC unroll 8
        for (std::size_t q = p + 1; q < kBoardRows; ++q) {
            const uint32_t other = rows[q];
            // A greater count, whatever the rows: the held row's bits all set lose every tie.
            const uint32_t swap = 0u - static_cast<uint32_t>(other > (held | 0xFu));
            const uint32_t differ = (held ^ other) & swap;
            rows[q] = other ^ differ;
            held ^= differ;
        }
        rows[p] = held;
    }
    gaps.clear();
    // Rows in that order until 7 or more gaps are found.
    for (const uint32_t packed : rows) {
        if ((packed >> 4) == 0) {
            break;
        }
        const auto row = static_cast<int32_t>(packed & 0xFu);
        const RowRuns& runs = kRowRuns[static_cast<uint32_t>(occupied >> (row * kBoardCols)) & 0xFFu];
        gaps.appendRow(row, runs.runs, runs.count);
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

}  // namespace rules
