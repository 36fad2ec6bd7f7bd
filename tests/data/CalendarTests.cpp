/*
 * Checks the conversion of fixed instants to local dates, and the week number and year-week key
 * derived from them, under three time zones. Each instant is computed in UTC independently of TZ;
 * the zone is then switched, and the local date from localDateOf is what GetYWeek and weekKey work
 * on. TZ belongs to the whole process, so each test restores it when it ends, and these tests
 * can't share a process with threads that read local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "data/uiCalendarTools.h"

namespace {

// Takes ordinary calendar numbers and shifts them to what std::tm expects: years since 1900 and
// months from 0, so January 2024 becomes 124 and 0. timegm reads the fields as UTC whatever TZ
// says, where mktime would apply the current zone.
std::time_t utc(int year, int month, int day, int hour, int minute) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return timegm(&fields);
}

// Sets TZ for one test and puts the previous zone back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the environment changes.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // The C library caches the zone, so tzset has to follow each change of TZ, here and in the
        // destructor.
        tzset();
    }
    ~ZoneScope() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty means TZ was not set at all, which is restored with unsetenv; that is a different
    // state from TZ set to an empty string.
    std::optional<std::string> previous_;
};

// POSIX zone rules, spelled out so that no time zone database is needed. Offsets count westwards,
// so CET-1 is one hour ahead of UTC. Summer time runs from the last Sunday of March to the last
// Sunday of October, where it ends at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
// Five hours behind UTC, with summer time from the second Sunday of March to the first Sunday of
// November.
constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";

TEST(CalendarTest, WeekOfYearAndKeyInTheLocalCalendar) {
    struct Case {
        const char* what;
        const char* zone;
        std::time_t moment;
        MyDate local;
        int week;
        const char* key;
    };
    // The last number of each date is the day of the year counted from 0. Weeks are blocks of
    // seven days from 1 January, whatever the weekday, so the week is day / 7 + 1: day 6 gives 1,
    // day 7 gives 2, day 363 gives 52 and day 364 gives 53. The key joins the local year and the
    // week padded to two digits. In the spring rows 01:59 is followed by 03:00, so an hour of real
    // time moves the local clock by two.
    const Case cases[] = {
        {"3 Jan 2024", "UTC0", utc(2024, 1, 3, 12, 0), {2024, 1, 3, 12, 0, 0, 2}, 1, "202401"},
        {"7 Jan is still week 1", "UTC0", utc(2023, 1, 7, 23, 59), {2023, 1, 7, 23, 59, 0, 6}, 1, "202301"},
        {"8 Jan starts week 2", "UTC0", utc(2023, 1, 8, 0, 0), {2023, 1, 8, 0, 0, 0, 7}, 2, "202302"},
        {"30 Dec of a leap year",
         "UTC0",
         utc(2024, 12, 30, 8, 0),
         {2024, 12, 30, 8, 0, 0, 364},
         53,
         "202453"},
        {"31 Dec of a leap year",
         "UTC0",
         utc(2024, 12, 31, 8, 0),
         {2024, 12, 31, 8, 0, 0, 365},
         53,
         "202453"},
        {"30 Dec of a common year",
         "UTC0",
         utc(2023, 12, 30, 8, 0),
         {2023, 12, 30, 8, 0, 0, 363},
         52,
         "202352"},
        {"31 Dec of a common year",
         "UTC0",
         utc(2023, 12, 31, 8, 0),
         {2023, 12, 31, 8, 0, 0, 364},
         53,
         "202353"},
        {"before the spring change",
         kCentralEurope,
         utc(2024, 3, 31, 0, 30),
         {2024, 3, 31, 1, 30, 0, 90},
         13,
         "202413"},
        {"after the spring change",
         kCentralEurope,
         utc(2024, 3, 31, 1, 30),
         {2024, 3, 31, 3, 30, 0, 90},
         13,
         "202413"},
        {"local new year ahead of UTC",
         kCentralEurope,
         utc(2024, 12, 31, 23, 30),
         {2025, 1, 1, 0, 30, 0, 0},
         1,
         "202501"},
        {"local old year behind UTC",
         kUsEastern,
         utc(2024, 1, 1, 3, 0),
         {2023, 12, 31, 22, 0, 0, 364},
         53,
         "202353"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneScope zone(c.zone);
        const MyDate date = uiCalendarTools::localDateOf(c.moment);
        EXPECT_EQ(date, c.local);
        EXPECT_EQ(uiCalendarTools::GetYWeek(date), c.week);
        EXPECT_EQ(uiCalendarTools::weekKey(date), c.key);
    }
}

TEST(CalendarTest, CurrentTimeIsTheLocalDateOfNow) {
    ZoneScope zone(kUsEastern);
    // The clock may tick while the test runs, so the reading is bracketed by two others and may
    // match either one.
    const std::time_t before = std::time(nullptr);
    const MyDate now = uiCalendarTools::getcurrTime();
    const std::time_t after = std::time(nullptr);
    const MyDate first = uiCalendarTools::localDateOf(before);
    const MyDate last = uiCalendarTools::localDateOf(after);
    EXPECT_TRUE(now == first || now == last);
    EXPECT_NE(first, uiCalendarTools::localDateOf(before + 3600)) << "the hour must move with the clock";
}

}  // namespace
