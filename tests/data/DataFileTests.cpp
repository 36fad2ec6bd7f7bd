/*
 * Checks how the shape catalogue and the equipment table are read from JSON: which input is
 * accepted, and that a refused catalogue leaves the loaded one as it was. Files are placed under
 * the fixture's content root and read through uiData, while the deep nesting test and the
 * equipment refusals hand strings straight to the parsers. The first getInstance after the
 * fixture's reset builds uiData and loads the files itself, so a file meant for construction must
 * be written before that call.
 */
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/DataFileParsers.h"
#include "data/uiData.h"

namespace datatest {
namespace {

using DataFileTest = DataTest;

// Stands for a catalogue loaded earlier. It has two shapes, so a refused file that emptied it or
// replaced it in part would show.
const ShapeCatalogue kPreviousCatalogue = {{{0, 0}}, {{0, 0}, {0, 1}}};

TEST_F(DataFileTest, CatalogueSkipsElementZeroAndKeepsCellOrder) {
    // Element zero is skipped whatever it holds, even an array such as [99, 1, 5, 5] that has the
    // form of a shape.
    const char* firstElements[] = {"\"a note\"", "null", "{\"x\": 1}", "[99, 1, 5, 5]", "-3"};
    for (const char* first : firstElements) {
        SCOPED_TRACE(first);
        // The second number of an element is its cell count, and that many offset pairs follow: a
        // count of 3 takes (0, 0), (1, -1) and (1, 0). Numbers past the last pair, here 77, are
        // ignored.
        writeFile(contentFile("data/ModesRowCol.json"),
                  std::string("[") + first + ", [0, 1, 0, 0], [1, 3, 0, 0, 1, -1, 1, 0, 77]]");
        uiData* data = uiData::getInstance();
        // Filled with non-zero scores first, because a successful load also clears the top scores
        // and that has to be visible.
        uiData::scoreTop = {1, 2, 3, 4, 5, 6};
        ASSERT_TRUE(data->loadJewelsData());
        const ShapeCatalogue expected = {{{0, 0}}, {{0, 0}, {1, -1}, {1, 0}}};
        EXPECT_EQ(data->modeShapes, expected);
        EXPECT_EQ(uiData::scoreTop, (std::array{0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(DataFileTest, MalformedCatalogueIsRefusedWholeAndChangesNothing) {
    struct Case {
        const char* name;
        const char* json;
    };
    // Several rows put a valid element before the bad one, so a parser that kept what it had read
    // so far would be caught. A count of 2 needs four offsets and its row gives three; 65 is one
    // more than the 64 cells of an 8 x 8 board. 4294967296 is 2^32, which would turn into a
    // harmless-looking 0 if it were narrowed to 32 bits before the range check.
    const Case cases[] = {
        {"not JSON", "[0, [0, 1, 0, 0"},
        {"trailing garbage", "[0, [0, 1, 0, 0]] x"},
        {"root object", "{\"0\": [0, 1, 0, 0]}"},
        {"root number", "42"},
        {"empty root array", "[]"},
        {"element not an array", "[0, [0, 1, 0, 0], 7]"},
        {"element too short for its count", "[0, [0, 2, 0, 0, 0]]"},
        {"element without a count", "[0, [0]]"},
        {"negative count", "[0, [0, -1, 0, 0]]"},
        {"shape without cells", "[0, [0, 1, 0, 0], [1, 0]]"},
        {"oversized count", "[0, [0, 2147483647, 0, 0]]"},
        {"count above a whole board", "[0, [0, 65]]"},
        {"count as text", "[0, [0, \"1\", 0, 0]]"},
        {"count as float", "[0, [0, 1.0, 0, 0]]"},
        {"offset as float", "[0, [0, 1, 0.5, 0]]"},
        {"offset as text", "[0, [0, 1, 0, \"0\"]]"},
        {"offset beyond 32 bits", "[0, [0, 1, 0, 4294967296]]"},
        {"offset far off the board", "[0, [0, 1, 0, -2147483648]]"},
        {"nested too deep",
         "[0, "
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[0]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(contentFile("data/ModesRowCol.json"), c.json);
        uiData* data = uiData::getInstance();
        // Catalogue and log are set again for each row, so neither the data nor the message can be
        // left over from the row before.
        data->modeShapes = kPreviousCatalogue;
        logLines_.clear();
        EXPECT_FALSE(data->loadJewelsData());
        EXPECT_EQ(data->modeShapes, kPreviousCatalogue);
        EXPECT_TRUE(logged("get json data err!"));
    }
}

TEST_F(DataFileTest, HugeNestingDoesNotExhaustTheStack) {
    // The brackets are balanced, so nesting is the only thing wrong with the JSON syntax. A parser
    // that recursed through 200000 levels would crash the whole test process, so simply returning
    // is part of what is checked. The equipment parser wants an object at the root, yet it too
    // must get through this text and return.
    std::string json = "[0, " + std::string(200000, '[') + std::string(200000, ']') + "]";
    EXPECT_FALSE(gamedata::parseShapeCatalogue(json).has_value());
    EXPECT_FALSE(gamedata::parseEquipTable(json).has_value());
}

TEST_F(DataFileTest, MissingCatalogueLogsItsNameAndKeepsThePrevious) {
    uiData* data = uiData::getInstance();
    data->modeShapes = kPreviousCatalogue;
    // Building uiData has already tried to load the absent file and logged it. Clearing afterwards
    // makes sure the line found below comes from the explicit call.
    logLines_.clear();
    EXPECT_FALSE(data->loadJewelsData());
    EXPECT_EQ(data->modeShapes, kPreviousCatalogue);
    EXPECT_TRUE(logged("json file is not find [data/ModesRowCol.json]"));
}

TEST_F(DataFileTest, EquipmentTableLoadsRecordsByName) {
    // Written before getInstance, because the table is loaded during construction and no load call
    // follows here.
    writeFile(
        contentFile("data/gunInfo.json"),
        R"({"Pebble": {"id": 0, "kind": "gun", "clip": 6, "price": [0,0,0,0,0], "power": [10,16,22,28,34]},
                  "Awl": {"id": 1, "kind": "knife", "clip": 0, "price": [5,6,7,8,9], "power": [1,2,3,4,5]}})");
    uiData* data = uiData::getInstance();
    ASSERT_EQ(data->equipDataMap.size(), 2u);
    // Records are ordered by name and not by file position or id: Pebble comes first in the file
    // and has id 0, yet Awl leads.
    EXPECT_EQ(data->equipDataMap.begin()->first, "Awl");
    const EquipData pebble{.id = 0, .kind = "gun", .clip = 6, .price = {}, .power = {10, 16, 22, 28, 34}};
    EXPECT_EQ(data->equipDataMap.at("Pebble"), pebble);
}

TEST_F(DataFileTest, MalformedEquipmentTableIsRefused) {
    // In order: an array at the root, a record that is not an object, four prices where five are
    // needed, an unknown kind, an id given as text, no id, and text among the power values.
    const char* cases[] = {
        "[]",
        R"({"A": 3})",
        R"({"A": {"id": 0, "kind": "gun", "clip": 6, "price": [0,0,0,0], "power": [1,2,3,4,5]}})",
        R"({"A": {"id": 0, "kind": "bow", "clip": 6, "price": [0,0,0,0,0], "power": [1,2,3,4,5]}})",
        R"({"A": {"id": "0", "kind": "gun", "clip": 6, "price": [0,0,0,0,0], "power": [1,2,3,4,5]}})",
        R"({"A": {"kind": "gun", "clip": 6, "price": [0,0,0,0,0], "power": [1,2,3,4,5]}})",
        R"({"A": {"id": 0, "kind": "gun", "clip": 6, "price": [0,0,0,0,0], "power": [1,2,3,4,"5"]}})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        // A new error object for each row, so the detail checked below must have been filled in by
        // this parse.
        gamedata::ParseError error;
        EXPECT_FALSE(gamedata::parseEquipTable(json, &error).has_value());
        EXPECT_FALSE(error.detail.empty());
    }
}

}  // namespace
}  // namespace datatest
