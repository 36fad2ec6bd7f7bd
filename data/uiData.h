#pragma once
// The player's state and the running app's state: class-wide values read and written by every
// screen, plus one lazily created instance that owns the tables loaded from the data files.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AccessibilitySettings.h"
#include "data/EquipData.h"
#include "data/RankPlayer.h"
#include "data/RowColData.h"

/// All values belong to the main thread except `onLineSecond` and `timeBackGround`, which the
/// one-second time thread updates. Indices passed to the accessors are not checked: callers pass
/// valid ones.
class uiData {
public:
    /// The singleton, constructed on first use: start values of the progression extras, then
    /// "data/gunInfo.json", the piece catalogue and the record "engine_ui_rms", in that order.
    static uiData* getInstance();

    /// Sets the progression extras back to their start values and `onLineSecond` to 30.
    static void initDataInfo();

    /// Test-only: every class-wide value back to its load-time value and the singleton dropped,
    /// so the next `getInstance()` constructs afresh as at launch.
    static void resetForTests();

    /// Reads "data/gunInfo.json" into `equipDataMap`; false (table unchanged) when it is missing
    /// or malformed.
    bool loadEquipData();

    /// Clears `scoreTop`, then reads "data/ModesRowCol.json" into `modeShapes`; false (catalogue
    /// unchanged) when the file is missing or malformed.
    bool loadJewelsData();

    /// Equipment records by name.
    std::map<std::string, EquipData> equipDataMap;
    /// The downloaded weekly ranking; entry i is rank i + 1.
    std::vector<RankPlayer> rankPlayers;
    /// Piece shapes by piece id.
    ShapeCatalogue modeShapes;

    // Progression extras: plain reads and writes of the arrays below.
    int32_t getCoins() const { return curCoin; }
    int32_t getZuans() const { return curZuan; }
    /// Adds n when the balance stays ≥ 0; otherwise changes nothing and returns false.
    bool addCoins(int32_t n);
    bool addZuans(int32_t n);
    void setCurMapID(int32_t id) { curMapID = id; }
    int32_t getCurMapID() const { return curMapID; }
    void setCurDifficut(int32_t d) { curDifficut = d; }
    int32_t getCurDifficut() const { return curDifficut; }
    void openMap(int32_t i);
    /// Row-and-column forms act only inside the 5 × 5 map; checkMap is false outside.
    void openMap(int32_t row, int32_t col);
    bool checkMap(int32_t row, int32_t col) const;
    bool checkMap(int32_t i) const;
    /// The highest open level in 1 … 24, or 0.
    int32_t getLastOpenMapID() const;
    /// Opens the level after the last open one (up to 24) and flags its reveal.
    void openNextMap();
    void setMapStar(int32_t i, int32_t stars) { mapStar[i] = stars; }
    int32_t getMapStar(int32_t i) const { return mapStar[i]; }
    void unLockMapDif(int32_t map, int32_t difficulty);
    bool checkMapDifLock(int32_t map, int32_t difficulty) const;
    void setMapRate(int32_t map, int32_t difficulty, int32_t rate);
    int32_t getMapRate(int32_t map, int32_t difficulty) const;
    bool gunIsLock(int32_t i) const { return gunLockInfo[i] == -1; }
    bool knifeIsLock(int32_t i) const { return knifeLockInfo[i] == -1; }
    void unLockGun(int32_t i) { gunLockInfo[i] = 0; }
    void unLockKnife(int32_t i) { knifeLockInfo[i] = 0; }
    /// Level + 1 while below 3, else 4 (a locked item, −1, becomes 0).
    void upGunLv(int32_t i);
    void upKnifeLv(int32_t i);
    /// The level, 0 for a locked item.
    int32_t getGunLv(int32_t i) const;
    int32_t getKnifeLv(int32_t i) const;
    void setEquipId(int32_t slot, int32_t id) { equipBoxInfo[slot] = id; }
    int32_t getEquipId(int32_t slot) const { return equipBoxInfo[slot]; }
    bool equipBoxIsLock(int32_t slot) const { return equipBoxInfo[slot] == -2; }
    void unlockEquipBox(int32_t slot) { equipBoxInfo[slot] = -1; }
    /// A negative n larger than the balance is refused (false, nothing changes).
    bool addSkillPoints(int32_t n);
    int32_t getSkillPoints() const { return curSkillPonts; }
    bool skillIsLock(int32_t i) const { return skillLockInfo[i] == 0; }
    void unLockSkill(int32_t i) { skillLockInfo[i] = 1; }
    /// Level + 1 while below 9, else 10 (the maximum).
    void upSkillLv(int32_t i);
    int32_t getSkillLv(int32_t i) const { return skillLockInfo[i]; }
    bool isSkillMaxLv(int32_t i) const { return skillLockInfo[i] == kMaxSkillLevel; }
    int32_t getTaskID(int32_t place) const { return taskBox[place]; }
    void setTaskID(int32_t place, int32_t id) { taskBox[place] = id; }
    int32_t getTaskMarkType(int32_t place) const { return taskMarkType[taskBox[place]]; }
    void setTaskMarkType(int32_t place, int32_t v) { taskMarkType[taskBox[place]] = v; }
    int32_t getTaskMaxCount(int32_t id) const { return taskData[id * kTaskColumns]; }
    int32_t getTaskAwardType(int32_t id) const { return taskData[id * kTaskColumns + 1]; }
    int32_t getTaskAward(int32_t id) const { return taskData[id * kTaskColumns + 2]; }
    int32_t getTaskCurCount(int32_t id) const { return curTaskCount[id]; }
    /// Adds n to a task's progress; on reaching its target clamps to it, marks it completed when it
    /// was running and returns true.
    bool alterTaksCount(int32_t id, int32_t n);
    /// How many of the five task places show a completed task.
    int32_t getTaskCompleteNum() const;
    /// All five places −1 and all states 0.
    void initTaskInfo();
    /// All progress and states 0.
    void resetTaskInfo();

    static constexpr int32_t kMaxSkillLevel = 10;
    static constexpr int32_t kMapSide = 5;
    static constexpr int32_t kMapCount = kMapSide * kMapSide;
    static constexpr int32_t kTaskCount = 16;
    static constexpr int32_t kDifficulties = 3;
    static constexpr int32_t kMapDifficultyCount = kMapCount * kDifficulties;
    static constexpr int32_t kTaskColumns = 3;
    static constexpr int32_t kTaskDataSize = kTaskCount * kTaskColumns;

    // State used by the game itself.
    static int32_t curScore;
    static int32_t highScore;
    static std::array<int32_t, 6> scoreTop;
    static int32_t teachIndex;
    static bool firstRate;
    static int32_t winCount;
    static int32_t dayWinCount;
    static bool isEasy;
    static int32_t fdStart;
    static int32_t fdStep;
    static int32_t fdEnd;
    static int32_t fdRevive_bonus;
    static int32_t curModeID;
    static int32_t engineStarX;
    static int32_t engineStarY;
    static int32_t engineRow;
    static int32_t engineCol;
    static int32_t engineSpaceW;
    static int32_t engineSpaceH;
    static int32_t mobile_Screen_Width;
    static int32_t mobile_Screen_Height;
    static bool mobile_NeedUpUI;
    static int32_t mobileOffY;
    static bool mobile_NeedRightUI;
    static int32_t mobileOffX;
    static bool IsEnterBackground;
    static std::atomic<int32_t> timeBackGround;
    static std::atomic<int32_t> onLineSecond;
    static int32_t playerID;
    static std::string PlayerName;
    static std::string PlayerCountry;
    static bool ishasCommitPlayerName;
    static bool isHaveOnLineRMS;
    static int32_t dayHighScore;
    static std::array<int32_t, 5> highScoreModes;
    /// Colour symbols and reduced motion: read at start from their own record, changed from
    /// the pause dialog.
    static AccessibilitySettings accessibility;

    // State of the progression extras (level map, lottery, shop, equipment, skills, tasks, gifts).
    static int32_t curCoin;
    static int32_t curZuan;
    static std::array<int32_t, kMapCount> mapInfo;
    static std::array<int32_t, kMapCount> mapStar;
    static std::array<int32_t, kMapDifficultyCount> maoDifLockInfo;
    static std::array<int32_t, kMapDifficultyCount> mapDifRateInfo;
    static bool isInOpeningMap;
    static int32_t curMapID;
    static int32_t curDifficut;
    static int32_t loginDays;
    static int32_t lastAllDays;
    static bool isFirtFreeAwardGo;
    static bool isFirtFreeAwardReset;
    static int32_t onLineReceivedCount;
    static std::array<int32_t, 14> gunLockInfo;
    static std::array<int32_t, 14> curInClipNum;
    static std::array<int32_t, 14> curBulletNum;
    static std::array<int32_t, 8> knifeLockInfo;
    static std::array<int32_t, 3> equipBoxInfo;
    static int32_t curSkillPonts;
    static std::array<int32_t, 9> skillLockInfo;
    static std::array<int32_t, kTaskCount> curTaskCount;
    static std::array<int32_t, kTaskCount> taskMarkType;
    static std::array<int32_t, 5> taskBox;
    /// Per task: target count, reward type (0 coins, 1 gems), reward amount.
    static const std::array<int32_t, kTaskDataSize> taskData;
    static std::array<int32_t, 40> weaponLockInfo;

    ~uiData() = default;
    uiData(const uiData&) = delete;
    uiData& operator=(const uiData&) = delete;

private:
    uiData();
    static void restoreLoadTimeValues();

    static std::unique_ptr<uiData> instance;
    static const bool loadTimeValuesSet;
};
