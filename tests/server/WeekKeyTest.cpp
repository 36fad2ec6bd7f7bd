// Week keys and their neighbours, including year ends in leap and common years.

#include <gtest/gtest.h>

#include "server/WeekKey.h"

namespace lbserver {
namespace {

TEST(WeekKey, DayOfYearGivesTheWeekKey) {
    struct Case {
        int year;
        int yearDay;
        const char* key;
    };
    // Days count from 0 and the keys follow yearDay / 7 + 1: day 6 gives week 1, day 7 week 2, day
    // 363 week 52. Day 364 opens week 53, which day 365, found only in leap years, shares.
    for (const Case& c : {Case{2024, 2, "202401"}, Case{2024, 6, "202401"}, Case{2024, 7, "202402"},
                          Case{2024, 364, "202453"}, Case{2024, 365, "202453"}, Case{2023, 364, "202353"},
                          Case{2023, 363, "202352"}}) {
        EXPECT_EQ(weekKeyText(weekOfYearDay(c.year, c.yearDay)), c.key) << c.year << " day " << c.yearDay;
    }
}

TEST(WeekKey, NeighboursCrossYearEnds) {
    struct Case {
        Week week;
        Week before;
        Week after;
    };
    // Every year has a week 53, if only a day or two long, so stepping over a year end always goes
    // between 53 and 1.
    for (const Case& c : {Case{{2026, 1}, {2025, 53}, {2026, 2}}, Case{{2026, 53}, {2026, 52}, {2027, 1}},
                          Case{{2024, 30}, {2024, 29}, {2024, 31}}}) {
        EXPECT_EQ(previousWeek(c.week), c.before) << weekKeyText(c.week);
        EXPECT_EQ(nextWeek(c.week), c.after) << weekKeyText(c.week);
    }
}

TEST(WeekKey, ParsesOnlyWellFormedKeys) {
    EXPECT_EQ(parseWeekKey("202653"), (Week{2026, 53}));
    EXPECT_EQ(parseWeekKey("202401"), (Week{2024, 1}));
    // Wrong lengths, weeks 0 and 54, non-digits at full length, and a year too early.
    for (const char* bad :
         {"", "20261", "2026011", "202600", "202654", "2026-1", " 20261", "196901", "2026a1"}) {
        EXPECT_FALSE(parseWeekKey(bad)) << bad;
    }
}

}  // namespace
}  // namespace lbserver
