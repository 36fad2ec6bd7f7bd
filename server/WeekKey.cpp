/*
 * Turns moments into weeks of the year, weeks into six-digit keys and back, and steps between
 * neighbouring weeks. All of it rests on one rule: a year has 53 weeks, the last only one or two
 * days long. Stepping and range checks therefore need no calendar.
 */
#include "server/WeekKey.h"

#include <cstdio>

namespace lbserver {
namespace {

constexpr int kLastWeek = 53;

}  // namespace

Week weekOfYearDay(int year, int yearDay) {
    // Day 0 gives week 1; days 364 and 365 both give 52 + 1 = 53.
    return Week{year, yearDay / 7 + 1};
}

Week weekAt(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return weekOfYearDay(local.tm_year + 1900, local.tm_yday);
}

std::string weekKeyText(Week week) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%02d", week.year, week.week);
    return text;
}

std::optional<Week> parseWeekKey(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    int digits[6];
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits[i] = text[i] - '0';
    }
    const Week week{digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                    digits[4] * 10 + digits[5]};
    if (week.year < 1970 || week.week < 1 || week.week > kLastWeek) return std::nullopt;
    return week;
}

Week previousWeek(Week week) {
    if (week.week > 1) return Week{week.year, week.week - 1};
    return Week{week.year - 1, kLastWeek};
}

Week nextWeek(Week week) {
    if (week.week < kLastWeek) return Week{week.year, week.week + 1};
    return Week{week.year + 1, 1};
}

std::time_t weekStart(Week week) {
    std::tm local{};
    local.tm_year = week.year - 1900;
    // The day may run far past January, and mktime carries it over: week 53 is January 365, which
    // is 31 December, or 30 December in a leap year.
    local.tm_mday = 1 + (week.week - 1) * 7;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool isCurrentOrNeighbouringWeek(Week key, std::time_t now) {
    const Week current = weekAt(now);
    return key == current || key == previousWeek(current) || key == nextWeek(current);
}

}  // namespace lbserver
