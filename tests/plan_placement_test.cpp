// Placement: which periods of a plan each schedule falls in, for every
// payday schedule; occurrence limits; and which periods are still open.
#include <gtest/gtest.h>

#include "plan/placement.hpp"
#include "plan_fixture.hpp"

namespace fenrow {
namespace {

using testing::localNoon;

struct PlacementCase {
    const char* what;
    const char* payday;
    int day1, day2;
    // The day the periods are computed from, given as year, month and day.
    int year, month, day;  // today
    int periods;
    const char* recurrence;
    int dueDay, dueMonth;
    // One period index per occurrence, so an index repeats when several occurrences fall in the
    // same period.
    std::vector<int> expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, NamesEachPeriodTheScheduleFallsIn) {
    const PlacementCase& c = GetParam();
    // For weekly pay day1 is the payday weekday; for twice-a-month pay day1 and day2 are the two
    // days of the month.
    const auto periods = computePeriods(c.payday, c.day1, c.day2, localNoon(c.year, c.month, c.day), c.periods);
    // Example: weekly periods from Fri Dec 11 are Dec 11–17 through Jan 15–21; a monthly item on
    // the 20th lands on Dec 20 in period 1 and Jan 20 in period 5. Quarterly on the 10th of month
    // 2 in monthly periods from Jan 1 gives Feb, May, Aug and Nov: 1, 4, 7, 10. A quarterly or
    // yearly item with no month, or a quarterly one with no day, lands nowhere.
    EXPECT_EQ(assignPeriods(c.recurrence, c.dueDay, c.dueMonth, periods), c.expected);
}

// Weekly plan from Fri 2026-12-11: Dec 11, Dec 18, Dec 25, Jan 1, Jan 8, Jan 15.
// Monthly plan on the 15th from 2026-01-15: Jan 15 – Feb 14, Feb 15 – Mar 14, ...
// Bi-weekly plan on the 1st and 15th from 2026-01-01: Jan 1–14, Jan 15–31, Feb 1–14, ...
INSTANTIATE_TEST_SUITE_P(
    Schedules, Placement,
    ::testing::Values(
        PlacementCase{"weekly in every weekly period", "weekly", 5, 0, 2026, 12, 17, 6, "weekly", 3, 0,
                      {0, 1, 2, 3, 4, 5}},
        PlacementCase{"weekly on each of its days in monthly periods", "monthly", 15, 0, 2026, 1, 20, 2, "weekly", 3, 0,
                      {0, 0, 0, 0, 1, 1, 1, 1}},
        PlacementCase{"daily in every period", "weekly", 5, 0, 2026, 12, 17, 3, "daily", 0, 0, {0, 1, 2}},
        PlacementCase{"biweekly in every other period", "weekly", 5, 0, 2026, 12, 17, 6, "biweekly", 0, 0,
                      {0, 2, 4}},
        PlacementCase{"monthly undated once in each two-month period", "monthly", 15, 0, 2026, 1, 20, 4, "monthly",
                      0, 0, {0, 1, 2, 3}},
        PlacementCase{"monthly on the 10th in periods touching two months", "monthly", 15, 0, 2026, 1, 20, 3,
                      "monthly", 10, 0, {0, 1, 2}},
        PlacementCase{"monthly on the 31st in the second half of each month", "biweekly", 1, 15, 2026, 1, 2, 6,
                      "monthly", 31, 0, {1, 3, 5}},
        PlacementCase{"monthly dated in weekly periods, outside dates dropped", "weekly", 5, 0, 2026, 12, 17, 6,
                      "monthly", 20, 0, {1, 5}},
        PlacementCase{"monthly undated only in the first week of each month", "weekly", 5, 0, 2026, 12, 17, 6,
                      "monthly", 0, 0, {0, 3}},
        PlacementCase{"monthly undated: a plan ending on the 1st has no January", "weekly", 5, 0, 2026, 12, 17, 3,
                      "monthly", 0, 0, {0}},
        PlacementCase{"quarterly in the months of its cycle", "monthly", 1, 0, 2026, 1, 5, 12, "quarterly", 10, 2,
                      {1, 4, 7, 10}},
        PlacementCase{"quarterly without a month", "monthly", 1, 0, 2026, 1, 5, 12, "quarterly", 10, 0, {}},
        PlacementCase{"quarterly without a day", "monthly", 1, 0, 2026, 1, 5, 12, "quarterly", 0, 2, {}},
        PlacementCase{"yearly across the new year", "monthly", 15, 0, 2026, 12, 20, 4, "yearly", 5, 1, {0}},
        PlacementCase{"yearly in weekly periods across the new year", "weekly", 5, 0, 2026, 12, 17, 6, "yearly", 5,
                      1, {3}},
        PlacementCase{"yearly February 29th in a common year", "monthly", 1, 0, 2027, 1, 5, 3, "yearly", 29, 2, {1}},
        PlacementCase{"yearly February 29th in a leap year", "weekly", 1, 0, 2028, 2, 25, 2, "yearly", 29, 2, {1}},
        PlacementCase{"yearly without a month", "monthly", 1, 0, 2027, 1, 5, 3, "yearly", 5, 0, {}},
        PlacementCase{"a hand-added item recurs nowhere", "weekly", 5, 0, 2026, 12, 17, 3, "once", 0, 0, {}}),
    [](const auto& info) { return testing::testName(info.param.what); });

TEST(SourcePeriods, StopAtTheSourcesOccurrenceLimit) {
    // Eight weekly periods from Dec 11, so a biweekly source falls in periods 0, 2, 4 and 6.
    const auto periods = computePeriods("weekly", 5, 0, localNoon(2026, 12, 17), 8);
    PlanSource payments;
    payments.recurrence = "biweekly";
    const struct {
        int maxOccurrences;
        std::vector<int> expected;
    } cases[] = {{0, {0, 2, 4, 6}}, {3, {0, 2, 4}}, {1, {0}}, {4, {0, 2, 4, 6}}, {9, {0, 2, 4, 6}}};
    for (const auto& c : cases) {
        // The same source object is reused, so each case sets its own limit before calling.
        payments.maxOccurrences = c.maxOccurrences;
        EXPECT_EQ(sourcePeriods(periods, payments), c.expected) << "limit " << c.maxOccurrences;
    }
}

TEST(OpenPeriods, AreVisiblePeriodsThatHaveNotEnded) {
    auto periods = computePeriods("weekly", 5, 0, localNoon(2026, 12, 4), 5);  // Dec 4, 11, 18, 25, Jan 1
    // The archived period and the deleted one are never open, whatever the day.
    periods[3].archived = true;
    periods[4].deleted = true;
    // A period ends the day before the next one starts: period 0 (Dec 4–10) is still open on Dec
    // 10.
    EXPECT_EQ(openPeriods(periods, localNoon(2026, 12, 10)), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(openPeriods(periods, localNoon(2026, 12, 11)), (std::set<int>{1, 2}));  // period 0 ended yesterday
    // By Jan 2 periods 0–2 have ended, period 3 is archived and period 4 is deleted, so nothing is
    // open.
    EXPECT_EQ(openPeriods(periods, localNoon(2027, 1, 2)), (std::set<int>{}));
}

}  // namespace
}  // namespace fenrow
