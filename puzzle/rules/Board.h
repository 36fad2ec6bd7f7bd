#pragma once
// The 8 × 8 board as plain values, and the rules that read and write it: the fit test,
// placement, the landing preview shadows and the completed-line test.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "data/RowColData.h"

namespace rules {

inline constexpr int32_t kBoardRows = 8;
inline constexpr int32_t kBoardCols = 8;
inline constexpr int32_t kBoardCells = kBoardRows * kBoardCols;
inline constexpr int32_t kEmptyColor = 0;
inline constexpr int32_t kJewelColors = 6;
inline constexpr int32_t kHintColor = 10;

/// A piece's cells in catalogue order, with their masks compiled when the catalogue loads.
using Shape = PieceShape;

/// A board cell address; row 0 is the top row, column 0 the left column.
struct CellPos {
    int32_t row = 0;
    int32_t col = 0;
    bool operator==(const CellPos&) const = default;
};

/// Row-major index of a cell (row × 8 + column).
constexpr int32_t cellIndex(CellPos p) {
    return p.row * kBoardCols + p.col;
}
constexpr CellPos cellAt(int32_t index) {
    return {index / kBoardCols, index % kBoardCols};
}
constexpr bool onBoard(int32_t row, int32_t col) {
    return row >= 0 && col >= 0 && row < kBoardRows && col < kBoardCols;
}

/// One board cell: its content colour (0 empty, 1 … 6 jewels) and the colour shown over it
/// by the landing preview and line highlighting (0 = none). Colour ids are small, so a byte
/// each keeps the cells at 128 bytes: cheap to copy, and a column stays in two cache lines.
struct Cell {
    int8_t id = kEmptyColor;
    int8_t shadowID = kEmptyColor;
    /// Filled for the line test: content or shadow.
    bool filled() const { return id != kEmptyColor || shadowID != kEmptyColor; }
    bool operator==(const Cell&) const = default;
};

/// The board's cells, row-major: read by anyone, written only through the Board, so that its
/// occupancy words always agree with them.
class CellGrid {
public:
    const Cell& operator[](std::size_t index) const { return cells_[index]; }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }
    static constexpr std::size_t size() { return kBoardCells; }
    bool operator==(const CellGrid&) const = default;

private:
    friend struct Board;
    std::array<Cell, kBoardCells> cells_{};
};

/// The board: the cells (colours and shadows, which the scene shows) and beside them one bit
/// per cell for jewels and one for shadows, which the fit and line tests read.
struct Board {
    CellGrid cells;

    const Cell& at(CellPos p) const { return cells[static_cast<std::size_t>(cellIndex(p))]; }
    void setId(CellPos p, int32_t id);
    void setShadow(CellPos p, int32_t shadowID);
    /// Writes `id` into every cell of the mask.
    void setIds(uint64_t mask, int32_t id);
    /// Writes `id` into the shape's cells with its box's corner on cell `corner`, which must
    /// keep the whole box on the board. Returns the completed lines after it (as `fullLines`),
    /// found before the cells are written: a byte store may alias anything, so a read after the
    /// writes would wait for them.
    uint16_t placeShape(const ShapeMask& shape, int32_t corner, int32_t id);
    /// Shadows every cell of the given rows and columns (line bits as in `fullLines`).
    void shadeLines(uint16_t lines, int32_t shadowID);
    /// Empties the cell: no jewel, no shadow.
    void clearCell(CellPos p) {
        setId(p, kEmptyColor);
        setShadow(p, kEmptyColor);
    }
    /// Empties every cell of the mask.
    void clearCells(uint64_t mask);

    /// Bit i: cell i holds a jewel.
    uint64_t occupied() const { return occupied_; }
    /// Bit i: cell i shows a shadow.
    uint64_t shadowed() const { return shadowed_; }
    /// Completed lines, counting a shadow as filled: bit r row r, bit 8 + c column c.
    uint16_t fullLines() const;

    bool operator==(const Board&) const = default;

private:
    // The jewel bits once `cells` are written with `id`.
    uint64_t occupiedWith(uint64_t written, int32_t id) const {
        return static_cast<int8_t>(id) != kEmptyColor ? occupied_ | written : occupied_ & ~written;
    }

    uint64_t occupied_ = 0;
    uint64_t shadowed_ = 0;
};

/// Completed lines of a board whose filled cells are the set bits: bit r row r, bit 8 + c
/// column c.
inline uint16_t fullLinesOf(uint64_t filled) {
    // Rows: fold each byte onto its low bit, then gather the eight low bits into one byte.
    uint64_t rows = filled & (filled >> 1);
    rows &= rows >> 2;
    rows &= rows >> 4;
    rows = ((rows & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    // Columns: fold the eight rows onto the first one.
    uint64_t cols = filled & (filled >> 32);
    cols &= cols >> 16;
    cols &= cols >> 8;
    return static_cast<uint16_t>(rows | ((cols & 0xFF) << kBoardRows));
}

// The writes and the line test are on every drop's path: inline, so the compiler sees them whole.
inline void Board::setId(CellPos p, int32_t id) {
    const auto i = static_cast<std::size_t>(cellIndex(p));
    cells.cells_[i].id = static_cast<int8_t>(id);
    const uint64_t bit = uint64_t{1} << i;
    occupied_ = cells.cells_[i].id != kEmptyColor ? occupied_ | bit : occupied_ & ~bit;
}

inline void Board::setShadow(CellPos p, int32_t shadowID) {
    const auto i = static_cast<std::size_t>(cellIndex(p));
    cells.cells_[i].shadowID = static_cast<int8_t>(shadowID);
    const uint64_t bit = uint64_t{1} << i;
    shadowed_ = cells.cells_[i].shadowID != kEmptyColor ? shadowed_ | bit : shadowed_ & ~bit;
}

inline void Board::setIds(uint64_t mask, int32_t id) {
    for (uint64_t bits = mask; bits != 0; bits &= bits - 1) {
        cells.cells_[static_cast<std::size_t>(std::countr_zero(bits))].id = static_cast<int8_t>(id);
    }
    occupied_ = occupiedWith(mask, id);
}

inline uint16_t Board::placeShape(const ShapeMask& shape, int32_t corner, int32_t id) {
    if (!shape.padded()) {
        setIds(shape.cells << corner, id);
        return fullLines();
    }
    // Everything read before the first byte is written: a byte store may alias anything, so a
    // read after it would wait for it.
    occupied_ = occupiedWith(shape.cells << corner, id);
    const uint16_t full = fullLinesOf(occupied_ | shadowed_);
    static_assert(ShapeMask::kPaddedCells == 9, "eight offsets in one word, and the ninth");
    uint64_t firstEight = 0;
    std::memcpy(&firstEight, shape.cellBits.data(), sizeof firstEight);
    const uint8_t ninth = shape.cellBits[8];
    const bool large = shape.cellCount > 5;
    Cell* const base = cells.cells_.data() + corner;
    const auto value = static_cast<int8_t>(id);
    // Written out: the compiler keeps a loop of eight, and its count would be paid each drop. A
    // shape of five cells or fewer repeats its first cell from the fifth entry on (see `fitCorners`).
    base[firstEight & 0xFF].id = value;
    base[firstEight >> 8 & 0xFF].id = value;
    base[firstEight >> 16 & 0xFF].id = value;
    base[firstEight >> 24 & 0xFF].id = value;
    base[firstEight >> 32 & 0xFF].id = value;
    if (large) {
        base[firstEight >> 40 & 0xFF].id = value;
        base[firstEight >> 48 & 0xFF].id = value;
        base[firstEight >> 56].id = value;
        base[ninth].id = value;
    }
    return full;
}

inline void Board::clearCells(uint64_t mask) {
    for (uint64_t bits = mask; bits != 0; bits &= bits - 1) {
        cells.cells_[static_cast<std::size_t>(std::countr_zero(bits))] = Cell{};
    }
    occupied_ &= ~mask;
    shadowed_ &= ~mask;
}

inline uint16_t Board::fullLines() const {
    return fullLinesOf(occupied_ | shadowed_);
}


/// The rows and columns holding any of the set bits (line bits as in `fullLines`).
inline uint16_t linesThrough(uint64_t cells) {
    // Rows: fold each byte onto its low bit and gather those; columns: fold the rows onto one.
    uint64_t rows = cells | (cells >> 1);
    rows |= rows >> 2;
    rows |= rows >> 4;
    rows = ((rows & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    uint64_t cols = cells | (cells >> 32);
    cols |= cols >> 16;
    cols |= cols >> 8;
    return static_cast<uint16_t>(rows | ((cols & 0xFF) << kBoardRows));
}

/// The cells of the given rows and columns (line bits as in `fullLines`).
inline uint64_t lineCells(uint16_t lines) {
    // Without branches: which lines are complete is anyone's guess. Columns: the column byte
    // copied into every row; rows: the row byte copied into every byte, byte r keeping bit r,
    // then each byte that kept its bit filled.
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    const uint64_t cols = uint64_t{static_cast<uint8_t>(lines >> kBoardRows)} * kEveryByte;
    const uint64_t kept = (uint64_t{static_cast<uint8_t>(lines)} * kEveryByte) & 0x8040201008040201ull;
    const uint64_t rowBits = ((kept + 0x7F7F7F7F7F7F7F7Full) >> 7) & kEveryByte;
    return rowBits * 0xFF | cols;
}

// A drop that completes a line shades it: inline.
inline void Board::shadeLines(uint16_t lines, int32_t shadowID) {
    const auto shadow = static_cast<int8_t>(shadowID);
    const uint64_t shaded = lineCells(lines);
    shadowed_ = shadow != kEmptyColor ? shadowed_ | shaded : shadowed_ & ~shaded;
    // Line by line, eight cells each, a crossing written twice: a drop completes one or two lines,
    // a count the processor guesses well, where a loop over the cells would end at 8 to 16.
    // Row or column by arithmetic, not a branch: which it is is anyone's guess.
    static_assert(kBoardRows == 8 && kBoardCols == 8, "a line's cells three bits apart");
    for (uint32_t bits = lines; bits != 0; bits &= bits - 1) {
        const auto line = static_cast<uint32_t>(std::countr_zero(bits));
        const uint32_t column = line >> 3;
        // Row r: cells 8r + k; column c: cells c + 8k.
        const uint32_t first = (line & 7u) << (3 * (1 - column));
        const std::ptrdiff_t step = std::ptrdiff_t{1} << (3 * column);
        // A pointer walked along the line: an add and a store per cell.
        Cell* cell = cells.cells_.data() + first;
#pragma GCC unroll 8
        for (uint32_t k = 0; k + 1 < kBoardCols; ++k, cell += step) {
            cell->shadowID = shadow;
        }
        cell->shadowID = shadow;
    }
}

/// A board whose cell contents are the given colour ids (row-major), without shadows.
Board boardFromColors(const std::array<int32_t, kBoardCells>& colors);

// The fit tests, the writing of a piece and the shape lookup run many times per move (the
// end-of-game check, the dealing of sets, a player searching moves): inline.

/// The shape of a piece id, or nullptr when the catalogue has no such id.
inline const Shape* shapeFor(const ShapeCatalogue& catalogue, int32_t pieceId) {
    if (pieceId < 0 || static_cast<std::size_t>(pieceId) >= catalogue.size()) {
        return nullptr;
    }
    return &catalogue[static_cast<std::size_t>(pieceId)];
}

/// Whether every cell of the shape lies on the board with its (0, 0) on the cell `anchorIndex`
/// (0 … 63); the shift that puts the shape's box there is then ≥ 0.
inline bool anchorValid(const Shape& shape, int32_t anchorIndex) {
    return (shape.mask().anchors >> anchorIndex & 1) != 0;
}
/// The board cells of the shape with its (0, 0) on a valid anchor.
inline uint64_t placedCells(const Shape& shape, int32_t anchorIndex) {
    return shape.mask().cells << (anchorIndex + shape.mask().cornerOffset);
}

/// The fit test for an anchor off the board, which may still put every cell of an odd shape on it.
bool canFillFromOffBoard(const Board& board, const Shape& shape, CellPos anchor);

/// Fit test: every cell of the shape, put with its (0, 0) on `anchor`, lies on the board on a
/// cell whose id is 0 (shadows are ignored). A shape without cells fits everywhere.
inline bool canFill(const Board& board, const Shape& shape, CellPos anchor) {
    if (!onBoard(anchor.row, anchor.col)) {
        return canFillFromOffBoard(board, shape, anchor);
    }
    const int32_t a = cellIndex(anchor);
    return anchorValid(shape, a) && (placedCells(shape, a) & board.occupied()) == 0;
}

/// Every corner of the shape's bounding box at which the shape fits (bit row × 8 + column) on a
/// board whose jewels are the set bits of `occupied`: the fits at all 64 anchors at once, each
/// `cornerOffset` places from its anchor. Not empty exactly when the shape fits somewhere.
inline uint64_t fitCorners(uint64_t occupied, const ShapeMask& mask) {
    // Corners whose box would cover a jewel: each cell of the shape blocks the corners that
    // lie its distance from a jewel.
    uint64_t blocked = 0;
    if (mask.padded()) {
        // Written out: a loop of nine is not unrolled, and its exit is mispredicted. Most pieces
        // have five cells or fewer, whose padded list repeats its first entry from the fifth on:
        // their last four shifts would add nothing.
        static_assert(ShapeMask::kPaddedCells == 9, "nine shifts");
        const auto& d = mask.cellBits;
        blocked = ((occupied >> d[0] | occupied >> d[1]) | (occupied >> d[2] | occupied >> d[3])) | occupied >> d[4];
        if (mask.cellCount > 5) {
            blocked |= (occupied >> d[5] | occupied >> d[6]) | (occupied >> d[7] | occupied >> d[8]);
        }
    } else {
        for (int32_t k = 0; k < mask.cellCount; ++k) {
            blocked |= occupied >> mask.cellBits[static_cast<std::size_t>(k)];
        }
    }
    return mask.corners & ~blocked;
}

/// Every board cell at which the shape's (0, 0) may stand and the shape fits (bit row × 8 +
/// column) on a board whose jewels are the set bits of `occupied`; the fit test at all 64
/// anchors at once.
inline uint64_t fitAnchors(uint64_t occupied, const ShapeMask& mask) {
    // Both shifts, one of them by 0: the offset's sign differs from shape to shape.
    const int32_t offset = mask.cornerOffset;
    const int32_t right = offset > 0 ? offset : 0;
    return fitCorners(occupied, mask) >> right << (right - offset);
}
inline uint64_t fitAnchors(uint64_t occupied, const Shape& shape) {
    return fitAnchors(occupied, shape.mask());
}
inline uint64_t fitAnchors(const Board& board, const Shape& shape) {
    return fitAnchors(board.occupied(), shape);
}

/// The fit test for a piece id; an id the catalogue lacks fits nowhere.
bool canFillToBlank(const Board& board, const ShapeCatalogue& catalogue, int32_t pieceId, CellPos anchor);

/// Writes the shape's cells with `colorId` at an anchor off the board or invalid for it: the
/// cells up to the first one off the board.
void setModeToMapPartly(Board& board, const Shape& shape, CellPos anchor, int32_t colorId);

/// Writes the shape's cells with `colorId` at `anchor`; stops at the first cell off the board.
/// Returns the board's completed lines then (bits as in `fullLines`).
inline uint16_t setModeToMap(Board& board, const Shape& shape, CellPos anchor, int32_t colorId) {
    if (onBoard(anchor.row, anchor.col) && anchorValid(shape, cellIndex(anchor))) {
        return board.placeShape(shape.mask(), cellIndex(anchor) + shape.mask().cornerOffset, colorId);
    }
    setModeToMapPartly(board, shape, anchor, colorId);
    return board.fullLines();
}

/// Landing preview: every cell under the shape shows `colorId` as its shadow.
void setColorShadow(Board& board, const Shape& shape, CellPos anchor, int32_t colorId);

/// Preview reset: every cell with a shadow shows its own id again (shadowID = id).
void clearColorShadow(Board& board);

/// The cells of one (piece cell, completed line) pair in explosion order: cell indices, −1 = none.
struct DisLine {
    std::array<int8_t, kBoardCols> cells{-1, -1, -1, -1, -1, -1, -1, -1};
    bool operator==(const DisLine&) const = default;
};
/// The lines to explode; one entry per (piece cell, completed line) pair. It grows as needed,
/// so a large piece completing many lines never loses an entry.
using DisLines = std::vector<DisLine>;

/// Appends one DisLine per (cell, completed line) pair: `cells` are board cell indices (0 … 63) in
/// the order their entries come, each cell's row before its column; `lines` as in `fullLines`.
void appendDisLines(std::span<const int8_t> cells, uint16_t lines, DisLines& out);
/// The same for the on-board cells of the shape with its (0, 0) on `anchor`, in catalogue order.
void appendDisLines(const Shape& shape, CellPos anchor, uint16_t lines, DisLines& out);

/// Whether the shape has at most ShapeMask::kPaddedCells cells, all on the board with its
/// (0, 0) on `anchor`: the case the line test's quick path serves.
inline bool smallAndOnBoard(const Shape& shape, CellPos anchor) {
    return shape.size() <= ShapeMask::kPaddedCells && onBoard(anchor.row, anchor.col) &&
           anchorValid(shape, cellIndex(anchor));
}

/// What the line test found.
struct LineScan {
    bool any = false;       ///< at least one row or column is complete
    uint64_t litBits = 0;   ///< bit k: piece cell k lies on a completed line (cells 0 … 63)
    uint16_t lineBits = 0;  ///< bit r: row r complete; bit 8 + c: column c complete
    /// Number of distinct completed lines.
    int32_t lineCount() const {
        // Without a popcount instruction in the target, std::popcount is a library call: the
        // rows' and the columns' counts from a table instead.
        static constexpr auto kBitCounts = [] {
            std::array<uint8_t, 256> counts{};
            for (std::size_t v = 1; v < counts.size(); ++v) counts[v] = static_cast<uint8_t>(counts[v >> 1] + (v & 1));
            return counts;
        }();
        return kBitCounts[lineBits & 0xFFu] + kBitCounts[lineBits >> 8];
    }
};

/// Line test through each cell of the shape at `anchor`, in catalogue order: row first, then
/// column. Every cell of a complete line gets the shadow `colorId`, and the scan's lit bits and
/// line bits say which piece cells and lines (the preview tints those lines). With `record`,
/// each (piece cell, line) pair also appends a DisLine ordered outwards from the piece cell
/// (c−1, c, c−2, c+1, …).
LineScan checkDisLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record);

/// The line test's work once some line is complete (`full`, bits as in `fullLines`) for a piece
/// that `smallAndOnBoard` accepts, with its box's corner on cell `corner`, recording nothing.
/// Inline: the drop's common case once a line is complete.
inline LineScan scanSmallPieceLines(Board& board, const ShapeMask& mask, int32_t corner, int32_t colorId,
                                    uint16_t full) {
    // The lines from the piece's mask, then the cells in catalogue order on them from the
    // shape's tables, by the lines' places in its box (every line found crosses the box).
    LineScan scan;
    scan.lineBits = full & linesThrough(mask.cells << corner);
    const uint32_t boxRows = (scan.lineBits & 0xFFu) >> (corner / kBoardCols);
    const uint32_t boxCols = static_cast<uint32_t>(scan.lineBits >> kBoardRows) >> (corner % kBoardCols);
    scan.litBits = mask.litByRows[0][boxRows & 0xFu] | mask.litByRows[1][boxRows >> 4 & 0xFu] |
                   mask.litByCols[0][boxCols & 0xFu] | mask.litByCols[1][boxCols >> 4 & 0xFu];
    scan.any = scan.lineBits != 0;
    board.shadeLines(scan.lineBits, colorId);
    return scan;
}

/// The line test's work once some line is complete (`full`, bits as in `fullLines`).
LineScan scanCompletedLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record,
                            uint16_t full);

// Most drops complete nothing: that answer is a fold of two words, inline.
inline LineScan checkDisLines(Board& board, const Shape& shape, CellPos anchor, int32_t colorId, DisLines* record) {
    // The shadows this test adds land only on complete lines, so the lines found first stay true.
    const uint16_t full = board.fullLines();
    if (full == 0) {
        return {};
    }
    return scanCompletedLines(board, shape, anchor, colorId, record, full);
}

}  // namespace rules
