/*
 * Splits a moment into local calendar fields and derives the week number and leaderboard key from
 * them.
 */
#include "data/uiCalendarTools.h"

#include "engine/core/Log.h"

MyDate uiCalendarTools::getcurrTime() {
    return localDateOf(std::time(nullptr));
}

MyDate uiCalendarTools::localDateOf(std::time_t moment) {
    std::tm local{};
    if (!localtime_r(&moment, &local)) return {};
    // The C library counts years from 1900 and months from 0, hence the two offsets.
    return MyDate{
        .year = local.tm_year + 1900,
        .month = local.tm_mon + 1,
        .day = local.tm_mday,
        .hour = local.tm_hour,
        .minute = local.tm_min,
        .second = local.tm_sec,
        .yearDay = local.tm_yday,
    };
}

// `yearDay` starts at 0: days 0 to 6 give week 1, day 7 gives week 2.
int uiCalendarTools::GetYWeek(const MyDate& date) {
    return date.yearDay / 7 + 1;
}

std::string uiCalendarTools::weekKey(const MyDate& date) {
    return engine::formatString("%d%02d", date.year, GetYWeek(date));
}
