#pragma once
// Weekly board keys: "%d%02d" of the year and the week of the year, where a week is the zero-based
// day of the year divided by 7, plus 1 (1 ... 53). Weeks restart on 1 January.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lbserver {

/// A parsed week key.
struct Week {
    int year = 0;
    int week = 0;  // 1 ... 53
    friend bool operator==(const Week&, const Week&) = default;
};

/// The week that a zero-based day of the year falls in.
Week weekOfYearDay(int year, int yearDay);

/// The week of a moment in the server's local calendar.
Week weekAt(std::time_t moment);

/// "%d%02d" of a week, for example 202653.
std::string weekKeyText(Week week);

/// Parses exactly six digits, a year of 1970 ... 9999 and a week of 01 ... 53; empty otherwise.
std::optional<Week> parseWeekKey(std::string_view text);

/// The week before and the week after, across year ends (week 53 is followed by week 1).
Week previousWeek(Week week);
Week nextWeek(Week week);

/// Local midnight at the start of the week: 1 January plus seven days for each week before it.
std::time_t weekStart(Week week);

/// True when the key names the week of `now` or the week just before or after it.
bool isCurrentOrNeighbouringWeek(Week key, std::time_t now);

}  // namespace lbserver
