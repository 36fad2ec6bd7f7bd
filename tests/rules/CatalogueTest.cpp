// The shipped piece catalogue keeps the promises the rules and the tutorial rely on.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>

#include "ShippedCatalogue.h"
#include "puzzle/rules/Board.h"
#include "puzzle/rules/Generation.h"
#include "puzzle/rules/Geometry.h"
#include "puzzle/rules/Landing.h"

using namespace rules;

namespace {

// Cells relative to the shape's top-left, sorted: equal for equal shapes wherever (0, 0) is.
std::vector<std::pair<int32_t, int32_t>> normalised(const Shape& shape) {
    // Both minimums start at 0, which is right for a shape that holds (0, 0) or reaches no further
    // up or left than its top-left corner. Cells (0, 0), (1, 0), (1, -1) give minCol -1 and come
    // out as (0, 1), (1, 0), (1, 1).
    int32_t minRow = 0, minCol = 0;
    for (const RowColData& c : shape) {
        minRow = std::min(minRow, c.row);
        minCol = std::min(minCol, c.col);
    }
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const RowColData& c : shape) cells.emplace_back(c.row - minRow, c.col - minCol);
    // Sorting removes the order in which the cells were listed, so two vectors can be compared, or
    // kept in a set, as shapes.
    std::sort(cells.begin(), cells.end());
    return cells;
}

Shape rect(int32_t rows, int32_t cols) {
    Shape s;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) s.push_back({r, c});
    return s;
}

class ShippedCatalogueTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so no test sees a catalogue another one has changed.
    void SetUp() override { catalogue = shippedCatalogue(); }
    ShapeCatalogue catalogue;
};

}  // namespace

TEST(CatalogueFile, EveryElementIsAnArrayOfExactlyTheCellIntegers) {
    std::ifstream in(SL_CONTENT_RES "/data/ModesRowCol.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // An unreadable file leaves the text empty, which is a parse error too, so the test stops here
    // before the document is used as an array.
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsArray());
    // 34 pieces and the leading element, which the loop below skips.
    ASSERT_GE(doc.Size(), 35u);
    // Element u describes piece u - 1, hence the shift in the id check.
    for (rapidjson::SizeType u = 1; u < doc.Size(); ++u) {
        const auto& e = doc[u];
        ASSERT_TRUE(e.IsArray()) << u;
        // Must stop the test on failure, since e[0] and e[1] are read below.
        ASSERT_GE(e.Size(), 2u) << u;
        for (const auto& v : e.GetArray()) ASSERT_TRUE(v.IsInt()) << "element " << u;
        EXPECT_EQ(e[0].GetInt(), static_cast<int>(u) - 1) << "element 0 names the piece id";
        const int n = e[1].GetInt();
        EXPECT_GE(n, 1) << u;
        // Id and count, then two integers a cell: a piece of 4 cells has 2 + 2 × 4 = 10.
        EXPECT_EQ(e.Size(), 2u + 2u * static_cast<unsigned>(n)) << u;
    }
}

TEST_F(ShippedCatalogueTest, ShapesAreWellFormed) {
    ASSERT_GE(catalogue.size(), 34u);
    for (size_t id = 0; id < catalogue.size(); ++id) {
        const Shape& shape = catalogue[id];
        // The anchor cell has to belong to the piece itself.
        EXPECT_NE(std::find(shape.begin(), shape.end(), RowColData{0, 0}), shape.end()) << "id " << id;
        const auto cells = normalised(shape);
        // The set drops repeated cells, so a smaller size than the vector's means a duplicate.
        EXPECT_EQ(std::set(cells.begin(), cells.end()).size(), cells.size()) << "duplicate cell, id " << id;
        // At half size a waiting piece stays inside its 200 × 200 pick-up box.
        const Point slot{360, 235};
        const Point origin = waitingPosition(slot, shape);
        for (const RowColData& c : shape) {
            // Cells are 80 apart at full size and so 40 here; y falls as the row grows.
            const double x = origin.x + 0.5 * 80 * c.col;
            const double y = origin.y - 0.5 * 80 * c.row;
            // A half-size cell reaches 20 from its centre, so a centre may lie up to 80 from the
            // slot. A bar of 5 centred on the slot has its end cells at 80, and 80 + 20 = 100 just
            // passes.
            EXPECT_LE(std::abs(x - slot.x) + 20, 100) << "id " << id;
            EXPECT_LE(std::abs(y - slot.y) + 20, 100) << "id " << id;
        }
    }
}

TEST_F(ShippedCatalogueTest, HoldsTheShapesAPlayerExpects) {
    std::set<std::vector<std::pair<int32_t, int32_t>>> shapes;
    // Duplicates merge here, and shapes beyond the expected ones are allowed: the check runs one
    // way only.
    for (const Shape& s : catalogue) shapes.insert(normalised(s));
    const Shape expected[] = {
        rect(1, 1),
        rect(1, 2),
        rect(2, 1),
        rect(1, 3),
        rect(3, 1),
        rect(1, 4),
        rect(4, 1),
        rect(1, 5),
        rect(5, 1),
        rect(2, 2),
        rect(3, 3),
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}},          // L
        {{0, 1}, {1, 1}, {2, 1}, {2, 0}},          // J
        {{0, 0}, {0, 1}, {0, 2}, {1, 1}},          // T
        {{0, 1}, {0, 2}, {1, 0}, {1, 1}},          // S
        {{0, 0}, {0, 1}, {1, 1}, {1, 2}},          // Z
        {{0, 0}, {0, 1}, {1, 0}},                  // small corner
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},  // big corner
    };
    for (const Shape& s : expected) {
        EXPECT_TRUE(shapes.count(normalised(s))) << "missing a shape of " << s.size() << " cells";
    }
}

TEST_F(ShippedCatalogueTest, TutorialDropsFitAndCompleteLines) {
    struct Case {
        const std::array<int32_t, kBoardCells>& map;
        int32_t piece;
        CellPos anchor;
    };
    for (const Case& c : {Case{TeachMap1, 3, {4, 2}}, Case{TeachMap2, 4, {2, 4}}}) {
        Board board = boardFromColors(c.map);
        // Stops the test when the piece does not fit, as the next step writes its cells to the
        // board regardless of this answer.
        ASSERT_TRUE(canFillToBlank(board, catalogue, c.piece, c.anchor)) << "piece " << c.piece;
        // The piece goes onto the board before the scan, so that the lines it fills count as
        // complete.
        setModeToMap(board, catalogue[static_cast<size_t>(c.piece)], c.anchor, 1);
        DisLines lines;
        const LineScan scan =
            checkDisLines(board, catalogue[static_cast<size_t>(c.piece)], c.anchor, 1, &lines);
        EXPECT_GE(scan.lineCount(), 1) << "piece " << c.piece;
    }
    const Board third = boardFromColors(TeachMap3);
    bool fits = false;
    // No anchor is prescribed for this board, so one fitting cell anywhere is enough; once it is
    // found, the short circuit skips the remaining fit tests.
    for (int32_t i = 0; i < kBoardCells; ++i) fits = fits || canFillToBlank(third, catalogue, 17, cellAt(i));
    EXPECT_TRUE(fits) << "piece 17 on the third board";
}

TEST_F(ShippedCatalogueTest, EachGapListHoldsAPieceForEveryGapOfItsLength) {
    struct Case {
        int32_t length;
        std::span<const int32_t> list;
    };
    const Case cases[] = {{1, ModeListMax_Easy_1}, {2, ModeListMax_Easy_2}, {3, ModeListMax_Easy_3}};
    for (const Case& c : cases) {
        // A piece that fits a gap on an otherwise full board fits that gap on any board.
        bool found = false;
        // One piece has to serve all gaps of the length by itself; different pieces for different
        // gaps do not count. Both inner loops end at the first gap it fails.
        for (int32_t id : c.list) {
            bool everyGap = true;
            for (int32_t row = 0; row < kBoardRows && everyGap; ++row) {
                // The gap must end on the board: with 8 columns, a gap of 3 starts at columns 0 to
                // 5.
                for (int32_t col = 0; col + c.length <= kBoardCols && everyGap; ++col) {
                    Board board;
                    // Each gap gets a fresh, completely filled board, so the emptied cells are the
                    // only place a piece can go.
                    for (int32_t i = 0; i < kBoardCells; ++i) board.setId(cellAt(i), 1);
                    for (int32_t k = 0; k < c.length; ++k) board.setId({row, col + k}, kEmptyColor);
                    // The anchor is the gap's leftmost cell.
                    everyGap = canFillToBlank(board, catalogue, id, {row, col});
                }
            }
            found = found || everyGap;
        }
        EXPECT_TRUE(found) << "gaps of " << c.length;
    }
}

TEST_F(ShippedCatalogueTest, EveryGeneratedIdExists) {
    const std::span<const int32_t> tables[] = {ModeListMax,        ModeListMax_Easy,   ModeListMax_Easy_1,
                                               ModeListMax_Easy_2, ModeListMax_Easy_3, ModeListMax_Easy_4,
                                               ModeListMax_Easy_5};
    for (std::span<const int32_t> table : tables) {
        // The cast turns a negative id into a huge value, so this one comparison also refuses ids
        // below 0.
        for (int32_t id : table) EXPECT_LT(static_cast<size_t>(id), catalogue.size());
    }
    // The tutorial's pieces come from a function and not from the tables above, so each step
    // before kTeachDone is asked for its own.
    for (int32_t teach = 0; teach < kTeachDone; ++teach) {
        EXPECT_LT(static_cast<size_t>(tutorialPiece(teach)), catalogue.size());
    }
}

TEST(EquipmentFile, LoadsWithOneRecordPerLockEntry) {
    const auto table = shippedEquipTable();
    std::map<std::string, std::set<int32_t>> idsByKind;
    // Ids need to be unique within a kind only: a gun and a knife may share one. The insert
    // reports false when the id is already there.
    for (const auto& [name, record] : table) {
        EXPECT_TRUE(idsByKind[record.kind].insert(record.id).second) << name << ": id used twice";
    }
    std::set<int32_t> guns, knives;
    for (int32_t i = 0; i < 14; ++i) guns.insert(i);
    for (int32_t i = 0; i < 8; ++i) knives.insert(i);
    // Whole sets are compared, so a missing id fails as much as an extra one: guns are exactly 0
    // to 13, knives 0 to 7. A kind absent from the table reads as an empty set and fails here.
    EXPECT_EQ(idsByKind["gun"], guns);
    EXPECT_EQ(idsByKind["knife"], knives);
}
