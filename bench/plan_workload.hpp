// The plan benchmarks' workload, shared by plan_bench.cpp (timings) and
// programs/plan_instructions.cpp (instruction counts): a large household on a
// fresh database file, and the floor for a plan's work, writing and reading
// back as many plan_items rows with plain prepared statements.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scratch_database.hpp"
#include "plan/generate.hpp"
#include "plan/plan_store.hpp"
#include "records/bank_accounts.hpp"
#include "records/credit_cards.hpp"
#include "records/expenses.hpp"
#include "records/income.hpp"
#include "records/loans.hpp"
#include "store/schema.hpp"
#include "store/settings.hpp"
#include "util/uuid.hpp"

namespace fenrow::bench {

inline constexpr int kPeriods = 104;

// A fixed "now": Thursday 2026-12-17 at noon UTC.
inline const Clock::time_point kNow = Clock::from_time_t(1797508800);

// Keeps the compiler from dropping work whose result is never read.
template <class T>
inline void keep(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

// 400 expenses across every recurrence (in place of a new file's samples),
// 20 income, 40 cards with annual fees and 40 loans (half of them
// buy-now-pay-later), paid every other Friday with weekend paydays moved to
// Friday. Fourteen-day periods hold two of every weekly item, and half the
// bi-weekly records count their own fourteen days from a date, so the plan
// is made of occurrences throughout.
inline void fillHousehold(Connection& db) {
    check(db.exec("DELETE FROM expenses").ok(), "clearing samples");
    const char* expenseRecurrences[] = {"weekly", "biweekly", "monthly", "quarterly", "yearly"};
    for (int i = 0; i < 400; ++i) {
        const std::string recurrence = expenseRecurrences[i % 5];
        const bool weekday = recurrence == "weekly" || recurrence == "biweekly";
        const int dueDay = weekday ? 1 + i % 7 : i % 32;  // some monthly bills without a day
        const int dueMonth = recurrence == "quarterly" || recurrence == "yearly" ? 1 + i % 12 : 0;
        auto id = insertExpense(db, "Expense " + std::to_string(i), 10.0 + i, recurrence, dueDay, dueMonth);
        check(id.ok(), "adding an expense");
        if (recurrence == "biweekly" && i % 2) {
            check(setExpenseAnchorDate(db, *id, "2026-12-" + std::to_string(14 + i % 7)).ok(), "anchoring an expense");
        }
    }
    const char* incomeRecurrences[] = {"weekly", "biweekly", "monthly", "daily", "yearly"};
    for (int i = 0; i < 20; ++i) {
        const std::string recurrence = incomeRecurrences[i % 5];
        const int dueDay = recurrence == "weekly" || recurrence == "biweekly" ? 1 + i % 7 : 1 + i % 28;
        check(insertIncome(db, "Income " + std::to_string(i), 500.0 + i, recurrence, dueDay,
                           recurrence == "yearly" ? 1 + i % 12 : 0)
                  .ok(),
              "adding income");
    }
    for (int i = 0; i < 40; ++i) {
        CreditCard card{"", "Card " + std::to_string(i), 5000, 1000.0 + 100 * i, 19.99, i % 2 ? 35.0 : 0.0, 95,
                        1 + i % 12, 1 + i % 28, 1 + i % 28, 1 + (i + 10) % 28, true};
        check(insertCreditCard(db, card).ok(), "adding a card");
        Loan loan = i % 2 ? Loan{"", "Loan " + std::to_string(i), "standard", 9000, 6.5, 250, 1 + i % 28, true,
                                 0, 0, 0, "biweekly"}
                          : Loan{"", "Plan " + std::to_string(i), "bnpl", 0, 0, 0, 1 + i % 28, true, 12, i % 6, 40,
                                 i % 4 ? "biweekly" : "monthly"};
        check(insertLoan(db, loan).ok(), "adding a loan");
    }
    check(insertBankAccount(db, "Checking", 2500).ok(), "adding an account");
    check(writePaySchedule(db, PaydaySettings{"fortnightly", 0, 0, "2026-12-11", "before-weekend"}).ok(),
          "saving the payday");
}

inline std::size_t itemCount(const PlanData& plan) {
    std::size_t items = 0;
    for (const auto& week : plan.weeks) items += week.expenses.size() + week.income.size();
    return items;
}

struct FloorRow {
    std::string id, kind, refId, name, recurrence, dueDate;
    std::int64_t week, dueDay, dueMonth, sortOrder, paid, disabled;
    double amount;
};

// Writes the rows in one transaction and reads them back in plan order.
inline void writeAndReadRows(Connection& db, const std::vector<FloorRow>& rows, const std::string& planId) {
    check(db.exec("BEGIN IMMEDIATE; DELETE FROM plan_items").ok(), "clearing rows");
    auto insert = db.prepare(
        "INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, due_day, due_month,"
        " sort_order, amount, paid, disabled, due_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    check(insert.ok(), "preparing the insert");
    for (const FloorRow& row : rows) {
        (void)insert->reset();
        insert->bindAll(row.id, planId, row.week, row.kind, row.refId, row.name, row.recurrence, row.dueDay,
                        row.dueMonth, row.sortOrder, row.amount, row.paid, row.disabled, row.dueDate);
        check(insert->run().ok(), "inserting a row");
    }
    check(db.exec("COMMIT").ok(), "committing");

    auto select = db.prepare(
        "SELECT id, kind, week, ref_id, name, recurrence, due_day, due_month, sort_order, amount, paid,"
        " disabled, due_date FROM plan_items WHERE plan_id = ? ORDER BY week, sort_order, amount DESC, rowid");
    check(select.ok(), "preparing the select");
    select->bindAll(planId);
    std::vector<FloorRow> readBack;
    while (*select->step()) {
        readBack.push_back(FloorRow{select->text(0), select->text(1), select->text(3), select->text(4),
                                    select->text(5), select->text(12), select->integer(2), select->integer(6),
                                    select->integer(7), select->integer(8), select->integer(10),
                                    select->integer(11), select->real(9)});
    }
    check(readBack.size() == rows.size(), "reading the rows back");
    keep(readBack);
}

// Rows like a plan's: as many as the plan has, spread over its periods.
inline std::vector<FloorRow> floorRows(std::size_t count) {
    std::vector<FloorRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back(FloorRow{newUuid(), "expense", newUuid(), "Expense " + std::to_string(i % 400), "monthly",
                                "2026-12-15", static_cast<std::int64_t>(i % kPeriods), 15, 0, static_cast<std::int64_t>(i / kPeriods),
                                0, 0, 10.0 + static_cast<double>(i % 400)});
    }
    return rows;
}

}  // namespace fenrow::bench
