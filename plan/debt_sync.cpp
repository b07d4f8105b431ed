// Debt synchronisation between the card and loan records and the stored plan.
// One synchronisation runs in one transaction, so a failure midway leaves
// every row of the debt as it was.
#include "plan/debt_sync.hpp"

#include <cmath>
#include <set>

#include "plan/placement.hpp"
#include "plan/plan_changes.hpp"
#include "plan/plan_store.hpp"

namespace fenrow {

namespace {

constexpr std::string_view operation = "syncDebtOnPlan";

// Amounts closer than half a cent are the same amount.
bool sameAmount(double a, double b) { return std::fabs(a - b) < 0.005; }

bool needsSync(double oldAmount, const PlanSource& source) {
    return !source.id.empty() && !sameAmount(oldAmount, source.amount);
}

struct DebtRow {
    std::string id;
    int week = 0;
    double amount = 0;
    bool paid = false;
};

// The plan's expense rows of the source in the given periods: yearly rows
// for a yearly source (a card's annual fee), the others for any other.
Result<std::vector<DebtRow>> readDebtRows(Connection& db, const std::string& planId, const PlanSource& source,
                                          const std::set<int>& periods) {
    auto query = db.prepare(
        "SELECT id, week, amount, paid FROM plan_items"
        " WHERE plan_id = ? AND kind = 'expense' AND ref_id = ? AND (recurrence = 'yearly') = ?");
    if (!query) return fail(query.error());
    query->bindAll(planId, source.id, source.recurrence == "yearly");
    std::vector<DebtRow> rows;
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return rows;
        DebtRow debt{query->text(0), static_cast<int>(query->integer(1)), query->real(2), query->integer(3) != 0};
        if (periods.count(debt.week)) rows.push_back(std::move(debt));
    }
}

// Updates or removes one row, unless the user has settled it or set its amount by hand.
Result<void> followNewAmount(Connection& db, const StoredPlan& plan, const DebtRow& row, double oldAmount,
                             double newAmount) {
    if (row.paid) return {};
    const bool periodModified = plan.periods[static_cast<std::size_t>(row.week)].modified;
    if (periodModified && !sameAmount(row.amount, oldAmount)) return {};
    if (newAmount > 0) return runStatement(db, "UPDATE plan_items SET amount = ? WHERE id = ?", newAmount, row.id);
    return runStatement(db, "DELETE FROM plan_items WHERE id = ?", row.id);
}

// Gives the debt a row at each of its due dates in the open periods.
Result<void> addDebtRows(Connection& db, const StoredPlan& plan, const PlanSource& source,
                         const std::set<int>& open) {
    int inserted = 0;
    for (const Occurrence& occurrence : assignOccurrences(scheduleOf(source), plan.periods)) {
        if (!open.count(occurrence.period)) continue;
        auto row = logFailure("insertPlanRow",
                              insertPlanRowTx(db, plan.id, plan.periods, occurrence.period, source.id, source.name,
                                              source.amount, source.recurrence, source.dueDay, source.dueMonth,
                                              occurrence.date));
        if (!row) return row;
        if (source.maxOccurrences > 0 && ++inserted >= source.maxOccurrences) break;
    }
    return {};
}

Result<void> syncDebtTx(Connection& db, double oldAmount, const PlanSource& source, Clock::time_point now) {
    if (!needsSync(oldAmount, source)) return {};
    auto stored = logFailure(operation, readStoredPlan(db));
    if (!stored) return fail(stored.error());
    if (!*stored) return {};
    const StoredPlan& plan = **stored;
    const std::set<int> open = openPeriods(plan.periods, now);

    auto rows = logFailure(operation, readDebtRows(db, plan.id, source, open));
    if (!rows) return fail(rows.error());
    for (const DebtRow& row : *rows) {
        auto followed = logFailure(operation, followNewAmount(db, plan, row, oldAmount, source.amount));
        if (!followed) return followed;
    }
    if (!rows->empty() || source.amount <= 0) return {};
    return addDebtRows(db, plan, source, open);
}

}  // namespace

void syncCardOnPlan(Connection& db, const CreditCard& before, const CreditCard& after, Clock::time_point now) {
    const PlanSource paymentBefore = cardPaymentSource(before), paymentAfter = cardPaymentSource(after);
    const PlanSource feeBefore = cardAnnualFeeSource(before), feeAfter = cardAnnualFeeSource(after);
    if (!needsSync(paymentBefore.amount, paymentAfter) && !needsSync(feeBefore.amount, feeAfter)) return;
    runInTransaction(db, operation, [&]() -> Result<void> {
        if (auto payment = syncDebtTx(db, paymentBefore.amount, paymentAfter, now); !payment) return payment;
        return syncDebtTx(db, feeBefore.amount, feeAfter, now);
    });
}

void syncCardOnPlan(Connection& db, const CreditCard& before, const CreditCard& after) {
    syncCardOnPlan(db, before, after, Clock::now());
}

void syncDebtOnPlan(Connection& db, double oldAmount, const PlanSource& source, Clock::time_point now) {
    if (!needsSync(oldAmount, source)) return;
    runInTransaction(db, operation, [&] { return syncDebtTx(db, oldAmount, source, now); });
}

void syncDebtOnPlan(Connection& db, double oldAmount, const PlanSource& source) {
    syncDebtOnPlan(db, oldAmount, source, Clock::now());
}

}  // namespace fenrow
