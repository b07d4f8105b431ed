// How long generating and reading back a two-year weekly plan takes for a
// large household, next to the floor for the same work: inserting and reading
// back as many rows in one transaction with plain prepared statements. Both
// run on a database file in the temporary folder.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

namespace fenrow {
namespace {

constexpr int kPeriods = 104;

// A fixed "now": Thursday 2026-12-17 at noon UTC.
const Clock::time_point kNow = Clock::from_time_t(1797508800);

// Wall-clock and processor seconds of one piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <class Work>
void timeInto(Timing& total, Work&& work) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    work();
    total.cpu += cpuSeconds() - cpuStart;
    total.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "plan_bench: %s failed\n", what.c_str());
        std::exit(1);
    }
}

// A temporary folder holding one fresh database file, removed at exit.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const char* name) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenrow-bench-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "making a temporary folder");
        folder_ = pattern;
        auto opened = openDBAt((folder_ / name).string());
        check(opened.ok(), "opening the database");
        database = *opened;
        database->use([](Connection& db) { check(db.exec("DELETE FROM expenses").ok(), "clearing samples"); });
    }
    ~ScratchDatabase() {
        database.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    DatabasePtr database;

private:
    std::filesystem::path folder_;
};

// 400 expenses across every recurrence, 20 income, 40 cards with annual fees
// and 40 loans (half of them buy-now-pay-later), paid weekly on Fridays.
void fillHousehold(Connection& db) {
    const char* expenseRecurrences[] = {"weekly", "biweekly", "monthly", "quarterly", "yearly"};
    for (int i = 0; i < 400; ++i) {
        const std::string recurrence = expenseRecurrences[i % 5];
        const bool weekday = recurrence == "weekly" || recurrence == "biweekly";
        const int dueDay = weekday ? 1 + i % 7 : i % 32;  // some monthly bills without a day
        const int dueMonth = recurrence == "quarterly" || recurrence == "yearly" ? 1 + i % 12 : 0;
        check(insertExpense(db, "Expense " + std::to_string(i), 10.0 + i, recurrence, dueDay, dueMonth).ok(),
              "adding an expense");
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
    check(writeSetting(db, "payday_frequency", "weekly").ok() && writeSetting(db, "payday_day1", "5").ok() &&
              writeSetting(db, "payday_day2", "0").ok(),
          "saving the payday");
}

std::size_t itemCount(const PlanData& plan) {
    std::size_t items = 0;
    for (const auto& week : plan.weeks) items += week.expenses.size() + week.income.size();
    return items;
}

// Set by the generation benchmark, which runs first: the floor inserts as many
// rows and compares its time with the plan's.
std::size_t planRows = 0;
Timing planTiming;

void BM_GenerateAndReadPlan(benchmark::State& state) {
    ScratchDatabase scratch("plan.db");
    scratch.database->use(fillHousehold);
    std::size_t items = 0;
    Timing total;
    for (auto _ : state) {
        PlanData plan;
        timeInto(total, [&] {
            plan = scratch.database->use([](Connection& db) { return generatePlan(db, kPeriods, kNow); });
        });
        items = itemCount(plan);
        check(plan.weeks.size() == kPeriods, "generating the plan");
        benchmark::DoNotOptimize(plan);
    }
    planRows = items;
    const auto runs = static_cast<double>(state.iterations());
    planTiming = Timing{total.wall / runs, total.cpu / runs};
    state.counters["rows"] = static_cast<double>(items);
    state.counters["peak_MiB"] = peakMemoryMiB();
}

struct FloorRow {
    std::string id, kind, refId, name, recurrence;
    std::int64_t week, dueDay, dueMonth, sortOrder, paid, disabled;
    double amount;
};

// Writes the rows in one transaction and reads them back in plan order.
void writeAndReadRows(Connection& db, const std::vector<FloorRow>& rows, const std::string& planId) {
    check(db.exec("BEGIN IMMEDIATE; DELETE FROM plan_items").ok(), "clearing rows");
    auto insert = db.prepare(
        "INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, due_day, due_month,"
        " sort_order, amount, paid, disabled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    check(insert.ok(), "preparing the insert");
    for (const FloorRow& row : rows) {
        (void)insert->reset();
        insert->bindAll(row.id, planId, row.week, row.kind, row.refId, row.name, row.recurrence, row.dueDay,
                        row.dueMonth, row.sortOrder, row.amount, row.paid, row.disabled);
        check(insert->run().ok(), "inserting a row");
    }
    check(db.exec("COMMIT").ok(), "committing");

    auto select = db.prepare(
        "SELECT id, kind, week, ref_id, name, recurrence, due_day, due_month, sort_order, amount, paid,"
        " disabled FROM plan_items WHERE plan_id = ? ORDER BY week, sort_order, amount DESC, rowid");
    check(select.ok(), "preparing the select");
    select->bindAll(planId);
    std::vector<FloorRow> readBack;
    while (*select->step()) {
        readBack.push_back(FloorRow{select->text(0), select->text(1), select->text(3), select->text(4),
                                    select->text(5), select->integer(2), select->integer(6),
                                    select->integer(7), select->integer(8), select->integer(10),
                                    select->integer(11), select->real(9)});
    }
    check(readBack.size() == rows.size(), "reading the rows back");
    benchmark::DoNotOptimize(readBack);
}

// The same number of plan_items rows, written and read back with nothing
// else: one transaction, one prepared insert, one ordered select.
void BM_PlanFloorInsertAndReadRows(benchmark::State& state) {
    check(planRows > 0, "running the generation benchmark first");
    ScratchDatabase scratch("floor.db");
    std::vector<FloorRow> rows;
    for (std::size_t i = 0; i < planRows; ++i) {
        rows.push_back(FloorRow{newUuid(), "expense", newUuid(), "Expense " + std::to_string(i % 400), "monthly",
                                static_cast<std::int64_t>(i % kPeriods), 15, 0, static_cast<std::int64_t>(i / kPeriods),
                                0, 0, 10.0 + static_cast<double>(i % 400)});
    }
    const std::string planId = newUuid();
    Timing total;
    for (auto _ : state) {
        timeInto(total, [&] {
            scratch.database->use([&](Connection& db) { writeAndReadRows(db, rows, planId); });
        });
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["peak_MiB"] = peakMemoryMiB();
    // Generation plus read-back as a multiple of this floor; the target is 3 or less.
    const auto runs = static_cast<double>(state.iterations());
    state.counters["plan_x_floor_wall"] = planTiming.wall / (total.wall / runs);
    state.counters["plan_x_floor_cpu"] = planTiming.cpu / (total.cpu / runs);
}

BENCHMARK(BM_GenerateAndReadPlan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PlanFloorInsertAndReadRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
}  // namespace fenrow
