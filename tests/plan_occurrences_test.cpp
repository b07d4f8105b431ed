// Occurrences: every day a recurring item really falls on inside periods of
// any length, the items a plan gets from them (each with its own due day),
// the late mark an item carries once moved past that day, and files written
// before occurrences existed, which must read and regenerate as they did.
#include <gtest/gtest.h>

#include <map>

#include "app/household_schema.hpp"
#include "plan/editing.hpp"
#include "plan/generate.hpp"
#include "plan/placement.hpp"
#include "plan/plan_store.hpp"
#include "plan_fixture.hpp"
#include "records/expenses.hpp"
#include "records/income.hpp"
#include "records_fixture.hpp"
#include "store/schema.hpp"
#include "store/settings.hpp"

namespace fenrow {
namespace {

using testing::date;
using testing::localNoon;

// "1:2026-12-18" for a dated occurrence in period 1, "0:-" for an undated one.
std::vector<std::string> describe(const std::vector<Occurrence>& occurrences) {
    std::vector<std::string> lines;
    for (const Occurrence& o : occurrences) {
        // An Occurrence without a date prints "-" in place of the day, so undated and dated
        // occurrences stay apart in the expected lists; the number before the colon is the
        // zero-based period index.
        lines.push_back(std::to_string(o.period) + ":" + (o.date ? formatDate(*o.date) : std::string("-")));
    }
    return lines;
}

// One row of the occurrence table: the payday schedule and the day the periods are computed from,
// how many periods to build, the item's recurrence with its due day and optional anchor date, and
// the occurrences expected in "period:date" form.
struct OccurrenceCase {
    const char* what;
    // The fortnightly cases give 2026-12-04 as the fourth field, the first payday the fourteen-day
    // periods count from; the other schedules leave it empty.
    PaydaySettings payday;
    const char* today;
    int periods;
    const char* recurrence;
    // For weekly and biweekly items this is a weekday, 5 for Friday and 1 for Monday, with 0
    // meaning no weekday; for monthly items it is the day of the month.
    int dueDay;
    // An empty anchor is the no-anchor case; a biweekly anchor fixes which fourteen-day cycle the
    // item follows, even when it lies far outside the plan.
    const char* anchor;
    std::vector<std::string> expected;
};

// Each case instantiated under Schedules runs as its own test, named from its "what" text through
// testName.
class Occurrences : public ::testing::TestWithParam<OccurrenceCase> {};

// Worked example from the first case: fortnightly periods from Dec 4 with today Dec 17 are Dec
// 4–17 and Dec 18–31, so Fridays 4 and 11 fall in period 0 and 18 and 25 in period 1. In the
// weekday-less weekly case, period 1 starts Feb 15 but its first day is Feb 19, seven days after
// Feb 12; the count runs from the plan's start, not each period's.
TEST_P(Occurrences, FallOnEveryRealDayInsideThePeriods) {
    const OccurrenceCase& c = GetParam();
    const Date today = date(c.today);
    // computePeriods takes a clock time, so today's Date is turned back into local noon; the
    // unsigned casts are needed because chrono month and day convert only to unsigned.
    const auto periods = computePeriods(
        c.payday,
        localNoon(static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                  static_cast<int>(static_cast<unsigned>(today.day()))),
        c.periods);
    // The third schedule field stays zero in every case here.
    const ItemSchedule schedule{c.recurrence, c.dueDay, 0, parseDate(c.anchor)};
    // Example of the far anchor: 2027-06-04 is 182 days, thirteen fourteen-day cycles, after
    // 2026-12-04, so December gets the 4th and the 18th. Without an anchor, biweekly lands on the
    // first matching weekday of every other period: Dec 4 in period 0 and Feb 5 in period 2.
    EXPECT_EQ(describe(assignOccurrences(schedule, periods)), c.expected);
}

// Fridays: 2026-12-04, 12-11, 2027-01-01, 2026-01-16. Mondays: 2026-12-21, 2027-01-04.
INSTANTIATE_TEST_SUITE_P(
    Schedules, Occurrences,
    ::testing::Values(
        OccurrenceCase{"weekly Friday twice in each fourteen-day period",
                       {"fortnightly", 0, 0, "2026-12-04", ""}, "2026-12-17", 2, "weekly", 5, "",
                       {"0:2026-12-04", "0:2026-12-11", "1:2026-12-18", "1:2026-12-25"}},
        OccurrenceCase{"weekly Monday in twice-a-month periods", {"biweekly", 1, 15, "", ""}, "2026-12-20", 2,
                       "weekly", 1, "", {"0:2026-12-21", "0:2026-12-28", "1:2027-01-04", "1:2027-01-11"}},
        OccurrenceCase{"weekly Friday four or five times in monthly periods", {"monthly", 15, 0, "", ""},
                       "2026-01-20", 2, "weekly", 5, "",
                       {"0:2026-01-16", "0:2026-01-23", "0:2026-01-30", "0:2026-02-06", "0:2026-02-13",
                        "1:2026-02-20", "1:2026-02-27", "1:2026-03-06", "1:2026-03-13"}},
        OccurrenceCase{"weekly without a weekday every seventh day from the plan's start", {"monthly", 15, 0, "", ""},
                       "2026-01-20", 2, "weekly", 0, "",
                       {"0:2026-01-15", "0:2026-01-22", "0:2026-01-29", "0:2026-02-05", "0:2026-02-12", "1:2026-02-19",
                        "1:2026-02-26", "1:2026-03-05", "1:2026-03-12"}},
        OccurrenceCase{"biweekly from its anchor, twice in a month", {"monthly", 1, 0, "", ""}, "2026-12-05", 2,
                       "biweekly", 5, "2026-12-11", {"0:2026-12-11", "0:2026-12-25", "1:2027-01-08", "1:2027-01-22"}},
        OccurrenceCase{"biweekly from an anchor months away keeps its cycle", {"monthly", 1, 0, "", ""}, "2026-12-05",
                       1, "biweekly", 5, "2027-06-04", {"0:2026-12-04", "0:2026-12-18"}},
        OccurrenceCase{"biweekly without an anchor in every other period", {"monthly", 1, 0, "", ""}, "2026-12-05", 3,
                       "biweekly", 5, "", {"0:2026-12-04", "2:2027-02-05"}},
        OccurrenceCase{"biweekly anchored in weekly periods", {"weekly", 5, 0, "", ""}, "2026-12-17", 4, "biweekly",
                       5, "2026-12-25", {"0:2026-12-11", "2:2026-12-25"}},
        OccurrenceCase{"daily once per period, on its first day", {"fortnightly", 0, 0, "2026-12-04", ""}, "2026-12-17", 2,
                       "daily", 0, "", {"0:2026-12-04", "1:2026-12-18"}},
        OccurrenceCase{"monthly keeps its day", {"fortnightly", 0, 0, "2026-12-04", ""}, "2026-12-17", 4, "monthly",
                       20, "", {"1:2026-12-20", "3:2027-01-20"}}),
    [](const auto& info) { return testing::testName(info.param.what); });

// A household paid every other Friday from 2026-12-04, today Thursday
// 2026-12-17: periods Dec 4–17, Dec 18–31, Jan 1–14.
class PlanOccurrences : public testing::RecordsTest {
protected:
    // Every test in this fixture starts from a fortnightly pay schedule anchored on Friday
    // 2026-12-04; the base SetUp must run first so the database exists.
    void SetUp() override {
        RecordsTest::SetUp();
        withDb([](Connection& db) {
            ASSERT_TRUE(writePaySchedule(db, PaydaySettings{"fortnightly", 0, 0, "2026-12-04", ""}));
        });
    }
    // Returns the new expense's id; the final argument is zero for every expense these tests add.
    std::string expense(const std::string& name, double amount, const std::string& recurrence, int dueDay) {
        return withDb([&](Connection& db) { return insertExpense(db, name, amount, recurrence, dueDay, 0).value(); });
    }
    // Always generates as of the fixture's fixed today, so the periods do not depend on the real
    // clock.
    PlanData generate(int count) {
        return withDb([&](Connection& db) { return generatePlan(db, count, today); });
    }
    // Noon on Thursday Dec 17, the last day of the first fortnight, so a plan starts with the
    // period Dec 4–17.
    Clock::time_point today = localNoon(2026, 12, 17);
};

std::vector<std::string> rows(const std::vector<PlanItem>& items) {
    std::vector<std::string> lines;
    for (const PlanItem& item : items) {
        // "{:g}" drops a trailing ".0", so an amount of 50 prints as "50"; dueDate is already a
        // display string such as "Fri, Dec 4th" or "Daily".
        lines.push_back(item.name + " " + fmt::format("{:g}", item.amount) + " " + item.dueDate);
    }
    return lines;
}

// Each occurrence becomes its own plan row with its own due date, while daily income becomes one
// row per period whose amount is the daily amount times the period's days.
TEST_F(PlanOccurrences, EachOccurrenceIsItsOwnRowAndDailyPayCountsTheDays) {
    expense("Groceries", 50, "weekly", 5);
    expense("Rent", 900, "monthly", 1);
    const std::string daycare = expense("Daycare", 120, "biweekly", 1);
    // With the anchor Monday Dec 21, the biweekly cycle also lands on Dec 7 and Jan 4, fourteen
    // days on either side.
    withDb([&](Connection& db) { ASSERT_TRUE(setExpenseAnchorDate(db, daycare, "2026-12-21")); });
    withDb([](Connection& db) {
        ASSERT_TRUE(insertIncome(db, "Tips", 20, "daily", 0, 0));
        ASSERT_TRUE(insertIncome(db, "Salary", 1800, "biweekly", 5, 0));
    });

    const PlanData plan = generate(2);
    // Guards the indexing below: a plan of two periods must hold exactly two weeks.
    ASSERT_EQ(plan.weeks.size(), 2u);
    // Daycare's date names its cycle: fourteen days before it counts as well.
    EXPECT_EQ(rows(plan.weeks[0].expenses),
              (std::vector<std::string>{"Groceries 50 Fri, Dec 4th", "Daycare 120 Mon, Dec 7th",
                                        "Groceries 50 Fri, Dec 11th"}));
    // Within a period, rows appear in due-day order: Fri 18, Mon 21, Fri 25.
    EXPECT_EQ(rows(plan.weeks[1].expenses),
              (std::vector<std::string>{"Groceries 50 Fri, Dec 18th", "Daycare 120 Mon, Dec 21st",
                                        "Groceries 50 Fri, Dec 25th"}));
    // Without an anchor, bi-weekly pay keeps landing in every other period.
    EXPECT_EQ(rows(plan.weeks[0].income),
              (std::vector<std::string>{"Tips (14 days) 280 Daily", "Salary (Friday) 1800 Fri, Dec 4th"}));
    // Tips earns 20 a day over the fourteen-day period, 20 × 14 = 280; Salary has no anchor, so it
    // lands only in period 0, on Dec 4.
    EXPECT_EQ(rows(plan.weeks[1].income), (std::vector<std::string>{"Tips (14 days) 280 Daily"}));

    // The rent due on Jan 1st lies beyond this two-period plan; a third period
    // holds it, after the groceries of the same day (the weekly list comes first).
    EXPECT_EQ(rows(generate(3).weeks[2].expenses),
              (std::vector<std::string>{"Groceries 50 Fri, Jan 1st", "Rent 900 Fri, Jan 1st",
                                        "Daycare 120 Mon, Jan 4th", "Groceries 50 Fri, Jan 8th"}));
}

// Anchor dates must parse as real YYYY-MM-DD days; an empty string clears the anchor, and each
// successful call returns the updated list of records.
TEST_F(PlanOccurrences, ARecordsNextDateIsARealDayOrNothing) {
    const std::string daycare = expense("Daycare", 120, "biweekly", 1);
    // February 30 is rejected although it has the right shape, so the check is on the calendar,
    // not only the format.
    EXPECT_EQ(app.SetExpenseAnchorDate(daycare, "2026-02-30").error(), "the date must be a real day written as YYYY-MM-DD");
    EXPECT_EQ(app.SetExpenseAnchorDate(daycare, "2026-12-21")->front().anchorDate, "2026-12-21");
    EXPECT_EQ(app.SetExpenseAnchorDate(daycare, "")->front().anchorDate, "");
    withDb([](Connection& db) { ASSERT_TRUE(insertIncome(db, "Pay", 900, "biweekly", 5, 0)); });
    // The id is read back through GetIncome because the insert result is only checked for success.
    const std::string pay = app.GetIncome()->front().id;
    // Free text such as "next friday" is refused for income just as a bad date is for expenses.
    EXPECT_FALSE(app.SetIncomeAnchorDate(pay, "next friday"));
    EXPECT_EQ(app.SetIncomeAnchorDate(pay, "2026-12-18")->front().anchorDate, "2026-12-18");
}

TEST_F(PlanOccurrences, AnExpenseMovedPastItsDueDayIsLateUntilMovedBack) {
    expense("Groceries", 50, "weekly", 5);
    const PlanData plan = generate(2);
    // Period 0 holds the Fridays Dec 4 and Dec 11, so index 1 is the second Groceries row.
    const PlanItem second = plan.weeks[0].expenses[1];  // due Fri, Dec 11th
    const auto moved = withDb([&](Connection& db) { return movePlanItem(db, second.id, 1); });
    // A moved item is appended at the end of the target period's list, after the Dec 18 and Dec 25
    // rows, and keeps its original due date.
    const PlanItem& late = moved.weeks[1].expenses.back();
    EXPECT_EQ(late.id, second.id);
    EXPECT_TRUE(late.late);
    EXPECT_EQ(late.dueDate, "Fri, Dec 11th");
    // Moving an item earlier is paying ahead, not late.
    const PlanItem ahead = moved.weeks[1].expenses.front();
    const auto early = withDb([&](Connection& db) { return movePlanItem(db, ahead.id, 0); });
    EXPECT_FALSE(early.weeks[0].expenses.back().late);

    // Moving the Dec 11 item back into the period holding its due day clears its late mark.
    const auto back = withDb([&](Connection& db) { return movePlanItem(db, second.id, 0); });
    for (const PlanItem& item : back.weeks[0].expenses) {
        EXPECT_FALSE(item.late) << item.dueDate;
        if (item.id == second.id) {
            EXPECT_EQ(item.dueDate, "Fri, Dec 11th");
        }
    }
}

// Period 0 (Dec 4–17) holds the 10th, so Power is placed there; with its stored due date removed,
// the move must work out Dec 10 from that period alone.
TEST_F(PlanOccurrences, AnItemStoredWithoutItsDayTakesItFromThePeriodItLeaves) {
    expense("Power", 80, "monthly", 10);
    const PlanData plan = generate(2);
    const PlanItem power = plan.weeks[0].expenses.at(0);
    exec("UPDATE plan_items SET due_date = NULL");  // as an older program stored it
    const auto moved = withDb([&](Connection& db) { return movePlanItem(db, power.id, 1); });
    // Period 1 starts Dec 18, past Thursday Dec 10, so the row arrives late.
    EXPECT_TRUE(moved.weeks[1].expenses.at(0).late);
    EXPECT_EQ(moved.weeks[1].expenses.at(0).dueDate, "Thu, Dec 10th");
}

// A file at the last schema before occurrences, holding a weekly plan exactly
// as that program wrote it: no due days stored, one row per item and period.
class OlderFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh in-memory database per test, so nothing carries over between tests.
        auto connection = Connection::open(":memory:");
        ASSERT_TRUE(connection);
        db = std::make_unique<Connection>(std::move(*connection));
        // The schema is built only up to version 18, so the rows below are written in that
        // version's table shapes.
        ASSERT_TRUE(migrateUpTo(*db, 18));
        // Expenses are cleared first so only the four listed records exist. Pay is weekly on
        // Friday with no anchor. The stored plan has four weekly periods from Dec 11, and each
        // item carries only its period, due day, due month and sort order, with no due date.
        ASSERT_TRUE(db->exec(
            "DELETE FROM expenses;"
            "INSERT INTO settings VALUES ('payday_frequency', 'weekly'), ('payday_day1', '5'), ('payday_day2', '0');"
            "INSERT INTO expenses (id, name, amount, recurrence, due_day, due_month, active) VALUES"
            " ('e1', 'Groceries', 50, 'weekly', 3, 0, 1), ('e2', 'Gym', 30, 'biweekly', 2, 0, 1),"
            " ('e3', 'Rent', 900, 'monthly', 1, 0, 1), ('e4', 'Water', 40, 'quarterly', 20, 12, 1);"
            "INSERT INTO income (id, name, amount, recurrence, due_day, due_month, active) VALUES"
            " ('i1', 'Salary', 700, 'weekly', 5, 0, 1);"
            "INSERT INTO plans VALUES ('p', 'weekly', '[{\"start\":\"2026-12-11\",\"end\":\"2026-12-18\",\"label\":"
            "\"Dec 11\u201317\"},{\"start\":\"2026-12-18\",\"end\":\"2026-12-25\",\"label\":\"Dec 18\u201324\"},"
            "{\"start\":\"2026-12-25\",\"end\":\"2027-01-01\",\"label\":\"Dec 25\u201331\"},{\"start\":\"2027-01-01\","
            "\"end\":\"2027-01-08\",\"label\":\"Jan 1\u20137\"}]');"
            "INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, due_day, due_month,"
            " sort_order, amount, paid, disabled) VALUES"
            " ('a', 'p', 0, 'expense', 'e1', 'Groceries', 'weekly', 3, 0, 1, 50, 1, 0),"
            " ('b', 'p', 0, 'expense', 'e2', 'Gym', 'biweekly', 2, 0, 0, 30, 0, 0),"
            " ('c', 'p', 0, 'income', 'i1', 'Salary (Friday)', 'weekly', 5, 0, 0, 700, 0, 0),"
            " ('d', 'p', 1, 'expense', 'e4', 'Water', 'quarterly', 20, 12, 0, 40, 0, 0),"
            " ('e', 'p', 1, 'expense', 'e1', 'Groceries', 'weekly', 3, 0, 1, 50, 0, 0),"
            " ('f', 'p', 1, 'income', 'i1', 'Salary (Friday)', 'weekly', 5, 0, 0, 700, 0, 0),"
            " ('g', 'p', 2, 'expense', 'e1', 'Groceries', 'weekly', 3, 0, 1, 50, 0, 0),"
            " ('h', 'p', 2, 'expense', 'e2', 'Gym', 'biweekly', 2, 0, 0, 30, 0, 0),"
            " ('i', 'p', 2, 'income', 'i1', 'Salary (Friday)', 'weekly', 5, 0, 0, 700, 0, 0),"
            " ('j', 'p', 3, 'expense', 'e3', 'Rent', 'monthly', 1, 0, 0, 900, 0, 0),"
            " ('k', 'p', 3, 'expense', 'e1', 'Groceries', 'weekly', 3, 0, 1, 50, 0, 0),"
            " ('l', 'p', 3, 'income', 'i1', 'Salary (Friday)', 'weekly', 5, 0, 0, 700, 0, 0)"));
        // The remaining migrations then run over this data; the test checks that they keep the
        // plan as it read before.
        ASSERT_TRUE(migrate(*db));
    }

    // Period, list, name, amount and due date of every item, in display order.
    static std::vector<std::string> shown(const PlanData& plan) {
        std::vector<std::string> lines;
        for (const WeekData& week : plan.weeks) {
            // Within each period the expense rows are listed before the income rows, matching the
            // order of the expected lines.
            for (const auto* list : {&week.expenses, &week.income}) {
                for (const PlanItem& item : *list) {
                    // " late" is appended only for late items; none of the expected lines carry
                    // it.
                    lines.push_back(fmt::format("{} {} {:g} {}{}", week.periodIdx, item.name, item.amount,
                                                item.dueDate, item.late ? " late" : ""));
                }
            }
        }
        return lines;
    }

    std::unique_ptr<Connection> db;
};

TEST_F(OlderFile, ReadsAsBeforeAndRegeneratesTheSameWeeklyPlan) {
    // Due dates are worked out from each period and due day: Gym (Tuesday) on Dec 15 and 29,
    // Groceries every Wednesday, Water (20th of month 12) on Dec 20, Rent on Jan 1. Gym lists
    // before Groceries in a period because its stored sort order is 0 against 1.
    const std::vector<std::string> before = {
        "0 Gym 30 Tue, Dec 15th",        "0 Groceries 50 Wed, Dec 16th",   "0 Salary (Friday) 700 Fri, Dec 11th",
        "1 Water 40 Sun, Dec 20th",      "1 Groceries 50 Wed, Dec 23rd",   "1 Salary (Friday) 700 Fri, Dec 18th",
        "2 Gym 30 Tue, Dec 29th",        "2 Groceries 50 Wed, Dec 30th",   "2 Salary (Friday) 700 Fri, Dec 25th",
        "3 Rent 900 Fri, Jan 1st",       "3 Groceries 50 Wed, Jan 6th",    "3 Salary (Friday) 700 Fri, Jan 1st"};
    // The migrated file must read the stored plan unchanged, in the same periods and order.
    EXPECT_EQ(shown(currentPlan(*db)), before);
    // Migration leaves the pay schedule without an anchor date.
    EXPECT_EQ(readPaydaySettings(*db).anchor, "");

    // Regenerated on the same day, the plan holds the very same items in the same order.
    EXPECT_EQ(shown(generatePlan(*db, 4, localNoon(2026, 12, 17))), before);
}

}  // namespace
}  // namespace fenrow
