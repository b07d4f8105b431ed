// Pay periods and due dates: the periods each payday schedule gives across
// month ends, leap years and the new year; where items fall inside a period
// and how they are ordered; and the texts the plan shows for all of these.
#include <gtest/gtest.h>

#include "plan/calendar.hpp"
#include "plan/due_dates.hpp"
#include "plan/periods.hpp"
#include "plan_fixture.hpp"

namespace fenrow {
namespace {

using testing::date;
using testing::describe;
using testing::localNoon;

// The table checks Gregorian leap rules: 2028 is divisible by 4 and gets 29 days, 2100 is
// divisible by 100 but not by 400 and gets 28, and 2000 is divisible by 400 and gets 29. Days
// within the month's length come back unchanged, and day 0 also comes back as 0, so only the upper
// bound is limited.
TEST(ClampDay, LimitsTheDayToTheMonthsLength) {
    struct Case {
        int day, year, month, expected;
    };
    const Case cases[] = {
        {31, 2026, 2, 28}, {31, 2028, 2, 29}, {29, 2100, 2, 28}, {29, 2000, 2, 29},
        {31, 2026, 4, 30}, {31, 2026, 12, 31}, {15, 2026, 2, 15}, {0, 2026, 2, 0},
    };
    for (const auto& c : cases) {
        // The streamed text names the failing row, because a failure inside the loop would
        // otherwise report only this one assertion for every case.
        EXPECT_EQ(clampDay(c.day, c.year, c.month), c.expected) << c.day << " in " << c.year << "-" << c.month;
    }
    // A leap day is used so that monthStart must keep the year and month of a date that exists
    // only in leap years.
    EXPECT_EQ(formatDate(monthStart(date("2028-02-29"))), "2028-02-01");
}

// One row of the parameterised schedule test. day1 is the day of the month for monthly schedules
// and the weekday for weekly ones, where 4 is Thursday, 5 Friday and 7 Sunday in these rows. For
// biweekly schedules, day1 and day2 are two days of the month that may be given in either order.
struct ScheduleCase {
    const char* what;
    const char* frequency;
    int day1, day2;
    const char* today;
    // Each end is exclusive, so a label ends the day before its end, as in 2026-01-31 2026-02-28
    // labelled Jan 31 – Feb 27. The vector's size also sets how many periods are requested.
    std::vector<std::string> expected;  // "start end label", one per period
};

class Schedules : public ::testing::TestWithParam<ScheduleCase> {};

// computePeriods takes a time point, while each case gives a date, so the date is turned into
// local noon of that day before the call.
TEST_P(Schedules, GiveConsecutivePeriodsFromTheOneContainingToday) {
    const ScheduleCase& c = GetParam();
    const Date today = date(c.today);
    // month() and day() are cast to unsigned before int, so the two casts must stay in this order.
    const auto now = localNoon(static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                               static_cast<int>(static_cast<unsigned>(today.day())));
    // Asking for exactly as many periods as there are expected rows means every returned period is
    // compared and none goes unchecked.
    const auto periods = computePeriods(c.frequency, c.day1, c.day2, now, static_cast<int>(c.expected.size()));
    EXPECT_EQ(describe(periods), c.expected);
    // Index 0 confirms that the first period returned is the one holding today, which is what the
    // test name promises.
    EXPECT_EQ(periodIndex(periods, today), 0);
}

// Worked examples. Pay day 31 clamps to 28 in February 2026, giving Jan 31 – Feb 27 and then Feb
// 28 – Mar 30. With days 25 and 31, the 31st clamps to the 25th's February neighbour 28, giving a
// three-day period Feb 25–27. With 30 and 31 in leap February, both clamp to the 29th and yield a
// single period instead of an empty one, followed by the one-day period Mar 30–30. An unrecognised
// frequency gives back-to-back seven-day periods starting today.
INSTANTIATE_TEST_SUITE_P(
    PayPeriods, Schedules,
    ::testing::Values(
        ScheduleCase{"monthly on the 31st follows each month's last day", "monthly", 31, 0, "2026-01-31",
                     {"2026-01-31 2026-02-28 Jan 31 \u2013 Feb 27", "2026-02-28 2026-03-31 Feb 28 \u2013 Mar 30",
                      "2026-03-31 2026-04-30 Mar 31 \u2013 Apr 29", "2026-04-30 2026-05-31 Apr 30 \u2013 May 30",
                      "2026-05-31 2026-06-30 May 31 \u2013 Jun 29"}},
        ScheduleCase{"monthly, today the day before the clamped pay day", "monthly", 31, 0, "2026-03-30",
                     {"2026-02-28 2026-03-31 Feb 28 \u2013 Mar 30"}},
        ScheduleCase{"monthly, pay day 30 in a leap February", "monthly", 30, 0, "2028-02-29",
                     {"2028-02-29 2028-03-30 Feb 29 \u2013 Mar 29"}},
        ScheduleCase{"monthly, pay day 29 in a common February", "monthly", 29, 0, "2027-02-28",
                     {"2027-02-28 2027-03-29 Feb 28 \u2013 Mar 28"}},
        ScheduleCase{"monthly across the new year", "monthly", 15, 0, "2027-01-05",
                     {"2026-12-15 2027-01-15 Dec 15 \u2013 Jan 14", "2027-01-15 2027-02-15 Jan 15 \u2013 Feb 14"}},
        ScheduleCase{"weekly on Friday, today Thursday, into the new year", "weekly", 5, 0, "2026-12-17",
                     {"2026-12-11 2026-12-18 Dec 11\u201317", "2026-12-18 2026-12-25 Dec 18\u201324",
                      "2026-12-25 2027-01-01 Dec 25\u201331", "2027-01-01 2027-01-08 Jan 1\u20137"}},
        ScheduleCase{"weekly, today is the pay day", "weekly", 4, 0, "2026-12-17",
                     {"2026-12-17 2026-12-24 Dec 17\u201323"}},
        ScheduleCase{"weekly on Sunday across February's end", "weekly", 7, 0, "2028-02-28",
                     {"2028-02-27 2028-03-05 Feb 27 \u2013 Mar 4"}},
        ScheduleCase{"bi-weekly 1st and 15th across the new year", "biweekly", 1, 15, "2026-12-20",
                     {"2026-12-15 2027-01-01 Dec 15\u201331", "2027-01-01 2027-01-15 Jan 1\u201314",
                      "2027-01-15 2027-02-01 Jan 15\u201331", "2027-02-01 2027-02-15 Feb 1\u201314"}},
        ScheduleCase{"bi-weekly days given high first", "biweekly", 15, 1, "2026-12-20",
                     {"2026-12-15 2027-01-01 Dec 15\u201331", "2027-01-01 2027-01-15 Jan 1\u201314",
                      "2027-01-15 2027-02-01 Jan 15\u201331", "2027-02-01 2027-02-15 Feb 1\u201314"}},
        ScheduleCase{"bi-weekly 15th and 31st through February", "biweekly", 15, 31, "2026-02-10",
                     {"2026-01-31 2026-02-15 Jan 31 \u2013 Feb 14", "2026-02-15 2026-02-28 Feb 15\u201327",
                      "2026-02-28 2026-03-15 Feb 28 \u2013 Mar 14", "2026-03-15 2026-03-31 Mar 15\u201330",
                      "2026-03-31 2026-04-15 Mar 31 \u2013 Apr 14"}},
        ScheduleCase{"bi-weekly 25th and 31st in February: no empty period", "biweekly", 25, 31, "2026-02-26",
                     {"2026-02-25 2026-02-28 Feb 25\u201327", "2026-02-28 2026-03-25 Feb 28 \u2013 Mar 24"}},
        ScheduleCase{"bi-weekly 30th and 31st both clamp to a leap February's 29th", "biweekly", 31, 30,
                     "2028-02-29",
                     {"2028-02-29 2028-03-30 Feb 29 \u2013 Mar 29", "2028-03-30 2028-03-31 Mar 30\u201330",
                      "2028-03-31 2028-04-30 Mar 31 \u2013 Apr 29"}},
        ScheduleCase{"bi-weekly, today before the low day, starts last month's high day", "biweekly", 10, 31,
                     "2026-03-05",
                     {"2026-02-28 2026-03-10 Feb 28 \u2013 Mar 9", "2026-03-10 2026-03-31 Mar 10\u201330"}},
        ScheduleCase{"an unknown frequency gives seven days from today", "every-other-day", 3, 0, "2026-05-06",
                     {"2026-05-06 2026-05-13 May 6\u201312", "2026-05-13 2026-05-20 May 13\u201319"}}),
    [](const auto& info) { return testing::testName(info.param.what); });

// The schedule fields are given by position. The fourth is the fortnightly anchor date, empty when
// unused, and the fifth is the weekend rule, either empty or "before-weekend". The two day fields
// do not affect fortnightly results here, since 9, 9 gives the same periods as 0, 0.
struct PayScheduleCase {
    const char* what;
    PaydaySettings schedule;
    const char* today;
    std::vector<std::string> expected;  // "start end label", one per period
};

class PaySchedules : public ::testing::TestWithParam<PayScheduleCase> {};

// Worked examples: an anchor of 2027-01-15 steps back by 14 days to Jan 1, Dec 18 and Dec 4, so
// Dec 17 falls in Dec 4–17. Under before-weekend, the Saturday payday Aug 1 becomes Friday Jul 31,
// so Jul 31 opens a period while Jul 30 stays in Jul 1–30. A Sunday anchor of Dec 20 that is moved
// to Friday Dec 18 puts Dec 19 in Dec 18–31. When it is not moved, Dec 19 still precedes the
// payday and falls in Dec 6–19.
TEST_P(PaySchedules, CountFortnightsFromTheAnchorAndMoveWeekendPaydaysToFriday) {
    const PayScheduleCase& c = GetParam();
    const Date today = date(c.today);
    const auto now = localNoon(static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                               static_cast<int>(static_cast<unsigned>(today.day())));
    const auto periods = computePeriods(c.schedule, now, static_cast<int>(c.expected.size()));
    EXPECT_EQ(describe(periods), c.expected);
    EXPECT_EQ(periodIndex(periods, today), 0);
}

// 2026-12-04, 12-18 and 2027-01-01 are Fridays; 2026-08-01 is a Saturday,
// 2026-11-01, 11-15 and 12-20 are Sundays.
INSTANTIATE_TEST_SUITE_P(
    PayPeriods, PaySchedules,
    ::testing::Values(
        PayScheduleCase{"fortnightly from an anchor before today, across the year end",
                        {"fortnightly", 0, 0, "2026-12-04", ""}, "2026-12-17",
                        {"2026-12-04 2026-12-18 Dec 4\u201317", "2026-12-18 2027-01-01 Dec 18\u201331",
                         "2027-01-01 2027-01-15 Jan 1\u201314"}},
        PayScheduleCase{"fortnightly from an anchor after today counts back to the same cycle",
                        {"fortnightly", 9, 9, "2027-01-15", ""}, "2026-12-17",
                        {"2026-12-04 2026-12-18 Dec 4\u201317", "2026-12-18 2027-01-01 Dec 18\u201331"}},
        PayScheduleCase{"fortnightly across a leap day", {"fortnightly", 0, 0, "2028-02-18", ""}, "2028-02-25",
                        {"2028-02-18 2028-03-03 Feb 18 \u2013 Mar 2", "2028-03-03 2028-03-17 Mar 3\u201316"}},
        PayScheduleCase{"fortnightly, today is the anchor", {"fortnightly", 0, 0, "2026-12-18", ""}, "2026-12-18",
                        {"2026-12-18 2027-01-01 Dec 18\u201331"}},
        PayScheduleCase{"fortnightly without a readable anchor falls back to seven days from today",
                        {"fortnightly", 0, 0, "soon", ""}, "2026-12-17", {"2026-12-17 2026-12-24 Dec 17\u201323"}},
        PayScheduleCase{"monthly payday on a Saturday moves into the previous month",
                        {"monthly", 1, 0, "", "before-weekend"}, "2026-07-31",
                        {"2026-07-31 2026-09-01 Jul 31 \u2013 Aug 31", "2026-09-01 2026-10-01 Sep 1\u201330"}},
        PayScheduleCase{"monthly, the day before a moved payday is still in the old period",
                        {"monthly", 1, 0, "", "before-weekend"}, "2026-07-30", {"2026-07-01 2026-07-31 Jul 1\u201330"}},
        PayScheduleCase{"twice a month with both Sunday paydays moved to Friday",
                        {"biweekly", 15, 1, "", "before-weekend"}, "2026-11-10",
                        {"2026-10-30 2026-11-13 Oct 30 \u2013 Nov 12", "2026-11-13 2026-12-01 Nov 13\u201330",
                         "2026-12-01 2026-12-15 Dec 1\u201314"}},
        PayScheduleCase{"fortnightly on Sundays, moved, starts on the Saturday's Friday",
                        {"fortnightly", 0, 0, "2026-12-20", "before-weekend"}, "2026-12-19",
                        {"2026-12-18 2027-01-01 Dec 18\u201331", "2027-01-01 2027-01-15 Jan 1\u201314"}},
        PayScheduleCase{"fortnightly on Sundays, not moved", {"fortnightly", 0, 0, "2026-12-20", ""}, "2026-12-19",
                        {"2026-12-06 2026-12-20 Dec 6\u201319"}}),
    [](const auto& info) { return testing::testName(info.param.what); });

// Starting from Jul 2, the first result is the Aug 1 payday moved to Jul 31, followed by unmoved
// Sep 1 and Oct 1. The second call starts on Dec 18, which is itself a fortnightly payday, and it
// is listed first. The last argument is the number of dates returned.
TEST(UpcomingPaydays, StartTodayWhenTodayIsAPaydayAndFollowTheMovedDates) {
    const PaydaySettings firstOfMonth{"monthly", 1, 0, "", "before-weekend"};
    std::vector<std::string> shown;
    for (Date day : upcomingPaydays(firstOfMonth, date("2026-07-02"), 3)) shown.push_back(formatDate(day));
    EXPECT_EQ(shown, (std::vector<std::string>{"2026-07-31", "2026-09-01", "2026-10-01"}));
    shown.clear();
    for (Date day : upcomingPaydays({"fortnightly", 0, 0, "2026-12-04", ""}, date("2026-12-18"), 2)) {
        shown.push_back(formatDate(day));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2026-12-18", "2027-01-01"}));
}

TEST(NextPeriodStart, BringsAStartOffTheFortnightlyCycleBackOntoIt) {
    // A plan made under another anchor is extended from its last end.
    const PaydaySettings everyOtherFriday{"fortnightly", 0, 0, "2026-12-04", ""};
    // Dec 10 lies between the anchor's cycle days Dec 4 and Dec 18, so the next start moves
    // forward to Dec 18.
    EXPECT_EQ(formatDate(nextPeriodStart(everyOtherFriday, date("2026-12-10"))), "2026-12-18");
    // A date already on the cycle gives the following cycle day, 14 days later, rather than
    // itself.
    EXPECT_EQ(formatDate(nextPeriodStart(everyOtherFriday, date("2026-12-18"))), "2027-01-01");
}

// A Friday weekly schedule asked for at Dec 17 gives Dec 11–18, Dec 18–25 and Dec 25 – Jan 1.
// Archiving the middle period does not stop it being found. Starts are inclusive and ends are
// exclusive, so Dec 10, before the first start, and Jan 1, the last end, both give -1.
TEST(PeriodIndex, FindsThePeriodHoldingTheDateHiddenOrNot) {
    auto periods = computePeriods("weekly", 5, 0, localNoon(2026, 12, 17), 3);
    periods[1].archived = true;
    EXPECT_EQ(periodIndex(periods, date("2026-12-10")), -1);
    EXPECT_EQ(periodIndex(periods, date("2026-12-11")), 0);
    EXPECT_EQ(periodIndex(periods, date("2026-12-17")), 0);
    EXPECT_EQ(periodIndex(periods, date("2026-12-18")), 1);
    EXPECT_EQ(periodIndex(periods, date("2026-12-31")), 2);
    EXPECT_EQ(periodIndex(periods, date("2027-01-01")), -1);
}

// The result is display text, a weekday, month and ordinal day. "Daily" is returned for daily
// items. The text is empty for once items, for a zero due day and for a due date that misses the
// period. Ordinals follow English rules, so 1st, 2nd, 3rd, 21st, 22nd, 23rd and 31st differ from
// 11th, 12th and 13th, which all take th. Monthly day 31 clamps to Feb 28, and day 30 in a leap
// February clamps to Feb 29.
TEST(ActualDueDate, NamesTheFirstDayTheItemFallsOnInsideThePeriod) {
    struct Case {
        const char* start;
        const char* end;
        const char* recurrence;
        int dueDay, dueMonth;
        const char* expected;
    };
    // Quarterly due month 2 matches May here but not June, and both the day and the month must be
    // non-zero. For yearly items, a period crossing the new year is searched in both years. Feb 29
    // falls back to Feb 28 in the common year 2027.
    const Case cases[] = {
        {"2026-02-28", "2026-03-31", "monthly", 31, 0, "Sat, Feb 28th"},
        {"2026-02-28", "2026-03-31", "monthly", 0, 0, ""},
        {"2026-02-28", "2026-03-31", "daily", 0, 0, "Daily"},
        {"2026-02-28", "2026-03-31", "once", 0, 0, ""},
        {"2026-12-11", "2026-12-18", "weekly", 5, 0, "Fri, Dec 11th"},
        {"2026-12-11", "2026-12-18", "biweekly", 3, 0, "Wed, Dec 16th"},
        {"2026-12-11", "2026-12-18", "weekly", 0, 0, ""},
        {"2026-02-25", "2026-02-28", "weekly", 1, 0, ""},  // no Monday in a three-day period
        {"2026-01-01", "2026-02-01", "monthly", 1, 0, "Thu, Jan 1st"},
        {"2026-01-01", "2026-02-01", "monthly", 2, 0, "Fri, Jan 2nd"},
        {"2026-01-01", "2026-02-01", "monthly", 3, 0, "Sat, Jan 3rd"},
        {"2026-01-01", "2026-02-01", "monthly", 11, 0, "Sun, Jan 11th"},
        {"2026-01-01", "2026-02-01", "monthly", 12, 0, "Mon, Jan 12th"},
        {"2026-01-01", "2026-02-01", "monthly", 13, 0, "Tue, Jan 13th"},
        {"2026-01-01", "2026-02-01", "monthly", 21, 0, "Wed, Jan 21st"},
        {"2026-01-01", "2026-02-01", "monthly", 22, 0, "Thu, Jan 22nd"},
        {"2026-01-01", "2026-02-01", "monthly", 23, 0, "Fri, Jan 23rd"},
        {"2026-01-01", "2026-02-01", "monthly", 31, 0, "Sat, Jan 31st"},
        {"2026-01-15", "2026-02-15", "monthly", 10, 0, "Tue, Feb 10th"},  // the second month of the period
        {"2028-02-15", "2028-03-01", "monthly", 30, 0, "Tue, Feb 29th"},
        {"2026-05-01", "2026-05-15", "quarterly", 10, 2, "Sun, May 10th"},
        {"2026-06-01", "2026-06-15", "quarterly", 10, 2, ""},
        {"2026-05-01", "2026-05-15", "quarterly", 10, 0, ""},
        {"2026-05-01", "2026-05-15", "quarterly", 0, 2, ""},
        {"2026-12-15", "2027-01-15", "yearly", 5, 1, "Tue, Jan 5th"},  // found in the following year
        {"2026-12-15", "2027-01-15", "yearly", 20, 12, "Sun, Dec 20th"},
        {"2027-02-15", "2027-03-01", "yearly", 29, 2, "Sun, Feb 28th"},
        {"2026-12-15", "2027-01-15", "yearly", 5, 0, ""},
    };
    for (const auto& c : cases) {
        // The empty third field is the label, which actualDueDate does not need for these cases.
        const StoredPeriod period{c.start, c.end, ""};
        EXPECT_EQ(actualDueDate(period, c.recurrence, c.dueDay, c.dueMonth), c.expected)
            << c.recurrence << " " << c.dueDay << "/" << c.dueMonth << " in " << c.start << " .. " << c.end;
    }
    // An unreadable start date yields empty text rather than a date.
    EXPECT_EQ(actualDueDate(StoredPeriod{"soon", "2026-03-01", ""}, "monthly", 5, 0), "");
}

// The key is the first due date on or after the period start. A weekly item on Friday seen from
// Thursday Dec 17 keys to Dec 18, and a biweekly item on a Friday start keys to the start itself.
// Weekday 9 matches no day and falls back to the start. Undated monthly items key two months on:
// Jan 15 gives Mar 15, and Dec 31 gives the nonexistent Feb 31, 2027, which runs 3 days past
// February's 28 to Mar 3. Quarterly items without a month, and daily and once items, key to the
// start.
TEST(EffectiveSortKey, OrdersItemsByTheirNextDueDateFromThePeriodStart) {
    struct Case {
        const char* start;
        const char* recurrence;
        int dueDay, dueMonth;
        const char* expected;
    };
    const Case cases[] = {
        {"2026-12-17", "weekly", 5, 0, "2026-12-18"},
        {"2026-12-18", "biweekly", 5, 0, "2026-12-18"},
        {"2026-12-17", "weekly", 9, 0, "2026-12-17"},
        {"2026-01-15", "monthly", 10, 0, "2026-02-10"},
        {"2026-02-28", "monthly", 31, 0, "2026-02-28"},
        {"2026-01-15", "monthly", 0, 0, "2026-03-15"},  // undated: after every dated item
        {"2026-12-31", "monthly", 0, 0, "2027-03-03"},  // two months on, spilling past February
        {"2026-05-15", "quarterly", 10, 2, "2026-08-10"},
        {"2026-05-01", "quarterly", 10, 2, "2026-05-10"},
        {"2026-05-15", "quarterly", 10, 0, "2026-05-15"},
        {"2026-12-15", "yearly", 5, 1, "2027-01-05"},
        {"2026-12-15", "yearly", 20, 12, "2026-12-20"},
        {"2026-12-15", "daily", 0, 0, "2026-12-15"},
        {"2026-12-15", "once", 0, 0, "2026-12-15"},
    };
    for (const auto& c : cases) {
        // Keys are compared as formatted text so that a mismatch prints readable dates.
        EXPECT_EQ(formatDate(effectiveSortKey(date(c.start), c.recurrence, c.dueDay, c.dueMonth)), c.expected)
            << c.recurrence << " " << c.dueDay << "/" << c.dueMonth << " from " << c.start;
    }
}

// Biweekly 1st and 15th from Jan 2 gives five periods from Jan 1 to an exclusive Mar 15, shown as
// Jan 1 – Mar 14. The year is written once when both ends share it and on each side when they
// differ.
TEST(PlanDateRange, SpansTheVisiblePeriods) {
    auto sameYear = computePeriods("biweekly", 1, 15, localNoon(2026, 1, 2), 5);
    EXPECT_EQ(planDateRange(sameYear), "Jan 1 \u2013 Mar 14, 2026");

    // A deleted first period and an archived last period are both left out of the range, which
    // shrinks it to Jan 15 – Feb 28.
    sameYear.front().deleted = true;
    sameYear.back().archived = true;
    EXPECT_EQ(planDateRange(sameYear), "Jan 15 \u2013 Feb 28, 2026");

    const auto acrossYears = computePeriods("monthly", 15, 0, localNoon(2026, 12, 20), 1);
    EXPECT_EQ(planDateRange(acrossYears), "Dec 15, 2026 \u2013 Jan 14, 2027");

    for (auto& period : sameYear) period.archived = true;
    // With every period hidden, or with none at all, the range text is empty.
    EXPECT_EQ(planDateRange(sameYear), "");
    EXPECT_EQ(planDateRange({}), "");
}

TEST(StoredPeriods, WriteFlagsOnlyWhenSetAndReadBackLeniently) {
    // In the second period the flags set true are archived and modified, and deleted stays false.
    std::vector<StoredPeriod> periods{{"2026-12-11", "2026-12-18", "Dec 11\u201317"},
                                      {"2026-12-18", "2026-12-25", "Dec 18\u201324", true, false, true}};
    // Flags that are false are left out of the JSON, so the first period has only start, end and
    // label, and the second lacks deleted.
    EXPECT_EQ(encodePeriods(periods),
              "[{\"start\":\"2026-12-11\",\"end\":\"2026-12-18\",\"label\":\"Dec 11\u201317\"},"
              "{\"start\":\"2026-12-18\",\"end\":\"2026-12-25\",\"label\":\"Dec 18\u201324\",\"archived\":true,"
              "\"modified\":true}]");
    auto decoded = decodePeriods(encodePeriods(periods));
    ASSERT_TRUE(decoded);
    // describe compares only start, end and label, so the flags are checked separately on the next
    // line.
    EXPECT_EQ(describe(*decoded), describe(periods));
    EXPECT_TRUE((*decoded)[1].archived && (*decoded)[1].modified && !(*decoded)[1].deleted);
    // Decoding fails for text that is not JSON, for a lone object instead of an array and for an
    // array whose elements are not objects.
    EXPECT_FALSE(decodePeriods("not json"));
    EXPECT_FALSE(decodePeriods("{\"start\":\"2026-12-11\"}"));
    EXPECT_FALSE(decodePeriods("[1, 2]"));
}

}  // namespace
}  // namespace fenrow
