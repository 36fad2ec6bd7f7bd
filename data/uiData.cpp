/*
 * Defines the class-wide player and app state, gives it its start values and builds the singleton
 * that owns the loaded tables. The values are set in two layers: `restoreLoadTimeValues` covers
 * the whole state during static initialisation and calls `initDataInfo` for the progression
 * extras. The constructor runs `initDataInfo` again, so the first `getInstance` resets those
 * extras once more before the data files and the saved record are read.
 */
#include "data/uiData.h"

#include "data/uiRms.h"

// These definitions must stay above `loadTimeValuesSet`: within one source file dynamic
// initialisation follows definition order, and its initialiser writes to them, strings included.
int32_t uiData::curScore;
int32_t uiData::highScore;
std::array<int32_t, 6> uiData::scoreTop;
int32_t uiData::teachIndex;
bool uiData::firstRate;
int32_t uiData::winCount;
int32_t uiData::dayWinCount;
bool uiData::isEasy;
int32_t uiData::fdStart;
int32_t uiData::fdStep;
int32_t uiData::fdEnd;
int32_t uiData::fdRevive_bonus;
int32_t uiData::curModeID;
int32_t uiData::engineStarX;
int32_t uiData::engineStarY;
int32_t uiData::engineRow;
int32_t uiData::engineCol;
int32_t uiData::engineSpaceW;
int32_t uiData::engineSpaceH;
int32_t uiData::mobile_Screen_Width;
int32_t uiData::mobile_Screen_Height;
bool uiData::mobile_NeedUpUI;
int32_t uiData::mobileOffY;
bool uiData::mobile_NeedRightUI;
int32_t uiData::mobileOffX;
bool uiData::IsEnterBackground;
std::atomic<int32_t> uiData::timeBackGround;
std::atomic<int32_t> uiData::onLineSecond;
int32_t uiData::playerID;
std::string uiData::PlayerName;
std::string uiData::PlayerCountry;
AccessibilitySettings uiData::accessibility;
bool uiData::ishasCommitPlayerName;
bool uiData::isHaveOnLineRMS;
int32_t uiData::dayHighScore;
std::array<int32_t, 5> uiData::highScoreModes;

int32_t uiData::curCoin;
int32_t uiData::curZuan;
std::array<int32_t, uiData::kMapCount> uiData::mapInfo;
std::array<int32_t, uiData::kMapCount> uiData::mapStar;
std::array<int32_t, uiData::kMapDifficultyCount> uiData::maoDifLockInfo;
std::array<int32_t, uiData::kMapDifficultyCount> uiData::mapDifRateInfo;
bool uiData::isInOpeningMap;
int32_t uiData::curMapID;
int32_t uiData::curDifficut;
int32_t uiData::loginDays;
int32_t uiData::lastAllDays;
bool uiData::isFirtFreeAwardGo;
bool uiData::isFirtFreeAwardReset;
int32_t uiData::onLineReceivedCount;
std::array<int32_t, 14> uiData::gunLockInfo;
std::array<int32_t, 14> uiData::curInClipNum;
std::array<int32_t, 14> uiData::curBulletNum;
std::array<int32_t, 8> uiData::knifeLockInfo;
std::array<int32_t, 3> uiData::equipBoxInfo;
int32_t uiData::curSkillPonts;
std::array<int32_t, 9> uiData::skillLockInfo;
std::array<int32_t, uiData::kTaskCount> uiData::curTaskCount;
std::array<int32_t, uiData::kTaskCount> uiData::taskMarkType;
std::array<int32_t, 5> uiData::taskBox;
std::array<int32_t, 40> uiData::weaponLockInfo;

// Per task: target count, reward type (0 coins, 1 gems), reward amount.
const std::array<int32_t, uiData::kTaskDataSize> uiData::taskData = {
    3,   0, 300,  // task 0
    3,   0, 500,  // task 1
    3,   0, 500,  // task 2
    3,   0, 500,  // task 3
    200, 0, 800,  // task 4
    2,   1, 3,    // task 5
    3,   0, 500,  // task 6
    2,   1, 3,    // task 7
    1,   1, 5,    // task 8
    100, 1, 5,    // task 9
    100, 0, 500,  // task 10
    50,  0, 800,  // task 11
    3,   1, 3,    // task 12
    10,  0, 800,  // task 13
    2,   1, 5,    // task 14
    2,   0, 800,  // task 15
};

// Empty until the first `getInstance`; the class-wide values are usable without it.
std::unique_ptr<uiData> uiData::instance;

// The load-time values are assigned in one place (below) so a test reset cannot drift from them.
// Nothing reads the player state during static initialisation, so the order of files is free.
const bool uiData::loadTimeValuesSet = (restoreLoadTimeValues(), true);

void uiData::restoreLoadTimeValues() {
    curScore = 20;
    highScore = 0;
    scoreTop.fill(0);
    teachIndex = 0;
    firstRate = false;
    winCount = 0;
    dayWinCount = 0;
    isEasy = false;
    fdStart = 600;
    fdStep = 600;
    fdEnd = 3000;
    fdRevive_bonus = 500;
    curModeID = 1;
    engineStarX = 80;
    engineStarY = 1032;
    engineRow = 8;
    engineCol = 8;
    engineSpaceW = 80;
    engineSpaceH = 80;
    mobile_Screen_Width = 720;
    mobile_Screen_Height = 1280;
    mobile_NeedUpUI = false;
    mobileOffY = 0;
    mobile_NeedRightUI = false;
    mobileOffX = 0;
    IsEnterBackground = false;
    timeBackGround = 0;
    playerID = 0;
    PlayerName.clear();
    PlayerCountry.clear();
    ishasCommitPlayerName = false;
    isHaveOnLineRMS = true;
    dayHighScore = 0;
    highScoreModes.fill(0);
    accessibility = {};
    isInOpeningMap = false;
    curMapID = 0;
    curDifficut = 0;
    loginDays = 0;
    lastAllDays = 0;
    isFirtFreeAwardGo = false;
    isFirtFreeAwardReset = false;
    onLineReceivedCount = 0;
    weaponLockInfo.fill(0);
    // Has to come before the next assignment, because it sets `onLineSecond` to 30 and the
    // load-time value is 300.
    initDataInfo();
    onLineSecond = 300;
}

// Also runs from the constructor, so extras changed before the first `getInstance` are lost, and
// `onLineSecond` drops from 300 to 30 at that point.
void uiData::initDataInfo() {
    curCoin = 10000;
    curZuan = 10000;
    mapInfo.fill(0);
    mapInfo[0] = 1;
    mapStar.fill(0);
    mapStar[0] = 3;
    mapStar[1] = 1;
    // Per level the first two difficulties are open and the third closed, except on level 0.
    for (size_t k = 0; k < maoDifLockInfo.size(); ++k) {
        // The index is level × 3 + difficulty. For example, k = 2 (level 0) is 1 through the
        // second test, k = 4 (level 1, difficulty 1) is 1 through the first, and k = 5 (level 1,
        // difficulty 2) is 0.
        maoDifLockInfo[k] = k % kDifficulties < 2 || k < kDifficulties ? 1 : 0;
    }
    mapDifRateInfo.fill(0);
    mapDifRateInfo[0] = 1;
    mapDifRateInfo[1] = 5;
    curSkillPonts = 198;
    // 0 means locked and 10 is `kMaxSkillLevel`, so skill 0 starts at level 1, skill 3 at level 2
    // and skill 6 at the maximum.
    skillLockInfo = {1, 0, 0, 2, 0, 0, 10, 0, 0};
    curTaskCount.fill(0);
    taskMarkType.fill(0);
    // Each place then refers to task 0; `initTaskInfo` is what marks places with −1.
    taskBox.fill(0);
    curInClipNum.fill(0);
    curBulletNum.fill(0);
    // −1 is the locked mark that `gunIsLock` tests; 0 and above are levels, so only the first two
    // guns start unlocked. The knives below follow the same scheme.
    gunLockInfo.fill(-1);
    gunLockInfo[0] = 0;
    gunLockInfo[1] = 1;
    knifeLockInfo.fill(-1);
    knifeLockInfo[0] = 0;
    knifeLockInfo[1] = 1;
    // Slots 0 and 1 hold ids 0 and 1; −2 marks slot 2 as locked until `unlockEquipBox` turns it
    // into −1.
    equipBoxInfo = {0, 1, -2};
    onLineSecond = 30;
}

// Destroys the instance with its tables, so pointers obtained earlier from `getInstance` dangle
// afterwards.
void uiData::resetForTests() {
    instance.reset();
    restoreLoadTimeValues();
}

// The check and the creation take no lock, so the first call must not race with another thread's.
// The loaders' results are ignored: a missing or malformed file leaves its table empty and the
// instance is still returned.
uiData* uiData::getInstance() {
    if (!instance) {
        // Published before loading so that code reached from the loaders sees the same instance.
        instance.reset(new uiData());
        instance->loadEquipData();
        instance->loadJewelsData();
        // Comes last because `loadJewelsData` clears `scoreTop` and the constructor resets the
        // extras; values restored earlier would be overwritten.
        uiRms::readRMS();
    }
    return instance.get();
}

uiData::uiData() {
    initDataInfo();
}
