// The dates the spreadsheet and calendar exports take for each plan item:
// every occurrence its own day (several in one period included), rows of
// older files reckoned one by one, and a moved item on the first day of the
// period it was moved to while still naming the day it fell due.
#include <gtest/gtest.h>

#include <map>

#include "plan/editing.hpp"
#include "plan/generate.hpp"
#include "plan/item_dates.hpp"
#include "plan/plan_store.hpp"
#include "plan_fixture.hpp"
#include "records/expenses.hpp"
#include "records_fixture.hpp"
#include "store/settings.hpp"

namespace fenrow {
namespace {

using testing::localNoon;

struct Bill {
    const char* name;
    const char* recurrence;
    int dueDay;
    const char* anchor;
};

struct ExportDateCase {
    const char* what;
    PaydaySettings schedule;
    int periods;
    std::vector<Bill> bills;
    bool storedWithoutDays;  // as versions before plan_items.due_date wrote them
    // For each bill, its items' export days in plan order.
    std::map<std::string, std::vector<std::string>> expected;
};

class ItemDates : public testing::RecordsTest {
protected:
    // Thursday 2026-10-29.
    Clock::time_point now = localNoon(2026, 10, 29);

    void generate(const PaydaySettings& schedule, int periods) {
        withDb([&](Connection& db) {
            ASSERT_TRUE(writePaySchedule(db, schedule));
            ASSERT_TRUE(generatePlan(db, periods, now).exists);
        });
    }

    void addBill(const Bill& bill) {
        withDb([&](Connection& db) {
            auto id = insertExpense(db, bill.name, 10, bill.recurrence, bill.dueDay, 0);
            ASSERT_TRUE(id);
            if (*bill.anchor) {
                ASSERT_TRUE(setExpenseAnchorDate(db, *id, bill.anchor));
            }
        });
    }

    std::map<std::string, std::string> namesById() {
        std::map<std::string, std::string> names;
        for (const auto& week : withDb([](Connection& db) { return currentPlan(db); }).weeks) {
            for (const auto* list : {&week.expenses, &week.income}) {
                for (const auto& item : *list) names[item.id] = item.name;
            }
        }
        return names;
    }

    // name -> "dueOn" for each item, or "dueOn (occursOn)" when the two differ.
    std::map<std::string, std::vector<std::string>> exportDays() {
        const auto names = namesById();
        std::map<std::string, std::vector<std::string>> days;
        for (const PlanItemDate& date : withDb([](Connection& db) { return planItemDates(db); })) {
            days[names.at(date.id)].push_back(date.dueOn == date.occursOn ? date.dueOn
                                                                          : date.dueOn + " (" + date.occursOn + ")");
        }
        return days;
    }
};

class ExportDates : public ItemDates, public ::testing::WithParamInterface<ExportDateCase> {};

TEST_P(ExportDates, EachOccurrenceKeepsItsOwnDay) {
    const ExportDateCase& c = GetParam();
    for (const Bill& bill : c.bills) addBill(bill);
    generate(c.schedule, c.periods);
    if (c.storedWithoutDays) exec("UPDATE plan_items SET due_date = NULL");
    EXPECT_EQ(exportDays(), c.expected);
}

// Fortnightly from Fri Oct 23: Oct 23 – Nov 5, Nov 6–19, Nov 20 – Dec 3.
// Monthly on the 1st: October, November.
const PaydaySettings kFortnightly{"fortnightly", 0, 0, "2026-10-23", ""};
const PaydaySettings kMonthly{"monthly", 1, 0, "", ""};
const std::vector<std::string> kSaturdays{"2026-10-24", "2026-10-31", "2026-11-07",
                                          "2026-11-14", "2026-11-21", "2026-11-28"};
const std::vector<std::string> kDaycareMondays{"2026-10-05", "2026-10-19", "2026-11-02", "2026-11-16",
                                               "2026-11-30"};

INSTANTIATE_TEST_SUITE_P(
    Households, ExportDates,
    ::testing::Values(
        ExportDateCase{"weekly twice in each fortnight, monthly once",
                       kFortnightly, 3, {{"Groceries", "weekly", 6, ""}, {"Rent", "monthly", 1, ""}}, false,
                       {{"Groceries", kSaturdays}, {"Rent", {"2026-11-01", "2026-12-01"}}}},
        ExportDateCase{"every two weeks from its next date, three times in a month", kMonthly, 2,
                       {{"Daycare", "biweekly", 1, "2026-11-02"}}, false, {{"Daycare", kDaycareMondays}}},
        ExportDateCase{"rows of an older file counted off one by one", kFortnightly, 3,
                       {{"Groceries", "weekly", 6, ""}, {"Rent", "monthly", 1, ""}}, true,
                       {{"Groceries", kSaturdays}, {"Rent", {"2026-11-01", "2026-12-01"}}}},
        ExportDateCase{"older every-two-weeks rows counted off by fortnights", kMonthly, 2,
                       {{"Daycare", "biweekly", 1, "2026-11-02"}}, true, {{"Daycare", kDaycareMondays}}}),
    [](const auto& info) { return testing::testName(info.param.what); });

TEST_F(ItemDates, AMovedBillIsExportedOnItsNewPeriodsFirstDayAndStillNamedByItsOwnDay) {
    addBill({"Groceries", "weekly", 6, ""});
    generate(kFortnightly, 3);
    const PlanData plan = withDb([](Connection& db) { return currentPlan(db); });
    const PlanItem& nov7 = plan.weeks[1].expenses[0];
    ASSERT_EQ(nov7.dueOn, "2026-11-07");
    withDb([&](Connection& db) { movePlanItem(db, nov7.id, 2); });
    exec("INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, amount)"
         " SELECT 'by-hand', id, 1, 'expense', '', 'Gift', 'once', 20 FROM plans");

    // The moved item goes to the end of its new period's list.
    const auto days = exportDays();
    EXPECT_EQ(days.at("Groceries"), (std::vector<std::string>{"2026-10-24", "2026-10-31", "2026-11-14", "2026-11-21",
                                                              "2026-11-28", "2026-11-20 (2026-11-07)"}));
    EXPECT_EQ(days.at("Gift"), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace fenrow
