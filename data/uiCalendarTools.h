#pragma once
// The calendar half of the UI helpers: local time and the week number the weekly leaderboard is
// keyed on. The screens' `uiTools` derives from this, so `uiTools::getcurrTime()` works there.

#include <ctime>
#include <string>

#include "data/MyDate.h"

/// Static calendar helpers on the C library's local calendar.
class uiCalendarTools {
public:
    /// The current wall-clock time in the device's local time zone.
    static MyDate getcurrTime();
    /// The given moment in the local time zone (all zero if the C library cannot convert it).
    static MyDate localDateOf(std::time_t moment);
    /// Week of the year counted from 1 January in blocks of seven days: yearDay / 7 + 1, so
    /// 1 … 53. This is not the ISO week.
    static int GetYWeek(const MyDate& date);
    /// The weekly leaderboard key "%d%02d" of year and week, e.g. "202401".
    static std::string weekKey(const MyDate& date);
};
