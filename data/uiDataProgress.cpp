// The accessors of the progression extras.
#include "data/uiData.h"

#include <algorithm>

namespace {

// A negative n spends. A result outside 0 to INT32_MAX is refused and the balance stays: 50 with n
// = -80 would give -30, so the call returns false and leaves 50.
bool addToBalance(int32_t& balance, int32_t n) {
    // Widened so that a hostile amount cannot overflow the test itself.
    const int64_t result = int64_t{balance} + n;
    if (result < 0 || result > INT32_MAX) return false;
    balance = static_cast<int32_t>(result);
    return true;
}

// Level 4 is the ceiling: 2 becomes 3, 3 becomes 4 and 4 stays 4. A stored -1 moves up to 0.
int32_t nextItemLevel(int32_t level) {
    return level < 3 ? level + 1 : 4;
}

}  // namespace

bool uiData::addCoins(int32_t n) {
    return addToBalance(curCoin, n);
}

bool uiData::addZuans(int32_t n) {
    return addToBalance(curZuan, n);
}

bool uiData::addSkillPoints(int32_t n) {
    return addToBalance(curSkillPonts, n);
}

void uiData::openMap(int32_t i) {
    mapInfo[i] = 1;
}

void uiData::openMap(int32_t row, int32_t col) {
    // Maps are stored row by row. The column needs its own check, because col == kMapSide would
    // land on the first map of the next row.
    if (row < kMapSide && col < kMapSide) openMap(row * kMapSide + col);
}

bool uiData::checkMap(int32_t row, int32_t col) const {
    return row < kMapSide && col < kMapSide && checkMap(row * kMapSide + col);
}

bool uiData::checkMap(int32_t i) const {
    return i < kMapCount && mapInfo[i] > 0;
}

int32_t uiData::getLastOpenMapID() const {
    // Searches from the top, so closed maps below the highest open one do not matter. The result 0
    // also covers the case where no map is open.
    for (int32_t i = kMapCount - 1; i >= 1; --i) {
        if (mapInfo[i] > 0) return i;
    }
    return 0;
}

void uiData::openNextMap() {
    const int32_t last = getLastOpenMapID();
    // With the last map already open nothing changes, and isInOpeningMap is not raised.
    if (last < kMapCount - 1) {
        mapInfo[last + 1] = 1;
        isInOpeningMap = true;
    }
}

void uiData::unLockMapDif(int32_t map, int32_t difficulty) {
    maoDifLockInfo[map * kDifficulties + difficulty] = 1;
}

bool uiData::checkMapDifLock(int32_t map, int32_t difficulty) const {
    // True means still locked, the reverse of checkMap, where true means open.
    return maoDifLockInfo[map * kDifficulties + difficulty] == 0;
}

void uiData::setMapRate(int32_t map, int32_t difficulty, int32_t rate) {
    mapDifRateInfo[map * kDifficulties + difficulty] = rate;
}

int32_t uiData::getMapRate(int32_t map, int32_t difficulty) const {
    return mapDifRateInfo[map * kDifficulties + difficulty];
}

void uiData::upGunLv(int32_t i) {
    gunLockInfo[i] = nextItemLevel(gunLockInfo[i]);
}

void uiData::upKnifeLv(int32_t i) {
    knifeLockInfo[i] = nextItemLevel(knifeLockInfo[i]);
}

int32_t uiData::getGunLv(int32_t i) const {
    return std::max(gunLockInfo[i], 0);
}

int32_t uiData::getKnifeLv(int32_t i) const {
    // Only the reading is floored at 0; upKnifeLv works on the raw stored value.
    return std::max(knifeLockInfo[i], 0);
}

void uiData::upSkillLv(int32_t i) {
    skillLockInfo[i] = skillLockInfo[i] < kMaxSkillLevel - 1 ? skillLockInfo[i] + 1 : kMaxSkillLevel;
}

bool uiData::alterTaksCount(int32_t id, int32_t n) {
    // With target 10 and count 8, adding 5 gives 13, which is cut back to 10, and the call returns
    // true. The mark only moves from 0 to 1, so a task already marked otherwise keeps its mark.
    curTaskCount[id] += n;
    const int32_t target = getTaskMaxCount(id);
    if (curTaskCount[id] < target) return false;
    curTaskCount[id] = target;
    if (taskMarkType[id] == 0) taskMarkType[id] = 1;
    return true;
}

int32_t uiData::getTaskCompleteNum() const {
    return static_cast<int32_t>(std::count_if(taskBox.begin(), taskBox.end(), [](int32_t id) {
        // Slots emptied by initTaskInfo hold -1, and the range test keeps them from being used as
        // an index.
        return id >= 0 && id < kTaskCount && taskMarkType[id] == 1;
    }));
}

// Empties the slots but keeps the counts, while resetTaskInfo clears the counts and keeps the
// slots.
void uiData::initTaskInfo() {
    taskBox.fill(-1);
    taskMarkType.fill(0);
}

void uiData::resetTaskInfo() {
    curTaskCount.fill(0);
    taskMarkType.fill(0);
}
