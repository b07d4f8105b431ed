// Plan generation and reading: what each source gives and in which order,
// the plan as the page receives it, and replacing a plan all or nothing.
#include <gtest/gtest.h>

#include <map>

#include "plan/generate.hpp"
#include "plan/item_dates.hpp"
#include "plan/plan_store.hpp"
#include "plan_fixture.hpp"
#include "records/bank_accounts.hpp"
#include "records/credit_cards.hpp"
#include "records/expenses.hpp"
#include "records/income.hpp"
#include "records/loans.hpp"
#include "records_fixture.hpp"
#include "store/settings.hpp"

namespace fenrow {
namespace {

using testing::localNoon;

// Weekly pay on Fridays, today Thursday 2026-12-17: the plan's periods start
// Dec 11, Dec 18, Dec 25, Jan 1, Jan 8, Jan 15.
class PlanGeneration : public testing::RecordsTest {
protected:
    // Weekly pay on Fridays is set before each test; a test that needs no schedule clears it with
    // setPayday.
    void SetUp() override {
        RecordsTest::SetUp();
        setPayday("weekly", 5, 0);
    }

    // An ASSERT inside the lambda returns only from the lambda, so a failed write skips the
    // remaining settings and fails the test without stopping it.
    void setPayday(const std::string& frequency, int day1, int day2) {
        withDb([&](Connection& db) {
            ASSERT_TRUE(writeSetting(db, "payday_frequency", frequency));
            ASSERT_TRUE(writeSetting(db, "payday_day1", std::to_string(day1)));
            ASSERT_TRUE(writeSetting(db, "payday_day2", std::to_string(day2)));
        });
    }

    // Passes the pinned today, so the periods follow the Dec 17 calendar rather than the clock.
    PlanData generate(int count) {
        return withDb([&](Connection& db) { return generatePlan(db, count, today); });
    }
    PlanData current() {
        return withDb([](Connection& db) { return currentPlan(db); });
    }

    void expense(const std::string& name, double amount, const std::string& recurrence, int dueDay, int dueMonth = 0) {
        withDb([&](Connection& db) { ASSERT_TRUE(insertExpense(db, name, amount, recurrence, dueDay, dueMonth)); });
    }
    void income(const std::string& name, double amount, const std::string& recurrence, int dueDay, int dueMonth = 0) {
        withDb([&](Connection& db) { ASSERT_TRUE(insertIncome(db, name, amount, recurrence, dueDay, dueMonth)); });
    }
    void card(const CreditCard& card) {
        withDb([&](Connection& db) { ASSERT_TRUE(insertCreditCard(db, card)); });
    }
    void loan(const Loan& loan) {
        withDb([&](Connection& db) { ASSERT_TRUE(insertLoan(db, loan)); });
    }
    // The count comes back as text, so tests compare it with strings such as "4".
    std::string count(const std::string& table) {
        return withDb([&](Connection& db) { return testing::queryText(db, "SELECT COUNT(*) FROM " + table); });
    }

    Clock::time_point today = localNoon(2026, 12, 17);
};

std::vector<std::string> names(const std::vector<PlanItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(item.name);
    return result;
}

// For each item name, the period indexes it appears in.
std::map<std::string, std::vector<int>> placements(const PlanData& plan) {
    // Periods are walked in shown order, expenses before income. Each name's list of indexes
    // therefore ascends, and it repeats an index when the name appears twice in one period.
    std::map<std::string, std::vector<int>> found;
    for (const auto& week : plan.weeks) {
        for (const auto* list : {&week.expenses, &week.income}) {
            for (const auto& item : *list) found[item.name].push_back(week.periodIdx);
        }
    }
    return found;
}

TEST_F(PlanGeneration, ACountBelowOneMakesFourPeriodsNumberedInOrderWithStoredIds) {
    expense("Lunch", 12.5, "weekly", 3);
    // A count of 0 is raised to four periods. Lunch, weekly on Wednesdays, falls once in each of
    // them.
    const PlanData plan = generate(0);
    EXPECT_TRUE(plan.exists);
    EXPECT_FALSE(plan.needsSettings);
    EXPECT_EQ(plan.periodType, "weekly");
    // The range runs from the first period's start to the last day of the fourth period, Jan 1–7,
    // which ends before the Jan 8 start of the period after it.
    EXPECT_EQ(plan.dateRange, "Dec 11, 2026 \u2013 Jan 7, 2027");
    ASSERT_EQ(plan.weeks.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.weeks[i].weekNum, i + 1);
        EXPECT_EQ(plan.weeks[i].periodIdx, i);
        ASSERT_EQ(plan.weeks[i].expenses.size(), 1u);
        EXPECT_EQ(plan.weeks[i].expenses[0].id.size(), 36u);
        EXPECT_EQ(plan.weeks[i].expenses[0].week, i);
    }
    EXPECT_EQ(plan.weeks[2].label, "Dec 25\u201331");
    // The reply carries the id of the plan row that was stored.
    EXPECT_EQ(plan.id, current().id);
    EXPECT_EQ(count("plan_items"), "4");

    // The page's keys, in order; lists are present even when empty.
    const Json json = plan;
    const Json& week = json["weeks"][0];
    auto keys = [](const Json& object) {
        std::vector<std::string> found;
        for (const auto& [key, value] : object.items()) found.push_back(key);
        return found;
    };
    EXPECT_EQ(keys(json), (std::vector<std::string>{"id", "exists", "needsSettings", "periodType", "dateRange",
                                                    "startingBalance", "weeks"}));
    // After them, the dates the page reads the plan from today with.
    EXPECT_EQ(keys(week), (std::vector<std::string>{"weekNum", "periodIdx", "label", "modified", "expenses",
                                                    "income", "start", "end"}));
    EXPECT_EQ(keys(week["expenses"][0]),
              (std::vector<std::string>{"id", "kind", "week", "refId", "name", "recurrence", "dueDay", "dueMonth",
                                        "sortOrder", "amount", "paid", "disabled", "dueDate", "dueOn", "late", "countsOn"}));
    EXPECT_TRUE(week["income"].is_array());
    // Dec 16 is Lunch's Wednesday within the Dec 11–17 period, shown with its weekday and an
    // ordinal suffix.
    EXPECT_EQ(week["expenses"][0]["dueDate"], "Wed, Dec 16th");
}

TEST_F(PlanGeneration, WithoutAPaydayScheduleNothingIsStoredAndSettingsAreAskedFor) {
    EXPECT_FALSE(current().needsSettings);  // a schedule is set, no plan yet
    EXPECT_FALSE(current().exists);
    // This two-period plan is what the refused generation must leave in place.
    generate(2);

    // An empty frequency counts as no schedule. Generation then asks for settings, returns no
    // weeks and keeps the stored plan.
    setPayday("", 0, 0);
    const PlanData refused = generate(4);
    EXPECT_TRUE(refused.needsSettings);
    EXPECT_FALSE(refused.exists);
    EXPECT_TRUE(refused.weeks.empty());
    EXPECT_EQ(count("plans"), "1");  // the earlier plan is left alone
    EXPECT_EQ(current().weeks.size(), 2u);

    withDb([](Connection& db) { ASSERT_TRUE(db.exec("DELETE FROM plans")); });
    // Reading asks for settings only once no plan is stored and no schedule is set. The empty plan
    // still serializes with every key present.
    EXPECT_TRUE(current().needsSettings);
    EXPECT_EQ(Json(current()).dump(),
              "{\"id\":\"\",\"exists\":false,\"needsSettings\":true,\"periodType\":\"\",\"dateRange\":\"\","
              "\"startingBalance\":0.0,\"weeks\":[]}");
}

TEST_F(PlanGeneration, OrdersEachListByDueDateKeepingSourceOrderForTies) {
    expense("Rent", 900, "monthly", 0);
    expense("Phone", 40, "monthly", 15);
    expense("Streaming", 15, "monthly", 15);
    expense("Gym", 20, "weekly", 3);
    loan(Loan{"", "Car", "standard", 8000, 5, 200, 15, true, 0, 0, 0, "biweekly"});
    card(CreditCard{"", "Visa", 5000, 4000, 20, 0, 0, 0, 0, 15, 0, true});
    income("Gig", 100, "weekly", 2);
    income("Salary", 1500, "weekly", 5);
    income("Side", 50, "biweekly", 0);
    income("Bonus", 500, "yearly", 5, 1);

    const PlanData plan = generate(4);
    ASSERT_EQ(plan.weeks.size(), 4u);
    const WeekData& first = plan.weeks[0];
    // The four Dec 15 items keep source order: Phone before Streaming as inserted, then the loan,
    // then the card, because expenses come before loans and loans before cards. Rent, with no due
    // day, has no due date and goes last.
    EXPECT_EQ(names(first.expenses), (std::vector<std::string>{"Phone", "Streaming", "Car", "Visa", "Gym", "Rent"}));
    std::vector<std::string> dueDates;
    for (const auto& item : first.expenses) dueDates.push_back(item.dueDate);
    EXPECT_EQ(dueDates, (std::vector<std::string>{"Tue, Dec 15th", "Tue, Dec 15th", "Tue, Dec 15th", "Tue, Dec 15th",
                                                  "Wed, Dec 16th", ""}));
    EXPECT_EQ(first.expenses[3].amount, 40);  // 1% of the balance
    // Numbers run 0, 1, 2, … in the list's final order.
    for (std::size_t i = 0; i < first.expenses.size(); ++i) EXPECT_EQ(first.expenses[i].sortOrder, int(i));
    // Weekly income is named with its weekday in brackets. Side is biweekly and keeps its plain
    // name.
    EXPECT_EQ(names(first.income), (std::vector<std::string>{"Salary (Friday)", "Side", "Gig (Tuesday)"}));
    EXPECT_EQ(first.income[2].sortOrder, 2);

    EXPECT_EQ(names(plan.weeks[2].expenses), (std::vector<std::string>{"Gym"}));
    EXPECT_EQ(names(plan.weeks[3].expenses), (std::vector<std::string>{"Gym", "Rent"}));
    // Bonus, yearly on Jan 5, falls in the Jan 1–7 period. It ties with Gig on that day and
    // follows it.
    EXPECT_EQ(names(plan.weeks[3].income), (std::vector<std::string>{"Salary (Friday)", "Gig (Tuesday)", "Bonus"}));
    EXPECT_EQ(plan.weeks[3].income[2].dueDate, "Tue, Jan 5th");
}

TEST_F(PlanGeneration, DebtsInactiveAndZeroSourcesGiveTheirItemsOrNone) {
    loan(Loan{"", "Klarna", "bnpl", 0, 0, 0, 0, true, 4, 1, 30, ""});
    loan(Loan{"", "Affirm", "bnpl", 0, 0, 0, 20, true, 4, 3, 60, "monthly"});
    loan(Loan{"", "Done", "bnpl", 0, 0, 0, 0, true, 3, 3, 25, "weekly"});
    loan(Loan{"", "Old car", "standard", 5000, 4, 300, 3, true, 0, 0, 0, "biweekly"});
    card(CreditCard{"", "Amex", 5000, 1000, 20, 0, 95, 12, 20, 1, 0, true});
    card(CreditCard{"", "Zero", 1000, 0, 20, 0, 50, 0, 20, 5, 0, true});
    card(CreditCard{"", "Paused", 1000, 500, 20, 30, 0, 0, 0, 5, 0, true});
    expense("Free trial", 0, "monthly", 20);
    expense("Paused gym", 30, "weekly", 1);
    income("Stipend", 0, "monthly", 1);
    income("Paused job", 800, "weekly", 5);
    exec("UPDATE loans SET active = 0 WHERE name = 'Old car'");
    exec("UPDATE credit_cards SET active = 0 WHERE name = 'Paused'");
    exec("UPDATE expenses SET active = 0 WHERE name = 'Paused gym'");
    exec("UPDATE income SET active = 0 WHERE name = 'Paused job'");

    // Six periods reach the Jan 15–21 period. The inactive loan, card, expense and income give no
    // items, and neither does the card Zero.
    const PlanData plan = generate(6);
    const std::map<std::string, std::vector<int>> expected = {
        {"Klarna", {0, 2, 4}},      // three payments left, every other period
        {"Affirm", {1}},            // one monthly payment left: Dec 20, not Jan 20
        {"Amex", {3}},              // estimated minimum on the 1st
        {"Amex annual fee", {1}},   // Dec 20
        {"Free trial", {1, 5}},     // amount 0 is still planned
        {"Stipend", {3}},
    };
    EXPECT_EQ(placements(plan), expected);
    // Klarna's item has no due date and is listed as biweekly, which matches its
    // every-other-period placement.
    EXPECT_EQ(plan.weeks[0].expenses[0].dueDate, "");
    EXPECT_EQ(plan.weeks[0].expenses[0].recurrence, "biweekly");
    // Period 3's only expense is Amex's estimated minimum, 25.
    EXPECT_EQ(plan.weeks[3].expenses[0].amount, 25);
    // All three due Dec 20: expenses, then loans, then cards.
    EXPECT_EQ(names(plan.weeks[1].expenses), (std::vector<std::string>{"Free trial", "Affirm", "Amex annual fee"}));
    EXPECT_EQ(plan.weeks[1].expenses[2].refId, plan.weeks[3].expenses[0].refId);  // one card, told apart by recurrence
    // The annual fee is the yearly item, which tells it apart from the card's minimum payment.
    EXPECT_EQ(plan.weeks[1].expenses[2].recurrence, "yearly");
}

// Spreadsheets and calendars need each item's day as a date: the first day
// of its period it falls on, and none for an item added by hand.
TEST_F(PlanGeneration, ItemDatesGiveEachDatedItemItsDayWithinItsPeriod) {
    // Lunch, weekly on Wednesdays, gives Dec 16 and Dec 23. Pay, monthly on the 20th, falls only
    // in the Dec 18–24 period.
    expense("Lunch", 10, "weekly", 3);
    income("Pay", 900, "monthly", 20);
    generate(2);
    // An item added by hand in period 1 has no due day, so its date is left empty.
    exec("INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, amount)"
         " SELECT 'by-hand', id, 1, 'expense', '', 'Gift', 'once', 20 FROM plans");

    // planItemDates gives ids only, so names are looked up from the shown plan; at() throws on an
    // id the plan does not show.
    std::map<std::string, std::string> nameOf;
    for (const auto& week : current().weeks) {
        for (const auto* list : {&week.expenses, &week.income}) {
            for (const auto& item : *list) nameOf[item.id] = item.name;
        }
    }
    std::map<std::string, std::vector<std::string>> seen;
    for (const auto& date : withDb([](Connection& db) { return planItemDates(db); })) {
        seen[nameOf.at(date.id)].push_back(date.periodStart + " " + date.periodEnd + " " + date.dueOn);
    }
    // Here periodEnd is the period's last day (Dec 17), not the next period's start that the
    // stored periods hold.
    EXPECT_EQ(seen["Lunch"], (std::vector<std::string>{"2026-12-11 2026-12-17 2026-12-16",
                                                       "2026-12-18 2026-12-24 2026-12-23"}));
    EXPECT_EQ(seen["Pay"], (std::vector<std::string>{"2026-12-18 2026-12-24 2026-12-20"}));
    EXPECT_EQ(seen["Gift"], (std::vector<std::string>{"2026-12-18 2026-12-24 "}));
}

TEST_F(PlanGeneration, ReadingShowsVisiblePeriodsOnlyWithTheActiveAccountsBalance) {
    expense("Lunch", 10, "weekly", 3);
    withDb([](Connection& db) {
        ASSERT_TRUE(insertBankAccount(db, "Checking", 1200.5));
        ASSERT_TRUE(insertBankAccount(db, "Savings", 300));
        ASSERT_TRUE(insertBankAccount(db, "Closed", 999));
    });
    exec("UPDATE bank_accounts SET active = 0 WHERE name = 'Closed'");
    const PlanData plan = generate(4);
    // 1200.5 + 300 = 1500.5; the inactive Closed account is left out.
    EXPECT_EQ(plan.startingBalance, 1500.5);

    auto periods = withDb([](Connection& db) { return readStoredPlan(db).value()->periods; });
    // Archived and deleted periods are hidden, while the modified one is shown with its flag set.
    periods[0].archived = true;
    periods[2].deleted = true;
    periods[3].modified = true;
    withDb([&](Connection& db) {
        auto update = db.prepare("UPDATE plans SET periods_json = ?");
        ASSERT_TRUE(update && update->bindAll(encodePeriods(periods)).run());
    });
    // A row in week 7, which no period has, is never shown.
    exec("INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, amount)"
         " SELECT 'stray', id, 7, 'expense', '', 'Stray', 1 FROM plans");

    const PlanData read = current();
    // The shown weeks are renumbered 1 and 2, while periodIdx keeps the stored indexes 1 and 3.
    ASSERT_EQ(read.weeks.size(), 2u);
    EXPECT_EQ(read.weeks[0].weekNum, 1);
    EXPECT_EQ(read.weeks[0].periodIdx, 1);
    EXPECT_EQ(read.weeks[1].weekNum, 2);
    EXPECT_EQ(read.weeks[1].periodIdx, 3);
    EXPECT_TRUE(read.weeks[1].modified);
    // The range covers only the shown periods, Dec 18 to Jan 7.
    EXPECT_EQ(read.dateRange, "Dec 18, 2026 \u2013 Jan 7, 2027");
    EXPECT_EQ(names(read.weeks[0].expenses), (std::vector<std::string>{"Lunch"}));

    // Unreadable periods still count as a plan, but they show no weeks.
    exec("UPDATE plans SET periods_json = 'damaged'");
    const PlanData damaged = current();
    EXPECT_TRUE(damaged.exists);
    EXPECT_TRUE(damaged.weeks.empty());

    // With only the inactive account left, the balance is 0.
    exec("DELETE FROM bank_accounts WHERE name <> 'Closed'");
    EXPECT_EQ(current().startingBalance, 0);
}

TEST_F(PlanGeneration, AFailedGenerationLeavesThePreviousPlanAsItWas) {
    expense("Lunch", 10, "weekly", 3);
    expense("Rent", 900, "monthly", 1);
    // Lunch in four periods plus Rent on Jan 1 make five stored items.
    const PlanData before = generate(4);
    // Rent is ticked off so the checks can see that the old rows survived as they were.
    exec("UPDATE plan_items SET paid = 1 WHERE name = 'Rent'");

    const struct {
        const char* what;
        const char* failure;
        const char* logged;
    } cases[] = {
        {"third item insert", "CREATE TEMP TRIGGER fail BEFORE INSERT ON plan_items"
                              " WHEN (SELECT COUNT(*) FROM plan_items) >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         "GeneratePlan insert item: disk full"},
        {"plan row insert", "CREATE TEMP TRIGGER fail BEFORE INSERT ON plans BEGIN SELECT RAISE(ABORT, 'no room'); END",
         "GeneratePlan insert plan: no room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first trigger counts every row in plan_items, so the insert where it fires depends
        // on how many rows the table holds when the new items are written. The second trigger
        // fails the plan row itself.
        exec(c.failure);
        ::testing::internal::CaptureStderr();
        // A count of 8 makes a replacement that went through show up in the week count.
        const PlanData after = generate(8);
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Dropped before the checks so the next case can create a trigger of the same name.
        exec("DROP TRIGGER fail");

        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(after.id, before.id);
        // The failed call answers with the stored plan, the same as a fresh read.
        EXPECT_EQ(Json(after).dump(), Json(current()).dump());
        ASSERT_EQ(after.weeks.size(), 4u);
        EXPECT_EQ(count("plan_items"), "5");
        EXPECT_TRUE(after.weeks[3].expenses[0].paid);  // Rent on Jan 1, still ticked off
    }
    EXPECT_EQ(generate(8).weeks.size(), 8u);  // and the next attempt goes through
}

TEST_F(PlanGeneration, AnOversizedCountIsRefusedAndChangesNothing) {
    const PlanData before = generate(2);
    ::testing::internal::CaptureStderr();
    // One period over the limit is refused. The log names both the count asked for and the limit,
    // and the earlier two-period plan stays.
    const PlanData after = generate(maxPlanPeriods + 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("GeneratePlan: 1001 periods asked for, at most 1000"),
              std::string::npos);
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.weeks.size(), 2u);
}

TEST_F(PlanGeneration, ThroughTheBridgeUsesTodaysDateAndNeedsAnOpenDatabase) {
    // Over the bridge the date comes from the clock, so the expected first label is computed with
    // Clock::now rather than the pinned day.
    const Json plan = call("GeneratePlan", "[0]");
    ASSERT_EQ(plan["weeks"].size(), 4u);
    const auto first = computePeriods("weekly", 5, 0, Clock::now(), 1).front();
    EXPECT_EQ(plan["weeks"][0]["label"], first.label);
    EXPECT_EQ(call("GetCurrentPlan", "[]"), plan);

    // An App with no database answers both calls with the empty plan.
    App closed;
    EXPECT_EQ(Json(*closed.GeneratePlan(4)).dump(), Json(PlanData{}).dump());
    EXPECT_EQ(Json(*closed.GetCurrentPlan()).dump(), Json(PlanData{}).dump());
}

TEST_F(PlanGeneration, InsertedDebtRowGoesBeforeTheFirstExpenseDueLater) {
    // Phone on Dec 12, Gym on Dec 16 and Rent with no due day are numbered 0, 1 and 2.
    expense("Phone", 40, "monthly", 12);
    expense("Gym", 20, "weekly", 3);  // Wed Dec 16
    expense("Rent", 900, "monthly", 0);
    const PlanData plan = generate(1);
    // A separator at 3 and Coffee at 4 follow Rent, as items added by hand would.
    exec("INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, amount, sort_order)"
         " SELECT 'sep', id, 0, 'separator', '', '', 'once', 0, 3 FROM plans");
    exec("INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, amount, sort_order)"
         " SELECT 'coffee', id, 0, 'expense', '', 'Coffee', 'once', 5, 4 FROM plans");

    withDb([&](Connection& db) {
        const auto periods = readStoredPlan(db).value()->periods;
        // Car, due on the 15th, goes before Gym, the first expense due later, and every row after
        // it moves down by one. Later has no due day and goes after everything, at 6.
        insertPlanRow(db, plan.id, periods, 0, "car", "Car", 200, "monthly", 15, 0);
        insertPlanRow(db, plan.id, periods, 0, "later", "Later", 10, "monthly", 0, 0);
    });
    const auto expenses = current().weeks[0].expenses;
    EXPECT_EQ(names(expenses), (std::vector<std::string>{"Phone", "Car", "Gym", "Rent", "", "Coffee", "Later"}));
    // The numbers stay consecutive from 0 after both insertions.
    for (std::size_t i = 0; i < expenses.size(); ++i) EXPECT_EQ(expenses[i].sortOrder, int(i)) << expenses[i].name;
    EXPECT_EQ(expenses[1].refId, "car");
    EXPECT_FALSE(expenses[1].paid);
    EXPECT_EQ(expenses[1].dueDate, "Tue, Dec 15th");
}

}  // namespace
}  // namespace fenrow
