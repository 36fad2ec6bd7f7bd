// Board geometry, fit and landing tests, placement, the line test and the end-of-game check.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "RandomBoards.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/Drop.h"
#include "puzzle/rules/Geometry.h"
#include "puzzle/rules/Landing.h"
#include "puzzle/rules/Offer.h"
#include "puzzle/rules/RandomSource.h"

using namespace rules;

namespace {

// Shapes list (row, column) offsets from the anchor cell, rows growing downwards. The order
// matters: bit u of a scan's litBits stands for the u-th offset listed here.
const Shape kSingle{{0, 0}};
const Shape kBar3Across{{0, 0}, {0, 1}, {0, 2}};
const Shape kBar3Down{{0, 0}, {1, 0}, {2, 0}};
// The column offset of -1 makes this the shape that reaches left of its own anchor, so anchoring
// it in column 0 puts a cell off the board.
const Shape kCornerUpLeft{{0, 0}, {1, -1}, {1, 0}};
const Shape kSquare2{{0, 0}, {0, 1}, {1, 0}, {1, 1}};

// Colours the whole board first and empties the holes afterwards, so a hole wins over the colour
// and naming one twice changes nothing. The result usually has many lines that are already full;
// tests that want a single full line empty the other rows themselves.
Board fullBoardExcept(std::initializer_list<CellPos> holes, int32_t color = 2) {
    Board board;
    for (int32_t i = 0; i < kBoardCells; ++i) board.setId(cellAt(i), color);
    for (CellPos p : holes) board.setId(p, kEmptyColor);
    return board;
}

// Widens the int8_t cells to int32_t, so that a failed comparison prints numbers and not
// characters.
std::vector<int32_t> cellsOf(const DisLine& line) {
    std::vector<int32_t> out;
    for (int8_t c : line.cells) out.push_back(c);
    return out;
}

// The full rows (bits 0–7) and columns (bits 8–15) of a board, read cell by cell.
uint16_t fullLinesOf(const Board& board) {
    uint16_t full = 0;
    // One pass over k covers row k and column k together, by swapping the indices in at(). That
    // works because the board is square. A full row 3 sets bit 3, a full column 5 sets bit 8 + 5 =
    // 13.
    for (int32_t k = 0; k < kBoardRows; ++k) {
        bool row = true, col = true;
        for (int32_t j = 0; j < kBoardCols; ++j) {
            row = row && board.at({k, j}).filled();
            col = col && board.at({j, k}).filled();
        }
        full |= static_cast<uint16_t>((row ? 1u : 0u) << k | (col ? 1u : 0u) << (kBoardRows + k));
    }
    return full;
}

}  // namespace

TEST(Fit, EdgesCornersAndOccupiedCells) {
    Board board;
    board.setId({5, 5}, 3);
    board.setShadow({6, 6}, 4);  // shadows never block a fit
    struct Case {
        const char* what;
        // The last table row binds Shape{} to this reference. Brace-initialising the aggregate
        // extends that temporary's life to the life of the array, so the loop below may still read
        // it.
        const Shape& shape;
        CellPos anchor;
        bool fits;
    };
    // The square at (4, 4) covers (4, 4) to (5, 5) and so hits the jewel, while at (3, 3) it ends
    // on (4, 4), diagonally beside it. The empty shape has no cell that could fail.
    const Case cases[] = {
        {"top-left corner", kSquare2, {0, 0}, true},
        {"bottom-right corner", kSquare2, {6, 6}, true},
        {"sticks out right", kSquare2, {6, 7}, false},
        {"sticks out bottom", kBar3Down, {6, 0}, false},
        {"bar ends on last column", kBar3Across, {0, 5}, true},
        {"bar one past last column", kBar3Across, {0, 6}, false},
        {"negative offset off the left edge", kCornerUpLeft, {0, 0}, false},
        {"negative offset just inside", kCornerUpLeft, {0, 1}, true},
        {"covers a jewel", kSquare2, {4, 4}, false},
        {"next to a jewel", kSquare2, {3, 3}, true},
        {"over a shadow only", kSingle, {6, 6}, true},
        {"anchor off the board", kSingle, {8, 0}, false},
        {"anchor above the board", kSingle, {-1, 3}, false},
        {"empty shape fits anywhere", Shape{}, {3, 3}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canFill(board, c.shape, c.anchor), c.fits) << c.what;
    }
    // The catalogue holds one shape, so 0 is its one valid id and 1 is the first id past the end.
    const ShapeCatalogue catalogue{kSingle};
    EXPECT_TRUE(canFillToBlank(board, catalogue, 0, {0, 0}));
    EXPECT_FALSE(canFillToBlank(board, catalogue, 1, {0, 0})) << "unknown id";
    EXPECT_FALSE(canFillToBlank(board, catalogue, -1, {0, 0})) << "negative id";
}

TEST(Fit, MasksAgreeWithTheCellByCellRule) {
    // Random boards and shapes, odd ones included (no (0, 0), negative offsets, duplicates,
    // too wide): the word-wide tests must say what the plain definition says at every anchor.
    SeededRandom random(20261231);
    // The reference rule: every offset must land on the board and on a cell without a jewel.
    // onBoard() is tested first because at() is given the same row and column. Shadows are not
    // looked at, and an empty shape passes at each anchor.
    const auto fitsByCells = [](const Board& board, const Shape& shape, CellPos anchor) {
        for (const RowColData& d : shape) {
            const int32_t row = anchor.row + d.row;
            const int32_t col = anchor.col + d.col;
            if (!onBoard(row, col) || board.at({row, col}).id != kEmptyColor) return false;
        }
        return true;
    };
    for (int32_t round = 0; round < 400; ++round) {
        Board board;
        // Runs from 0 to 100, so the rounds range from boards without a jewel to completely filled
        // ones, where the line masks have something to find.
        const int32_t density = random.nextInt(101);
        for (int32_t i = 0; i < kBoardCells; ++i) {
            if (random.nextInt(100) < density) board.setId(cellAt(i), 1 + random.nextInt(kJewelColors));
            if (random.nextInt(8) == 0) board.setShadow(cellAt(i), 1 + random.nextInt(kJewelColors));
        }
        Shape shape;
        const int32_t size = random.nextInt(7);
        // A spread of 9 gives offsets from -9 to 9, so some shapes are wider or taller than the 8
        // cells of the board and fit nowhere. Small spreads give compact shapes, often with
        // repeated cells.
        const int32_t spread = 1 + random.nextInt(9);
        for (int32_t k = 0; k < size; ++k) {
            shape.push_back({random.nextInt(2 * spread + 1) - spread, random.nextInt(2 * spread + 1) - spread});
        }
        // Bit i answers for the anchor cellAt(i), the same numbering the loop below walks through.
        // The mask is computed once and compared with both the reference rule and canFill() at all
        // 64 anchors.
        const uint64_t fits = fitAnchors(board, shape);
        bool anywhere = false;
        for (int32_t i = 0; i < kBoardCells; ++i) {
            const bool expected = fitsByCells(board, shape, cellAt(i));
            ASSERT_EQ(canFill(board, shape, cellAt(i)), expected) << "round " << round << " anchor " << i;
            ASSERT_EQ((fits >> i & 1) != 0, expected) << "round " << round << " anchor " << i;
            anywhere = anywhere || expected;
        }
        // The catalogue is just this shape as id 0 and the other two slots are empty, so anyFits()
        // has to equal the OR of the 64 single answers.
        ASSERT_EQ(anyFits(board, {shape}, {0, kNoPiece, kNoPiece}), anywhere) << "round " << round;
        const uint16_t full = fullLinesOf(board);
        ASSERT_EQ(board.fullLines(), full) << "round " << round;
    }
}

TEST(LineTest, LineCellsAreTheCellsOfEveryNamedRowAndColumn) {
    // Goes through all 65536 combinations of 8 row bits and 8 column bits. The counter has to be
    // wider than 16 bits: a uint16_t would wrap to 0 and the loop would not end.
    for (uint32_t lines = 0; lines < (1u << (kBoardRows + kBoardCols)); ++lines) {
        uint64_t expected = 0;
        for (int32_t i = 0; i < kBoardCells; ++i) {
            const CellPos p = cellAt(i);
            if ((lines >> p.row & 1u) != 0 || (lines >> (kBoardRows + p.col) & 1u) != 0) expected |= uint64_t{1} << i;
        }
        ASSERT_EQ(lineCells(static_cast<uint16_t>(lines)), expected) << "lines " << lines;
    }
}

TEST(Fit, HugeOffsetsFromContentStayOffTheBoard) {
    // Offsets that would overflow 32-bit sums must not wrap around onto the board.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Added to anchor row 7, an offset of 2147483647 no longer fits an int32_t, and signed
    // overflow is undefined in C++. Each shape starts with a harmless (0, 0), so a check that
    // stopped after the first cell would miss the bad one.
    const Shape hostile[] = {
        {{0, 0}, {kMax, 0}},
        {{0, 0}, {0, kMax}},
        {{0, 0}, {kMin, kMin}},
    };
    for (const Shape& shape : hostile) {
        Board board;
        for (CellPos anchor : {CellPos{0, 0}, CellPos{7, 7}, CellPos{1, 1}}) {
            EXPECT_FALSE(canFill(board, shape, anchor));
            // Called even though canFill() has just refused the anchor: shading and line scanning
            // are expected to cope with cells off the board by themselves, without a fit test in
            // front of them.
            setColorShadow(board, shape, anchor, 3);
            const LineScan scan = checkDisLines(board, shape, anchor, 3, nullptr);
            EXPECT_FALSE(scan.any);
        }
        setModeToMap(board, shape, {7, 7}, 2);
        EXPECT_EQ(board.at({7, 7}).id, 2) << "cells up to the first one off the board are written";
        // For the first shape, half the row span times the 80 units of a cell is about 8.6e10:
        // fine for a double, far beyond an int32_t.
        const Point offset = slotCenterOffset(shape);
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y));
    }
}

// Cells are 80 units wide and y grows upwards while rows grow downwards. The centre of (7, 7) is
// therefore (80 + 7 * 80, 1032 - 7 * 80) = (640, 472). Half a cell around the outer centres gives
// a board from x 40 to 680 and y 432 to 1072.
TEST(Geometry, HitCellEdgesGoToTheFirstCellInRowMajorOrder) {
    const BoardGeometry g;
    struct Case {
        Point p;
        std::optional<CellPos> cell;
    };
    // A point on a shared edge lies in several cells and goes to the lowest row, then the lowest
    // column. The NaN, infinite and -1e300 points are there because converting such values to an
    // integer is undefined in C++; they have to be turned away before any such conversion.
    const Case cases[] = {
        {{80, 1032}, CellPos{0, 0}},   // centre of (0, 0)
        {{640, 472}, CellPos{7, 7}},   // centre of (7, 7)
        {{40, 1072}, CellPos{0, 0}},   // outer top-left corner, edges included
        {{680, 432}, CellPos{7, 7}},   // outer bottom-right corner
        {{120, 1032}, CellPos{0, 0}},  // edge between columns 0 and 1
        {{80, 992}, CellPos{0, 0}},    // edge between rows 0 and 1
        {{120, 992}, CellPos{0, 0}},   // corner shared by four cells
        {{120.01, 991.99}, CellPos{1, 1}},
        {{39.99, 1000}, std::nullopt},
        {{std::numeric_limits<double>::quiet_NaN(), 1000}, std::nullopt},
        {{300, std::numeric_limits<double>::infinity()}, std::nullopt},
        {{-1e300, 1000}, std::nullopt},
        {{680.01, 1000}, std::nullopt},
        {{300, 1072.01}, std::nullopt},
        {{300, 431.99}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitCell(g, c.p), c.cell) << c.p.x << "," << c.p.y;
    }
}

TEST(Geometry, SafeAreaShiftsBoardAndSlotsFromTheBasePositions) {
    struct Case {
        SafeArea area;
        Point boardOrigin;
        Point slot0;
    };
    // With neither flag set the offsets are ignored; one flag is enough to apply both of them. The
    // board moves by half of each offset, truncated towards zero: 41 gives 20 and -7 gives -3. The
    // slots share the x shift but move less in y: 100 gives 25, 7 gives 2 and -7 gives -2.
    const Case cases[] = {
        {{}, {80, 1032}, {120, 235}},
        {{.needUp = false, .needRight = false, .offX = 40, .offY = 100}, {80, 1032}, {120, 235}},
        {{.needUp = true, .needRight = false, .offX = 40, .offY = 100}, {100, 1082}, {140, 260}},
        {{.needUp = false, .needRight = true, .offX = 41, .offY = 7}, {100, 1035}, {140, 237}},
        {{.needUp = true, .needRight = false, .offX = -3, .offY = -7}, {79, 1029}, {119, 233}},
    };
    for (const Case& c : cases) {
        const BoardGeometry g = boardGeometryFor(c.area);
        EXPECT_EQ(cellCenter(g, {0, 0}), c.boardOrigin);
        const auto slots = slotPositionsFor(c.area);
        EXPECT_EQ(slots[0], c.slot0);
        // The shift is common to the slots, so the distance between the outer two stays the same
        // for each safe area.
        EXPECT_EQ(slots[2].x - slots[0].x, 480);
    }
}

TEST(Geometry, SlotOffsetCentresTheBoundingBox) {
    struct Case {
        Shape shape;
        Point offset;
    };
    // The offset moves the middle of the bounding box onto the origin. kCornerUpLeft spans columns
    // -1 to 0 and rows 0 to 1, so its middle is half a cell left and half a cell down, and the
    // correction is 40 right and 40 up.
    const Case cases[] = {
        {kSingle, {0, 0}},       {{{0, 0}, {0, 1}}, {-40, 0}}, {{{0, 0}, {1, 0}}, {0, 40}},
        {kBar3Across, {-80, 0}}, {kCornerUpLeft, {40, 40}},    {kSquare2, {-40, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slotCenterOffset(c.shape), c.offset);
    }
    // A waiting piece gets half the offset used above: (-40, 40) for the square becomes (-20, 20),
    // which takes (360, 235) to (340, 255).
    EXPECT_EQ(waitingPosition({360, 235}, kSquare2), (Point{340, 255}));
}

TEST(Landing, PieceOriginDecidesAndTutorialAnchorsAreEnforced) {
    const BoardGeometry g;
    const Board tutorial = boardFromColors(TeachMap1);
    struct Case {
        const char* what;
        const Board& board;
        const Shape& shape;
        Point piecePos;
        bool drop;
        int32_t teachBefore;
        bool fits;
        CellPos anchor;
        int32_t teachAfter;
    };
    const Board empty;
    // The piece position maps to a cell by column (x - 80) / 80 and row (1032 - y) / 80, so (240,
    // 712) is (4, 2) and (400, 712) is (4, 4). A preview ignores the tutorial's anchor; a drop at
    // step 0 away from it is refused and reports (0, 0). At (640, 472) the square does not fit,
    // yet the anchor still reads (7, 7): the anchor alone says nothing about a fit, so callers
    // have to look at `fits`.
    const Case cases[] = {
        {"origin on a cell", empty, kSquare2, {80, 1032}, true, 3, true, {0, 0}, 3},
        {"origin over the board, cells stick out", empty, kSquare2, {640, 472}, true, 3, false, {7, 7}, 3},
        {"origin left of the board, cells would be over it",
         empty,
         kBar3Across,
         {30, 1032},
         true,
         3,
         false,
         {0, 0},
         3},
        {"tutorial drop on its anchor", tutorial, kBar3Across, {240, 712}, true, 0, true, {4, 2}, 1},
        {"tutorial drop elsewhere that fits", tutorial, kBar3Across, {400, 712}, true, 0, false, {0, 0}, 0},
        {"tutorial preview elsewhere", tutorial, kBar3Across, {400, 712}, false, 0, true, {4, 4}, 0},
        {"tutorial anchor but no fit keeps the step",
         tutorial,
         kBar3Down,
         {240, 712},
         true,
         0,
         false,
         {4, 2},
         0},
        {"second step on its anchor",
         boardFromColors(TeachMap2),
         kBar3Down,
         {400, 872},
         true,
         1,
         true,
         {2, 4},
         2},
        {"third step anywhere", boardFromColors(TeachMap3), kSquare2, {320, 792}, true, 2, true, {3, 3}, 2},
    };
    for (const Case& c : cases) {
        // checkIsIn() advances the step in place, so each case works on its own copy of the
        // starting value. The step moves on after an accepted drop at steps 0 and 1, and stays at
        // 2 for the third.
        int32_t teach = c.teachBefore;
        const Landing landing = checkIsIn(c.board, g, c.shape, c.piecePos, c.drop, teach);
        EXPECT_EQ(landing.fits, c.fits) << c.what;
        EXPECT_EQ(landing.anchor, c.anchor) << c.what;
        EXPECT_EQ(teach, c.teachAfter) << c.what;
    }
}

TEST(LineTest, RowAndColumnThroughOneCellShareTheCrossing) {
    // Leaves a cross: row 3 and column 5 are filled but for their common cell (3, 5), and
    // everything else is empty. The one-cell piece then completes both lines at once.
    Board board = fullBoardExcept({{3, 5}});
    for (int32_t r = 0; r < kBoardRows; ++r) {
        for (int32_t c = 0; c < kBoardCols; ++c) {
            if (r != 3 && c != 5) board.setId({r, c}, kEmptyColor);
        }
    }
    ClearingSequence seq;
    const DropEvent event = commitDrop(board, kSingle, {3, 5}, 6, seq);
    EXPECT_EQ(event.cellsPlaced, 1);
    EXPECT_EQ(event.linesCompleted, 2);
    EXPECT_EQ(event.lineBonus, 30);
    EXPECT_EQ(event.praise, Praise::Good);
    EXPECT_EQ(event.scan.lineBits, (1u << 3) | (1u << (8 + 5)));
    // The piece has one cell, so bit 0 is the one bit that can be lit, although that cell
    // completes two lines.
    EXPECT_EQ(event.scan.litBits, 1u);
    ASSERT_EQ(seq.lines().size(), 2u);
    EXPECT_TRUE(seq.clearing);
    // Row 3 outwards from column 5, then column 5 outwards from row 3.
    EXPECT_EQ(cellsOf(seq.lines()[0]), (std::vector<int32_t>{28, 29, 27, 30, 26, 31, 25, 24}));
    // Indices are row * 8 + column. An entry starts one cell before the placed one, then takes the
    // placed cell, then two before, one after, and so on. When one side runs out the other
    // continues alone, hence 45, 53, 61 at the end.
    EXPECT_EQ(cellsOf(seq.lines()[1]), (std::vector<int32_t>{21, 29, 13, 37, 5, 45, 53, 61}));
    for (int32_t c = 0; c < kBoardCols; ++c) EXPECT_EQ(board.at({3, c}).shadowID, 6);
    for (int32_t r = 0; r < kBoardRows; ++r) EXPECT_EQ(board.at({r, 5}).shadowID, 6);
    EXPECT_EQ(board.at({0, 0}).shadowID, 0);
}

TEST(LineTest, ADropThatCompletesNothingLeavesClearingOff) {
    // Rows 2 to 7 and columns 2 to 7 are already full here, yet the drop completes nothing: lines
    // count only if a placed cell lies in them. Row 0 still lacks (0, 1) and column 0 still lacks
    // (1, 0).
    Board board = fullBoardExcept({{0, 0}, {0, 1}, {1, 0}});
    ClearingSequence seq;
    seq.start(DisLines(3));  // left over from an earlier, finished drop
    seq.clearing = false;
    const DropEvent event = commitDrop(board, kSingle, {0, 0}, 2, seq);
    EXPECT_EQ(event.cellsPlaced, 1);
    EXPECT_EQ(event.linesCompleted, 0);
    EXPECT_EQ(event.lineBonus, 0);
    EXPECT_EQ(event.praise, Praise::None);
    EXPECT_FALSE(seq.clearing);
    // The three stale entries have to go even though no new line replaces them; otherwise a later
    // reader would take them for lines of this drop.
    EXPECT_TRUE(seq.lines().empty());
    EXPECT_EQ(board.at({0, 0}).id, 2);
}

TEST(LineTest, OutwardOrderAtTheEdges) {
    struct Case {
        CellPos anchor;
        std::vector<int32_t> rowOrder;
    };
    // Positions off the board are skipped, not replaced. From column 0 the order tries -1, 0, -2,
    // 1 and keeps 0, 1; from column 1 it tries 0, 1, -1, 2 and keeps 0, 1, 2. That is why both
    // give the same list.
    const Case cases[] = {
        {{0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{0, 7}, {6, 7, 5, 4, 3, 2, 1, 0}},
        {{0, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{0, 3}, {2, 3, 1, 4, 0, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        Board board = fullBoardExcept({c.anchor});
        // Emptying the rows below keeps the columns incomplete, so that the sequence holds the
        // entry of row 0 and nothing else.
        for (int32_t r = 1; r < kBoardRows; ++r)
            for (int32_t col = 0; col < kBoardCols; ++col) board.setId({r, col}, kEmptyColor);
        ClearingSequence seq;
        commitDrop(board, kSingle, c.anchor, 1, seq);
        ASSERT_EQ(seq.lines().size(), 1u);
        EXPECT_EQ(cellsOf(seq.lines()[0]), c.rowOrder) << c.anchor.col;
    }
}

TEST(LineTest, ABarAlongItsRowRecordsTheRowOncePerCell) {
    Board board = fullBoardExcept({{7, 2}, {7, 3}, {7, 4}});
    for (int32_t r = 0; r < 7; ++r)
        for (int32_t c = 0; c < kBoardCols; ++c) board.setId({r, c}, kEmptyColor);
    ClearingSequence seq;
    const DropEvent event = commitDrop(board, kBar3Across, {7, 2}, 4, seq);
    EXPECT_EQ(event.linesCompleted, 1);
    EXPECT_EQ(event.scan.litBits, 0b111u);
    // Entries are kept per placed cell and not per line: one completed row gives three entries,
    // each ordered outwards from a different cell of the bar. Code that counts lines must use
    // linesCompleted and not the size of the sequence.
    ASSERT_EQ(seq.lines().size(), 3u);
    // Index 1 holds the placed cell because the cell to its left takes index 0. This would not
    // hold for a piece cell in column 0, which has no left neighbour and comes first itself.
    EXPECT_EQ(seq.lines()[0].cells[1], cellIndex({7, 2}));
    EXPECT_EQ(seq.lines()[1].cells[1], cellIndex({7, 3}));
    EXPECT_EQ(seq.lines()[2].cells[1], cellIndex({7, 4}));
}

TEST(LineTest, ABigPieceCompletingManyLinesKeepsEveryEntry) {
    // A full 8-cell row piece dropped into an empty row whose columns are otherwise full:
    // 1 row × 8 cells + 8 columns = 16 entries; a 3 × 8 block gives 3 rows × 8 + 8 × 3 = 48.
    Shape block;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < kBoardCols; ++c) block.push_back({r, c});
    Board board = fullBoardExcept({});
    for (int32_t r = 2; r < 5; ++r)
        for (int32_t c = 0; c < kBoardCols; ++c) board.setId({r, c}, kEmptyColor);
    ClearingSequence seq;
    const DropEvent event = commitDrop(board, block, {2, 0}, 5, seq);
    // Rows 0, 1, 5, 6 and 7 are full after the drop as well, but no cell of the block lies in
    // them, so the count is 11 and not 16.
    EXPECT_EQ(event.linesCompleted, 3 + 8);
    EXPECT_EQ(seq.lines().size(), 48u);
    while (seq.clearing) updateEngine(seq, board, kTeachDone);
    // The five rows that were not counted vanish too, since each of their cells lies in one of the
    // eight completed columns.
    EXPECT_EQ(board, Board{}) << "every completed line clears";
}

TEST(LineTest, PreviewTintsWithoutRecording) {
    Board board = fullBoardExcept({{0, 0}, {0, 1}});
    for (int32_t r = 1; r < kBoardRows; ++r)
        for (int32_t c = 0; c < kBoardCols; ++c) board.setId({r, c}, kEmptyColor);
    const BoardGeometry g;
    // Position (80, 1032) is the centre of (0, 0), so the first two cells fill the gap in row 0
    // and the third lands in the empty row 1. Its bit 2 therefore stays unlit.
    const Preview preview = previewDrop(board, g, {{0, 0}, {0, 1}, {1, 0}}, {80, 1032}, 3, kTeachDone);
    EXPECT_TRUE(preview.landing.fits);
    EXPECT_TRUE(preview.scan.any);
    EXPECT_EQ(preview.scan.litBits, 0b011u) << "only the piece cells in row 0";
    EXPECT_EQ(preview.scan.lineBits, 1u) << "row 0, so the scene can tint it";
    EXPECT_EQ(board.at({0, 7}).shadowID, 3);
    EXPECT_EQ(board.at({1, 0}).shadowID, 3) << "landing shadow";
    EXPECT_EQ(board.at({0, 0}).id, kEmptyColor) << "the preview writes no content";

    // Moving on to where it does not fit resets the shadows to each cell's own look.
    const Preview away = previewDrop(board, g, {{0, 0}, {0, 1}, {1, 0}}, {640, 472}, 3, kTeachDone);
    EXPECT_FALSE(away.landing.fits);
    EXPECT_EQ(board.at({1, 0}).shadowID, kEmptyColor);
    // Colour 2 is the jewel's own id: the tint of 3 from the first preview is gone, although this
    // second preview landed nowhere.
    EXPECT_EQ(board.at({0, 7}).shadowID, 2);
    EXPECT_FALSE(board.at({1, 0}).filled());
}

TEST(LineTest, DropClearsStalePreviewShadowsFirst) {
    // Row 0 full but for (0, 0) and (0, 1); column 1 full from row 3 down. The preview over
    // (0, 0) shadows (0, 1); the finger then lifts over (1, 1), where the piece fills (1, 1)
    // and (2, 1): column 1 would look complete if the old shadow still counted.
    Board board;
    for (int32_t c = 2; c < kBoardCols; ++c) board.setId({0, c}, 2);
    for (int32_t r = 3; r < kBoardRows; ++r) board.setId({r, 1}, 2);
    const BoardGeometry g;
    const Shape corner{{0, 0}, {0, 1}, {1, 0}};
    int32_t teach = kTeachDone;
    ASSERT_TRUE(previewDrop(board, g, corner, {80, 1032}, 3, teach).landing.fits);
    ASSERT_EQ(board.at({0, 1}).shadowID, 3);
    ClearingSequence seq;
    EXPECT_FALSE(dropPiece(board, g, corner, {640, 472}, 3, teach, seq).has_value()) << "sticks out";
    // Position (160, 952) is the centre of (1, 1). The refused drop before it left board and
    // sequence usable, so the same objects serve the real one.
    const auto dropped = dropPiece(board, g, corner, {160, 952}, 3, teach, seq);
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(dropped->anchor, (CellPos{1, 1}));
    EXPECT_EQ(dropped->linesCompleted, 0) << "the old shadow on (0, 1) is not a jewel";
    EXPECT_FALSE(seq.clearing);
    EXPECT_FALSE(board.at({0, 1}).filled());

    int32_t tutorial = 0;
    Board first = boardFromColors(TeachMap1);
    // Refused because (400, 712) is cell (4, 4) and step 0 accepts its drop at (4, 2). The step
    // stays at 0, which lets the next call repeat the same lesson on the same board.
    EXPECT_FALSE(dropPiece(first, g, kBar3Across, {400, 712}, 1, tutorial, seq).has_value());
    EXPECT_EQ(tutorial, 0);
    const auto taught = dropPiece(first, g, kBar3Across, {240, 712}, 1, tutorial, seq);
    ASSERT_TRUE(taught.has_value());
    EXPECT_EQ(taught->linesCompleted, 3) << "columns 2, 3 and 4";
    EXPECT_EQ(tutorial, 1);
}

TEST(GameOverCheck, CountsFitsPerSlotAndFindsTheLastPlacement) {
    const ShapeCatalogue catalogue{kSingle, kSquare2, kBar3Across, Shape{{0, 1}}};
    struct Case {
        const char* what;
        Board board;
        Offer offer;
        std::array<int32_t, 3> counts;
        int32_t total;
        std::optional<std::pair<int32_t, CellPos>> single;
    };
    // The first number of `single` is the slot, not the shape id: in the one-hole case slot 1
    // holds shape 0. Counting stops at 2 per slot because the check needs to tell none, exactly
    // one and more apart; an empty board would otherwise give 64 for the single cell alone.
    const Case cases[] = {
        {"empty board counts stop at 2", Board{}, {0, 1, 2}, {2, 2, 2}, 6, std::nullopt},
        {"one hole, one single",
         fullBoardExcept({{5, 6}}),
         {1, 0, 2},
         {0, 1, 0},
         1,
         std::pair{1, CellPos{5, 6}}},
        {"empty slots never fit", Board{}, kEmptyOffer, {0, 0, 0}, 0, std::nullopt},
        {"unknown id never fits", Board{}, {7, kNoPiece, kNoPiece}, {0, 0, 0}, 0, std::nullopt},
        {"nothing fits", fullBoardExcept({{0, 0}, {7, 7}}), {1, 2, 1}, {0, 0, 0}, 0, std::nullopt},
        {"a 2 x 2 hole fits the square once",
         fullBoardExcept({{3, 3}, {3, 4}, {4, 3}, {4, 4}}),
         {kNoPiece, 1, 2},
         {0, 1, 0},
         1,
         std::pair{1, CellPos{3, 3}}},
        {"a shape without its own (0, 0) may stand on a jewel",
         fullBoardExcept({{0, 1}}),
         {3, kNoPiece, 1},
         {1, 0, 0},
         1,
         std::pair{0, CellPos{0, 0}}},
    };
    for (const Case& c : cases) {
        // The quick yes-or-no test has to agree with the full count, including for empty slots and
        // unknown ids, which add nothing to the total.
        EXPECT_EQ(anyFits(c.board, catalogue, c.offer), c.total != 0) << c.what;
        const FitReport report = checkGameOver(c.board, catalogue, c.offer);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(report.slots[k].count, c.counts[k]) << c.what << " slot " << k;
        EXPECT_EQ(report.total, c.total) << c.what;
        EXPECT_EQ(report.nothingFits(), c.total == 0) << c.what;
        EXPECT_EQ(report.singlePlacement(), c.single) << c.what;
    }
}

TEST(LineTest, DropsAgreeWithTheCellByCellRule) {
    // Random boards, shapes of 1 … 12 cells (duplicates and cells left of or above (0, 0)
    // included) and anchors where they fit: the drop must write, record and shade what the
    // plain definition says, entry for entry.
    SeededRandom random(20261231);
    const auto outwardFrom = [](int32_t centre) {
        std::vector<int32_t> order;
        for (int32_t step = 0; order.size() < static_cast<std::size_t>(kBoardCols); ++step) {
            // Even steps go before the centre and odd steps start on it and go after: -1, 0, -2,
            // +1, -3, +2. For centre 5 that keeps 4, 5, 3, 6, 2, 7, 1, 0. The same helper serves
            // columns because the board is square.
            const int32_t pos = centre + (step % 2 == 0 ? -(step / 2) - 1 : step / 2);
            if (pos >= 0 && pos < kBoardCols) order.push_back(pos);
        }
        return order;
    };
    int32_t dropsWithLines = 0;
    for (int32_t round = 0; round < 3000; ++round) {
        const int32_t density = 40 + random.nextInt(61);
        Board board = randomBoard(random, density);
        Shape shape;
        const int32_t size = 1 + random.nextInt(12);
        for (int32_t k = 0; k < size; ++k) shape.push_back({random.nextInt(5) - 1, random.nextInt(5) - 1});
        const uint64_t fits = fitAnchors(board, shape);
        // Crowded boards often have no room for the shape. Such rounds test nothing, which is why
        // completed lines are counted separately and checked at the end.
        if (fits == 0) continue;
        std::vector<CellPos> anchors;
        // Takes the set bits from lowest to highest: bits & (bits - 1) removes the lowest one, so
        // 0b10100 yields anchors 2 and 4.
        for (uint64_t bits = fits; bits != 0; bits &= bits - 1) anchors.push_back(cellAt(std::countr_zero(bits)));
        const CellPos anchor = anchors[static_cast<std::size_t>(random.nextInt(static_cast<int32_t>(anchors.size())))];

        Board expected = board;
        // Places the whole piece before looking for full lines, since a line may need several of
        // its cells. The chosen anchor fits, so no bounds test is needed here.
        for (const RowColData& d : shape) expected.setId({anchor.row + d.row, anchor.col + d.col}, 3);
        const uint16_t full = fullLinesOf(expected);
        std::vector<std::vector<int32_t>> entries;
        uint64_t lit = 0;
        uint16_t lines = 0;
        // Walks the cells in shape order and takes the row before the column, the order in which
        // entries are expected. A cell listed twice adds its entries twice and lights both bits,
        // while `lines` still holds each line once.
        for (std::size_t u = 0; u < shape.size(); ++u) {
            const int32_t r = anchor.row + shape[u].row, c = anchor.col + shape[u].col;
            if ((full >> r & 1u) != 0) {
                std::vector<int32_t> entry;
                for (int32_t along : outwardFrom(c)) entry.push_back(r * kBoardCols + along);
                entries.push_back(entry);
                lit |= uint64_t{1} << u;
                // Collected apart from `full`, which may also contain lines that were complete
                // before the drop. Those are neither counted nor shaded.
                lines |= static_cast<uint16_t>(1u << r);
            }
            if ((full >> (kBoardRows + c) & 1u) != 0) {
                std::vector<int32_t> entry;
                for (int32_t along : outwardFrom(r)) entry.push_back(along * kBoardCols + c);
                entries.push_back(entry);
                lit |= uint64_t{1} << u;
                lines |= static_cast<uint16_t>(1u << (kBoardRows + c));
            }
        }
        for (int32_t i = 0; i < kBoardCells; ++i) {
            const CellPos p = cellAt(i);
            if ((lines >> p.row & 1u) != 0 || (lines >> (kBoardRows + p.col) & 1u) != 0) expected.setShadow(p, 3);
        }

        ClearingSequence sequence;
        const DropEvent event = commitDrop(board, shape, anchor, 3, sequence);
        ASSERT_EQ(board, expected) << "round " << round;
        ASSERT_EQ(event.scan.lineBits, lines) << "round " << round;
        ASSERT_EQ(event.scan.litBits, lit) << "round " << round;
        // Counts distinct lines, so it may be smaller than the number of entries compared next.
        ASSERT_EQ(event.linesCompleted, std::popcount(lines)) << "round " << round;
        ASSERT_EQ(sequence.lines().size(), entries.size()) << "round " << round;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            ASSERT_EQ(cellsOf(sequence.lines()[e]), entries[e]) << "round " << round << " entry " << e;
        }
        dropsWithLines += lines != 0 ? 1 : 0;
    }
    EXPECT_GT(dropsWithLines, 100) << "the boards must be full enough to complete lines often";
}
