/*
 * Checks the player state in uiData's static fields and the rules its methods keep for balances,
 * item and skill levels, the level map and tasks. The fields have load-time values first; the
 * first getInstance then sets the start values, loads the catalogue and restores the saved record,
 * in that order. Many tests write a static field directly to reach an edge and then call a method
 * of the instance, which works on the same field. That state outlives a test, so the fixture's
 * reset is what keeps tests apart.
 */
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/uiData.h"
#include "data/uiRms.h"

namespace datatest {
namespace {

using PlayerStateTest = DataTest;

// No reset first: under ctest each test runs in a process of its own, so this sees the values the
// library starts with (and after any other test, the fixture has restored them).
TEST(PlayerStateLoadTest, ValuesAreSetWhenTheLibraryLoads) {
    EXPECT_EQ(uiData::curScore, 20);
    // This is the value before any instance exists; building the singleton replaces it with 30.
    EXPECT_EQ(uiData::onLineSecond.load(), 300);
    EXPECT_EQ(uiData::engineRow, 8);
    EXPECT_EQ(uiData::engineSpaceH, 80);
    EXPECT_EQ(uiData::curModeID, 1);
    EXPECT_TRUE(uiData::isHaveOnLineRMS);
    EXPECT_EQ(uiData::curCoin, 10000);
    EXPECT_EQ(uiData::gunLockInfo[13], -1);
}

TEST_F(PlayerStateTest, FreshStartWithoutRecordsShowsStartValues) {
    // Has to come before the first getInstance in this test, which changes the value to 30.
    EXPECT_EQ(uiData::onLineSecond.load(), 300) << "load-time value before the singleton exists";
    ASSERT_NE(uiData::getInstance(), nullptr);
    EXPECT_EQ(uiData::getInstance(), uiData::getInstance());

    EXPECT_EQ(uiData::highScore, 0);
    EXPECT_EQ(uiData::teachIndex, 0);
    EXPECT_EQ(uiData::curCoin, 10000);
    EXPECT_EQ(uiData::curZuan, 10000);
    EXPECT_EQ(uiData::onLineSecond.load(), 30);
    EXPECT_EQ(uiData::curScore, 20);
    EXPECT_EQ(uiData::dayWinCount, 0);
    EXPECT_EQ(uiData::fdStart, 600);
    EXPECT_EQ(uiData::fdStep, 600);
    EXPECT_EQ(uiData::fdEnd, 3000);
    EXPECT_EQ(uiData::fdRevive_bonus, 500);
    EXPECT_EQ(uiData::engineStarX, 80);
    EXPECT_EQ(uiData::engineStarY, 1032);
    // With 8 rows this also fixes the column count at 8, the board of 64 cells.
    EXPECT_EQ(uiData::engineRow * uiData::engineCol, 64);
    EXPECT_EQ(uiData::engineSpaceW, 80);
    EXPECT_EQ(uiData::mobile_Screen_Height, 1280);
    EXPECT_TRUE(uiData::isHaveOnLineRMS);
    EXPECT_TRUE(uiData::PlayerName.empty());
    // 1 marks an open level and 0 a closed one, so a new player starts with just the first level.
    EXPECT_EQ(uiData::mapInfo[0], 1);
    EXPECT_EQ(uiData::mapInfo[1], 0);
    EXPECT_EQ(uiData::mapStar[1], 1);
    EXPECT_EQ((std::array{uiData::maoDifLockInfo[0], uiData::maoDifLockInfo[1], uiData::maoDifLockInfo[2],
                          uiData::maoDifLockInfo[3], uiData::maoDifLockInfo[4], uiData::maoDifLockInfo[5]}),
              (std::array{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(uiData::maoDifLockInfo[74], 0);
    EXPECT_EQ(uiData::gunLockInfo[1], 1);
    EXPECT_EQ(uiData::gunLockInfo[13], -1);
    EXPECT_EQ(uiData::equipBoxInfo, (std::array{0, 1, -2}));
    EXPECT_EQ(uiData::skillLockInfo, (std::array{1, 0, 0, 2, 0, 0, 10, 0, 0}));
    EXPECT_EQ(uiData::getInstance()->getTaskMaxCount(4), 200);
    EXPECT_EQ(uiData::getInstance()->getTaskAward(15), 800);
    EXPECT_EQ(uiData::getInstance()->getTaskAwardType(5), 1);
    // The fixture's folders hold neither a record nor a catalogue. Construction must log both and
    // carry on with the start values and an empty catalogue.
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_TRUE(logged("json file is not find [data/ModesRowCol.json]"));
    EXPECT_TRUE(uiData::getInstance()->modeShapes.empty());
}

TEST_F(PlayerStateTest, ConstructionRestoresTheRecordAfterStartValuesAndCatalogue) {
    // The catalogue has to be valid here: loading it clears scoreTop, so the nines can survive
    // only if the record is read afterwards.
    writeFile(contentFile("data/ModesRowCol.json"), "[0, [0, 1, 0, 0], [1, 2, 0, 0, 0, 1]]");
    uiData::scoreTop = {9, 9, 9, 9, 9, 9};
    uiData::curCoin = 1234;
    uiData::teachIndex = 3;
    uiData::dayWinCount = 4;
    uiData::winCount = 9;
    ASSERT_TRUE(uiRms::writeRMS());
    // Drops the values set above, so whatever is found below must have come from the file.
    uiData::resetForTests();

    uiData* data = uiData::getInstance();
    EXPECT_EQ(data->modeShapes.size(), 2u);
    EXPECT_EQ(uiData::scoreTop, (std::array{9, 9, 9, 9, 9, 9}))
        << "the record is read after the catalogue clears it";
    EXPECT_EQ(uiData::curCoin, 1234) << "the record is read after the start values";
    EXPECT_EQ(uiData::teachIndex, 3);
    EXPECT_EQ(uiData::onLineSecond.load(), 30);
    EXPECT_EQ(uiData::winCount, 9);
    // It was 4 when the record was written, while winCount next to it comes back as 9.
    EXPECT_EQ(uiData::dayWinCount, 0) << "games of this launch only, whatever was played earlier";
}

TEST_F(PlayerStateTest, InitDataInfoRestoresProgressionExtras) {
    uiData* data = uiData::getInstance();
    // These calls move coins, map, gun and task away from their start values (10000 - 500 = 9500
    // coins), so the reset has something to undo in each of them.
    data->addCoins(-500);
    data->openMap(7);
    data->upGunLv(5);
    data->setTaskID(0, 3);
    uiData::onLineSecond = 4;
    // A control value outside the progression extras: it shows that initDataInfo doesn't reset
    // everything.
    uiData::highScore = 77;
    uiData::initDataInfo();
    EXPECT_EQ(uiData::curCoin, 10000);
    EXPECT_FALSE(data->checkMap(7));
    EXPECT_TRUE(data->gunIsLock(5));
    EXPECT_EQ(data->getTaskID(0), 0);
    EXPECT_EQ(uiData::onLineSecond.load(), 30);
    EXPECT_EQ(uiData::highScore, 77) << "only the progression extras are reset";
}

TEST_F(PlayerStateTest, BalancesRefuseToGoNegative) {
    struct Case {
        int32_t balance;
        int32_t amount;
        bool accepted;
        int32_t after;
    };
    // A change is accepted only if the result lies between 0 and INT32_MAX; otherwise the balance
    // stays as it was. Spending exactly all is allowed: 10000 - 10000 = 0. INT32_MAX + 1 doesn't
    // fit in 32 bits and must be refused, not wrapped, and INT32_MIN is there because it has no
    // positive counterpart in 32 bits.
    const Case cases[] = {
        {10000, -10001, false, 10000}, {10000, -10000, true, 0},         {0, 5, true, 5},
        {7, INT32_MIN, false, 7},      {INT32_MAX, 1, false, INT32_MAX},
    };
    uiData* data = uiData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " + " << c.amount);
        // Coins, zuans and skill points follow the same rule, so one table drives all three.
        uiData::curCoin = uiData::curZuan = uiData::curSkillPonts = c.balance;
        EXPECT_EQ(data->addCoins(c.amount), c.accepted);
        EXPECT_EQ(data->addZuans(c.amount), c.accepted);
        EXPECT_EQ(data->addSkillPoints(c.amount), c.accepted);
        EXPECT_EQ(data->getCoins(), c.after);
        EXPECT_EQ(data->getZuans(), c.after);
        EXPECT_EQ(data->getSkillPoints(), c.after);
    }
}

TEST_F(PlayerStateTest, ItemAndSkillLevelsStepAndCap) {
    struct Case {
        int32_t level;
        int32_t afterUp;
        int32_t shownLevel;
    };
    // For guns and knives -1 means locked and 4 is the highest level. Raising a locked item only
    // unlocks it at level 0, and the getters show a locked item as 0, so the level alone can't
    // tell locked from new; gunIsLock does.
    const Case itemCases[] = {{-1, 0, 0}, {0, 1, 0}, {2, 3, 2}, {3, 4, 3}, {4, 4, 4}};
    uiData* data = uiData::getInstance();
    for (const Case& c : itemCases) {
        SCOPED_TRACE(c.level);
        uiData::gunLockInfo[2] = uiData::knifeLockInfo[2] = c.level;
        // Lock and shown level are read before the item is raised, as they describe the row's
        // starting level.
        EXPECT_EQ(data->gunIsLock(2), c.level == -1);
        EXPECT_EQ(data->getGunLv(2), c.shownLevel);
        EXPECT_EQ(data->getKnifeLv(2), c.shownLevel);
        data->upGunLv(2);
        data->upKnifeLv(2);
        EXPECT_EQ(uiData::gunLockInfo[2], c.afterUp);
        EXPECT_EQ(uiData::knifeLockInfo[2], c.afterUp);
    }
    // Skills count differently: 0 is the locked state, and the cap is 10. Raising from 9 reaches
    // the cap, and raising from 10 leaves it there.
    const Case skillCases[] = {{0, 1, 0}, {8, 9, 8}, {9, 10, 9}, {10, 10, 10}};
    for (const Case& c : skillCases) {
        SCOPED_TRACE(c.level);
        uiData::skillLockInfo[4] = c.level;
        EXPECT_EQ(data->skillIsLock(4), c.level == 0);
        data->upSkillLv(4);
        EXPECT_EQ(data->getSkillLv(4), c.afterUp);
        EXPECT_EQ(data->isSkillMaxLv(4), c.afterUp == 10);
    }
}

TEST_F(PlayerStateTest, LevelMapOpensInOrder) {
    uiData* data = uiData::getInstance();
    EXPECT_EQ(data->getLastOpenMapID(), 0);
    // Opens the level after the last open one, here 1 after 0, and sets isInOpeningMap.
    data->openNextMap();
    EXPECT_TRUE(data->checkMap(1));
    EXPECT_TRUE(uiData::isInOpeningMap);
    EXPECT_EQ(data->getLastOpenMapID(), 1);

    // The two-number form stands for first * 5 + second, so (4, 4) is level 24, the last one. The
    // levels between 1 and 24 are still closed, so getLastOpenMapID must return the highest open
    // level and not stop at the first gap.
    data->openMap(4, 4);
    EXPECT_EQ(data->getLastOpenMapID(), 24);
    // Cleared by hand, so that a call with nothing left to open would show if it set the flag.
    uiData::isInOpeningMap = false;
    data->openNextMap();
    EXPECT_FALSE(uiData::isInOpeningMap) << "nothing after the last level";

    // Each number must be from 0 to 4 on its own. (0, 5) would work out as level 5, which exists,
    // so checking only the combined index would open it; the count below would then be 4 instead
    // of the 3 for levels 0, 1 and 24.
    data->openMap(5, 0);
    data->openMap(0, 5);
    EXPECT_FALSE(data->checkMap(5, 0));
    EXPECT_FALSE(data->checkMap(25));
    EXPECT_TRUE(data->checkMap(0, 1));
    EXPECT_EQ(std::count(uiData::mapInfo.begin(), uiData::mapInfo.end(), 1), 3);
}

TEST_F(PlayerStateTest, TasksCompleteAtTheirTarget) {
    uiData* data = uiData::getInstance();
    // Task 4 has a target of 200. 150 falls short and gives false; adding 80 makes 230, which is
    // cut to 200, gives true and sets the task's mark to 1.
    EXPECT_FALSE(data->alterTaksCount(4, 150));
    EXPECT_EQ(data->getTaskCurCount(4), 150);
    EXPECT_TRUE(data->alterTaksCount(4, 80));
    EXPECT_EQ(data->getTaskCurCount(4), 200) << "clamped to the target";
    EXPECT_EQ(uiData::taskMarkType[4], 1);

    // Two places hold the finished task 4 and a third holds task 5, which has no progress.
    // getTaskMarkType takes a place and looks up its task, and getTaskCompleteNum counts places,
    // so the one finished task counts twice.
    data->setTaskID(0, 4);
    data->setTaskID(1, 4);
    data->setTaskID(2, 5);
    EXPECT_EQ(data->getTaskMarkType(0), 1);
    EXPECT_EQ(data->getTaskCompleteNum(), 2);

    // 2 is the mark of a claimed task. Progress on it still gives true, as the count is at its
    // target, but the mark must not fall back to 1, or the task would count as unclaimed again.
    uiData::taskMarkType[4] = 2;
    EXPECT_TRUE(data->alterTaksCount(4, 1));
    EXPECT_EQ(uiData::taskMarkType[4], 2) << "a claimed task is not marked again";

    // Empties the places. Their -1 is not a valid task number, so it has to be skipped before it
    // is used as an index into the marks.
    data->initTaskInfo();
    EXPECT_EQ(data->getTaskID(3), -1);
    EXPECT_EQ(data->getTaskCompleteNum(), 0) << "empty places (-1) are not looked up";
}

}  // namespace
}  // namespace datatest
