// The fixture of the plan editing and upkeep tests: an App over a private
// in-memory database with weekly pay on Fridays and "today" pinned to
// Thursday 2026-12-17, so a plan's periods start Dec 11, Dec 18, Dec 25,
// Jan 1, Jan 8, Jan 15, … Helpers add records, read the stored plan, find
// items by name, and make the next write to a table fail.
#pragma once

#include <string>
#include <vector>

#include "plan/generate.hpp"
#include "plan/plan_store.hpp"
#include "plan_fixture.hpp"
#include "records/credit_cards.hpp"
#include "records/expenses.hpp"
#include "records/income.hpp"
#include "records/loans.hpp"
#include "records_fixture.hpp"
#include "store/settings.hpp"

namespace fenrow::testing {

class PlanChangesTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        setPayday("weekly", 5, 0);
    }

    void setPayday(const std::string& frequency, int day1, int day2) {
        withDb([&](Connection& db) {
            ASSERT_TRUE(writeSetting(db, "payday_frequency", frequency));
            ASSERT_TRUE(writeSetting(db, "payday_day1", std::to_string(day1)));
            ASSERT_TRUE(writeSetting(db, "payday_day2", std::to_string(day2)));
        });
    }

    void expense(const std::string& name, double amount, const std::string& recurrence, int dueDay, int dueMonth = 0) {
        withDb([&](Connection& db) { ASSERT_TRUE(insertExpense(db, name, amount, recurrence, dueDay, dueMonth)); });
    }
    void income(const std::string& name, double amount, const std::string& recurrence, int dueDay) {
        withDb([&](Connection& db) { ASSERT_TRUE(insertIncome(db, name, amount, recurrence, dueDay, 0)); });
    }
    std::string card(const CreditCard& card) {
        return withDb([&](Connection& db) { return insertCreditCard(db, card).value(); });
    }
    std::string loan(const Loan& loan) {
        return withDb([&](Connection& db) { return insertLoan(db, loan).value(); });
    }

    PlanData generate(int count) {
        return withDb([&](Connection& db) { return generatePlan(db, count, today); });
    }
    PlanData current() {
        return withDb([](Connection& db) { return currentPlan(db); });
    }
    std::vector<StoredPeriod> storedPeriods() {
        return withDb([](Connection& db) { return readStoredPlan(db).value().value().periods; });
    }
    // Stores the periods after a test has set flags on them by hand.
    void storePeriods(const std::vector<StoredPeriod>& periods) {
        withDb([&](Connection& db) {
            auto update = db.prepare("UPDATE plans SET periods_json = ?");
            ASSERT_TRUE(update && update->bindAll(encodePeriods(periods)).run());
        });
    }
    std::string query(const std::string& sql) {
        return withDb([&](Connection& db) { return queryText(db, sql); });
    }

    // Makes every later write of the given kind ("INSERT ON plan_items",
    // "UPDATE ON plans", …) fail with the message, until allowWrites().
    void failWrites(const std::string& event, const std::string& message = "disk full") {
        exec("CREATE TEMP TRIGGER fail BEFORE " + event + " BEGIN SELECT RAISE(ABORT, '" + message + "'); END");
    }
    void allowWrites() { exec("DROP TRIGGER IF EXISTS fail"); }

    Clock::time_point today = localNoon(2026, 12, 17);
};

inline std::vector<std::string> names(const std::vector<PlanItem>& items) {
    std::vector<std::string> found;
    for (const auto& item : items) found.push_back(item.name);
    return found;
}

inline std::vector<int> sortOrders(const std::vector<PlanItem>& items) {
    std::vector<int> found;
    for (const auto& item : items) found.push_back(item.sortOrder);
    return found;
}

// The week showing period index periodIdx; fails the test when it is not shown.
inline const WeekData& week(const PlanData& plan, int periodIdx) {
    for (const auto& shown : plan.weeks) {
        if (shown.periodIdx == periodIdx) return shown;
    }
    ADD_FAILURE() << "period " << periodIdx << " is not shown";
    static const WeekData none;
    return none;
}

// The first item of that name in the period (expenses, then income).
inline const PlanItem& itemNamed(const PlanData& plan, int periodIdx, const std::string& name) {
    const WeekData& shown = week(plan, periodIdx);
    for (const auto* list : {&shown.expenses, &shown.income}) {
        for (const auto& item : *list) {
            if (item.name == name) return item;
        }
    }
    ADD_FAILURE() << name << " is not in period " << periodIdx;
    static const PlanItem none;
    return none;
}

}  // namespace fenrow::testing
