#pragma once
// Piece generation: the weighted tables, their reach by score, the easy phase's gap analysis
// and the piece chosen for a gap, and the making of a new set of three.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstdint>
#include <vector>

#include "puzzle/rules/Board.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/rules/RandomSource.h"

namespace rules {

/// Normal draws; repeated ids weight the draw, the trailing zeros favour piece 0.
inline constexpr std::array<int32_t, 34> ModeListMax{0,  3,  6,  9,  17, 19, 20, 22, 25, 2, 0, 2, 13, 1, 4, 26, 7,
                                                     27, 24, 18, 30, 21, 16, 0,  0,  0,  0, 0, 0, 0,  0, 0, 0,  0};
/// Easy draws, and the per-gap lists for gaps of 1 … 5 cells.
inline constexpr std::array<int32_t, 16> ModeListMax_Easy{0, 1, 2, 3, 4, 9, 13, 17, 18, 19, 20, 22, 6, 19, 25, 7};
inline constexpr std::array<int32_t, 12> ModeListMax_Easy_1{19, 19, 19, 9, 9, 4, 4, 4, 2, 2, 9, 0};
inline constexpr std::array<int32_t, 9> ModeListMax_Easy_2{1, 1, 1, 17, 17, 17, 17, 6, 7};
inline constexpr std::array<int32_t, 8> ModeListMax_Easy_3{3, 3, 3, 22, 22, 22, 25, 13};
inline constexpr std::array<int32_t, 1> ModeListMax_Easy_4{18};
inline constexpr std::array<int32_t, 2> ModeListMax_Easy_5{18, 20};

/// Draws made for a gap of 1 … 3 cells before the first fitting list entry is taken instead.
inline constexpr int32_t kMaxGapDraws = 4096;

/// How many leading entries of ModeListMax may be drawn at this score (11 … 34).
int32_t getModeListMax(int32_t score);

/// One non-empty row of the gap analysis.
struct RowFillData {
    int32_t row = 0;
    int32_t count = 0;
};

/// One horizontal gap: its row, first column and length (type). Without default values, so that
/// a list of them is not cleared before it is filled (`BlankType{}` is all zeros).
struct BlankType {
    int32_t row;
    int32_t col;
    int32_t type;
    bool operator==(const BlankType&) const = default;
};

/// The gaps one analysis finds, kept in place: rows are added until 7 or more gaps are found,
/// and a row holding a jewel has at most four runs of empty cells, so there are at most 10.
class BlankTypes {
public:
    static constexpr std::size_t kCapacity = 10;

    // The places past the size are never read: a set makes one list, and clearing the whole
    // array first cost more than filling it.
    BlankTypes() {}
    BlankTypes(std::initializer_list<BlankType> gaps) {
        for (const BlankType& gap : gaps) push_back(gap);
    }
    BlankTypes(const BlankTypes& other) : size_(other.size_) {
        std::copy(other.begin(), other.end(), items_.begin());
    }
    BlankTypes& operator=(const BlankTypes& other) {
        size_ = other.size_;
        std::copy(other.begin(), other.end(), items_.begin());
        return *this;
    }

    /// Adds a gap; one past the capacity is dropped (the analysis never makes one).
    void push_back(const BlankType& gap) {
        if (size_ < kCapacity) items_[size_++] = gap;
    }
    /// One run of empty cells of a row: its first column and its length.
    struct Run {
        int32_t col = 0;
        int32_t type = 0;
    };
    /// Adds the gaps of one row: the first `count` (≤ 4) of its runs; those past the capacity
    /// are dropped. With room for all four they are all written, so the count decides no branch.
    void appendRow(int32_t row, const std::array<Run, 4>& runs, std::size_t count) {
        if (size_ + runs.size() <= kCapacity) {
            for (std::size_t k = 0; k < runs.size(); ++k) items_[size_ + k] = {row, runs[k].col, runs[k].type};
            size_ += std::min(count, runs.size());
            return;
        }
        for (std::size_t k = 0; k < count && k < runs.size(); ++k) push_back({row, runs[k].col, runs[k].type});
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const BlankType& operator[](std::size_t index) const { return items_[index]; }
    const BlankType* begin() const { return items_.data(); }
    const BlankType* end() const { return items_.data() + size_; }
    bool operator==(const BlankTypes& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    std::array<BlankType, kCapacity> items_;
    std::size_t size_ = 0;
};

/// Gap analysis: rows with jewels, fullest first (the exchange sort), cut into runs of empty
/// cells, left to right, until 7 or more gaps are found. On an empty board `gaps` is left as is.
void easyCalculateAllBlankTypes(const Board& board, BlankTypes& gaps);

/// A piece for one gap. Types 1 … 3 draw from their list until the piece fits with its
/// (0, 0) on the gap's first cell; after kMaxGapDraws failures the first list entry that fits
/// is taken, else the first entry. Types 4 and 5 return their draw untested.
int32_t getModeIdByBlankType(const Board& board, const ShapeCatalogue& catalogue, const BlankType& gap,
                             RandomSource& random);

/// One easy candidate: a ModeListMax_Easy draw, replaced by the piece for gap `gapIndex`
/// when that gap exists and is 1 … 5 cells long.
int32_t easyGetModeId(const Board& board, const ShapeCatalogue& catalogue, int32_t gapIndex,
                      const BlankTypes& gaps, RandomSource& random);

/// What a new set depends on.
struct GenerationInput {
    const Board& board;
    const ShapeCatalogue& catalogue;
    int32_t score = 0;
    bool isEasy = false;
    int32_t teachIndex = 3;
};

/// The piece of the tutorial set at this progress (3, 4, 17), or kNoPiece after the tutorial.
int32_t tutorialPiece(int32_t teachIndex);

/// A new set. In the tutorial only the middle slot gets its fixed piece. Otherwise each slot draws the normal candidate and, in easy
/// mode, takes the first or second easy candidate unless it is already offered (once / twice).
Offer produceMode(const GenerationInput& input, RandomSource& random);

/// Sets dealt by a revive before giving up: the last one stays.
inline constexpr int32_t kReviveDealAttempts = 1000;

/// The revive's deal: new sets until one has a piece that fits somewhere on the board, at
/// most `attempts` of them; the last set dealt is returned either way.
Offer produceFittingSet(const GenerationInput& input, RandomSource& random,
                        int32_t attempts = kReviveDealAttempts);

/// What decides the easy flag.
struct EasyRule {
    int32_t fdStart = 600;
    int32_t fdStep = 600;
    int32_t fdEnd = 3000;
    int32_t fdRevive_bonus = 500;
    int32_t dayWinCount = 0;
    bool reviveOffered = false;
    int32_t scoreAtRevive = 0;
    bool operator==(const EasyRule&) const = default;
};

/// The easy flag at this score: before a revive offer, score < fdEnd and
/// score < fdStart + dayWinCount × fdStep; after it, score < scoreAtRevive + fdRevive_bonus.
/// Inline: every drop of the rules-only game asks.
inline bool easyFlag(const EasyRule& rule, int32_t score) {
    // In 64 bits: the limits come from remote configuration and may be anything.
    const int64_t points = score;
    if (rule.reviveOffered) {
        return points < int64_t{rule.scoreAtRevive} + rule.fdRevive_bonus;
    }
    return points < rule.fdEnd && points < int64_t{rule.fdStart} + int64_t{rule.dayWinCount} * rule.fdStep;
}

}  // namespace rules
