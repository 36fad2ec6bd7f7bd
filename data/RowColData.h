#pragma once
// One cell of a piece shape, a shape with its cells compiled to board masks, and the catalogue
// of shapes indexed by piece id.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

/// Row and column offset of a cell relative to the piece's cell (0, 0); either may be negative.
struct RowColData {
    int32_t row = 0;
    int32_t col = 0;
    bool operator==(const RowColData&) const = default;
};

/// Where a shape can stand on the 8 × 8 board, as bit masks (bit row × 8 + column).
struct ShapeMask {
    /// The distinct cells relative to the top-left corner of the shape's bounding box.
    uint64_t cells = 0;
    /// The corners of the bounding box at the anchors: each lies `cornerOffset` places from its
    /// anchor, so a shape fits somewhere exactly when it fits at one of them.
    uint64_t corners = 0;
    /// Cells for the shape's (0, 0) at which every cell lies on the board.
    uint64_t anchors = 0;
    /// Corner index minus anchor index (row offset × 8 + column offset of the corner); only
    /// meaningful when `anchors` is not empty.
    int32_t cornerOffset = 0;
    /// The set bits of `cells`, lowest first: the distances from the corner a fit test shifts by.
    /// Up to kPaddedCells, the entries past `cellCount` repeat the first one, so that a shape of
    /// that many cells or fewer can be walked a fixed number of times, without a branch to
    /// mispredict (a shift or a write repeated does nothing new).
    std::array<uint8_t, 64> cellBits{};
    int32_t cellCount = 0;
    /// Every shape a 3 × 3 box holds.
    static constexpr int32_t kPaddedCells = 9;
    bool padded() const { return cellCount > 0 && cellCount <= kPaddedCells; }
    /// For a shape of at most kPaddedCells cells (repeats counted) that fits somewhere: each
    /// cell's distance from the corner in catalogue order, padded with the first like
    /// `cellBits`, and how many there are (0 for any other shape).
    std::array<uint8_t, kPaddedCells> orderBits{};
    int32_t orderCount = 0;
    /// For such a shape: the cells, as bits in catalogue order, that lie on the given rows of
    /// its box, by the rows 0 … 3 ([0]) and 4 … 7 ([1]) as four bits each; and the same for the
    /// box's columns. A drop's lit cells are then four look-ups instead of a walk of the cells.
    std::array<std::array<uint16_t, 16>, 2> litByRows{};
    std::array<std::array<uint16_t, 16>, 2> litByCols{};
    /// The board cells of the shape with its (0, 0) on each cell; every cell of the board for a
    /// cell off `anchors`, so that it meets any jewel: a fit where the board holds one is a single
    /// and (the dealing tests a handful of pieces at each gap).
    std::array<uint64_t, 64> placedAt{};
};

/// A piece shape: its cells in catalogue order and their masks, compiled whenever the cells
/// change so that the fit tests are a few word operations.
class PieceShape {
public:
    PieceShape() { compile(); }
    PieceShape(std::initializer_list<RowColData> cells) : cells_(cells) { compile(); }
    explicit PieceShape(std::vector<RowColData> cells) : cells_(std::move(cells)) { compile(); }

    void push_back(RowColData cell) {
        cells_.push_back(cell);
        compile();
    }

    const std::vector<RowColData>& cells() const { return cells_; }
    const ShapeMask& mask() const { return mask_; }
    std::size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }
    const RowColData& operator[](std::size_t k) const { return cells_[k]; }
    const RowColData& front() const { return cells_.front(); }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }

    /// Shapes are equal when their cells are, in the same order.
    bool operator==(const PieceShape& other) const { return cells_ == other.cells_; }

private:
    static constexpr int64_t kSide = 8;

    // Rows r0 … r1 × columns c0 … c1 of the board (empty when a range is).
    static uint64_t rectangle(int64_t r0, int64_t r1, int64_t c0, int64_t c1) {
        if (r0 > r1 || c0 > c1) return 0;
        const uint64_t rowBits = ((uint64_t{1} << (c1 - c0 + 1)) - 1) << c0;
        uint64_t mask = 0;
        for (int64_t r = r0; r <= r1; ++r) mask |= rowBits << (r * kSide);
        return mask;
    }

    void compile() {
        mask_ = {};
        mask_.placedAt.fill(~uint64_t{0});
        if (cells_.empty()) {
            // No cell can block or leave the board.
            mask_.corners = mask_.anchors = ~uint64_t{0};
            mask_.placedAt.fill(0);
            return;
        }
        // In 64 bits: offsets come from a content file and may be anything.
        int64_t minRow = cells_[0].row, maxRow = minRow, minCol = cells_[0].col, maxCol = minCol;
        for (const RowColData& c : cells_) {
            minRow = std::min<int64_t>(minRow, c.row);
            maxRow = std::max<int64_t>(maxRow, c.row);
            minCol = std::min<int64_t>(minCol, c.col);
            maxCol = std::max<int64_t>(maxCol, c.col);
        }
        const uint64_t anchors = rectangle(std::max<int64_t>(0, -minRow), std::min(kSide - 1, kSide - 1 - maxRow),
                                           std::max<int64_t>(0, -minCol), std::min(kSide - 1, kSide - 1 - maxCol));
        if (anchors == 0) return;  // too large, or too far from (0, 0): fits nowhere
        mask_.anchors = anchors;
        mask_.corners = rectangle(std::max<int64_t>(0, -minRow) + minRow, std::min(kSide - 1, kSide - 1 - maxRow) + minRow,
                                  std::max<int64_t>(0, -minCol) + minCol, std::min(kSide - 1, kSide - 1 - maxCol) + minCol);
        mask_.cornerOffset = static_cast<int32_t>(minRow * kSide + minCol);
        for (const RowColData& c : cells_) mask_.cells |= uint64_t{1} << ((c.row - minRow) * kSide + (c.col - minCol));
        for (uint64_t bits = mask_.cells; bits != 0; bits &= bits - 1) {
            mask_.cellBits[static_cast<std::size_t>(mask_.cellCount++)] = static_cast<uint8_t>(std::countr_zero(bits));
        }
        for (uint64_t bits = anchors; bits != 0; bits &= bits - 1) {
            const int32_t anchor = std::countr_zero(bits);
            mask_.placedAt[static_cast<std::size_t>(anchor)] = mask_.cells << (anchor + mask_.cornerOffset);
        }
        for (int32_t k = mask_.cellCount; k < ShapeMask::kPaddedCells; ++k) {
            mask_.cellBits[static_cast<std::size_t>(k)] = mask_.cellBits[0];
        }
        if (cells_.size() <= mask_.orderBits.size()) {
            mask_.orderCount = static_cast<int32_t>(cells_.size());
            for (std::size_t u = 0; u < mask_.orderBits.size(); ++u) {
                const RowColData& c = cells_[u < cells_.size() ? u : 0];
                mask_.orderBits[u] = static_cast<uint8_t>((c.row - minRow) * kSide + (c.col - minCol));
            }
            for (std::size_t u = 0; u < cells_.size(); ++u) {
                const auto row = static_cast<std::size_t>(cells_[u].row - minRow);
                const auto col = static_cast<std::size_t>(cells_[u].col - minCol);
                for (std::size_t lines = 0; lines < 16; ++lines) {
                    const auto bit = static_cast<uint16_t>(1u << u);
                    if ((lines >> (row % 4) & 1) != 0) mask_.litByRows[row / 4][lines] |= bit;
                    if ((lines >> (col % 4) & 1) != 0) mask_.litByCols[col / 4][lines] |= bit;
                }
            }
        }
    }

    std::vector<RowColData> cells_;
    ShapeMask mask_;
};

/// Shapes by piece id; each shape lists its cells in catalogue order.
using ShapeCatalogue = std::vector<PieceShape>;
