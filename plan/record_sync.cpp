// Record synchronisation. Both schedules are placed through plan generation's
// own placement, so the plan follows a record exactly as a fresh plan would
// place it, and the difference between the two is what reaches the plan.
#include "plan/record_sync.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "plan/generate.hpp"
#include "plan/placement.hpp"
#include "plan/plan_changes.hpp"
#include "plan/plan_store.hpp"
#include "plan/sources.hpp"
#include "util/uuid.hpp"

namespace fenrow {

namespace {

constexpr std::string_view operation = "syncRecordOnPlan";

bool sameAmount(double a, double b) { return std::fabs(a - b) < 0.005; }

// One stored item of the record.
struct RecordRow {
    PlanItem item;
    bool claimed = false;
};

// Which of the record's lists an item belongs to: its income, its payments,
// or (a card's) annual fee.
int slotOf(const PlanItem& item, bool feeApart) {
    if (item.kind == "income") return 2;
    return feeApart && item.recurrence == "yearly" ? 1 : 0;
}

bool sameSchedule(const PlanItem& a, const PlanItem& b) {
    return a.recurrence == b.recurrence && a.dueDay == b.dueDay && a.dueMonth == b.dueMonth;
}

// Still exactly as the record made it: the user has neither ticked nor edited it.
bool untouched(const PlanItem& row, const PlanItem& placed) {
    return !row.paid && row.name == placed.name && sameAmount(row.amount, placed.amount) && sameSchedule(row, placed);
}

Result<std::vector<RecordRow>> readRecordRows(Connection& db, const std::string& planId, const std::string& refId) {
    auto query = db.prepare(
        "SELECT id, kind, week, name, recurrence, due_day, due_month, sort_order, amount, paid, disabled"
        " FROM plan_items WHERE plan_id = ? AND ref_id = ? AND kind IN ('expense', 'income')"
        " ORDER BY week, sort_order, rowid");
    if (!query) return fail(query.error());
    query->bindAll(planId, refId);
    std::vector<RecordRow> rows;
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return rows;
        PlanItem item;
        item.id = query->text(0);
        item.kind = query->text(1);
        item.week = static_cast<int>(query->integer(2));
        item.refId = refId;
        item.name = query->text(3);
        item.recurrence = query->text(4);
        item.dueDay = static_cast<int>(query->integer(5));
        item.dueMonth = static_cast<int>(query->integer(6));
        item.sortOrder = static_cast<int>(query->integer(7));
        item.amount = query->real(8);
        item.paid = query->integer(9) != 0;
        item.disabled = query->integer(10) != 0;
        rows.push_back(RecordRow{std::move(item), false});
    }
}

std::vector<PlanItem> itemsInSlot(const PeriodItems& placed, int slot, bool feeApart) {
    std::vector<PlanItem> items;
    for (const auto* list : {&placed.expenses, &placed.income}) {
        for (const PlanItem& item : *list) {
            if (slotOf(item, feeApart) == slot) items.push_back(item);
        }
    }
    return items;
}

// Gives a row the new item's name, amount and schedule. A new schedule may
// give it another due date, so the row is put back in its list at that date.
Result<void> followItem(Connection& db, const StoredPlan& plan, const PlanItem& row, const PlanItem& wanted) {
    if (sameSchedule(row, wanted)) {
        return runStatement(db, "UPDATE plan_items SET name = ?, amount = ? WHERE id = ?", wanted.name,
                            wanted.amount, row.id);
    }
    if (auto removed = runStatement(db, "DELETE FROM plan_items WHERE id = ?", row.id); !removed) return removed;
    PlanItem moved = wanted;
    moved.id = row.id;
    moved.disabled = row.disabled;
    moved.paid = false;
    return insertPlanItemTx(db, plan.id, plan.periods, std::move(moved));
}

// Brings one list of the record in one period from the old placement to the
// new one; answers whether anything changed.
Result<bool> syncSlot(Connection& db, const StoredPlan& plan, std::vector<RecordRow*>& held,
                      const std::vector<PlanItem>& olds, const std::vector<PlanItem>& news) {
    std::vector<RecordRow*> claimed;
    for (const PlanItem& old : olds) {
        for (RecordRow* row : held) {
            if (row->claimed || !untouched(row->item, old)) continue;
            row->claimed = true;
            claimed.push_back(row);
            break;
        }
    }
    bool changed = false;
    for (std::size_t k = 0; k < claimed.size(); ++k) {
        const PlanItem& row = claimed[k]->item;
        if (k >= news.size()) {
            if (auto removed = runStatement(db, "DELETE FROM plan_items WHERE id = ?", row.id); !removed) {
                return fail(removed.error());
            }
            changed = true;
        } else if (!untouched(row, news[k])) {
            if (auto followed = followItem(db, plan, row, news[k]); !followed) return fail(followed.error());
            changed = true;
        }
    }
    // An occurrence the period already holds in any state (ticked, edited,
    // moved here) or that the user removed is not added again.
    const std::size_t covered = std::max(olds.size(), held.size());
    for (std::size_t k = covered; k < news.size(); ++k) {
        PlanItem added = news[k];
        added.id = newUuid();
        if (auto inserted = insertPlanItemTx(db, plan.id, plan.periods, std::move(added)); !inserted) {
            return fail(inserted.error());
        }
        changed = true;
    }
    return changed;
}

std::vector<PlanSource> keepOwed(std::vector<PlanSource> sources) {
    std::erase_if(sources, [](const PlanSource& source) { return source.amount <= 0; });
    return sources;
}

}  // namespace

RecordPlacement placementOf(const std::optional<Expense>& expense) {
    RecordPlacement placement;
    if (!expense) return placement;
    placement.refId = expense->id;
    if (expense->active) {
        PlanSource source;
        static_cast<Expense&>(source) = *expense;
        placement.sources.push_back(std::move(source));
    }
    return placement;
}

RecordPlacement placementOf(const std::optional<Income>& income) {
    RecordPlacement placement;
    if (!income) return placement;
    placement.refId = income->id;
    if (income->active) placement.income.push_back(*income);
    return placement;
}

RecordPlacement placementOf(const std::optional<Loan>& loan) {
    RecordPlacement placement;
    if (!loan) return placement;
    placement.refId = loan->id;
    placement.sources = keepOwed({loanPayment(*loan)});
    return placement;
}

RecordPlacement placementOf(const std::optional<CreditCard>& card) {
    RecordPlacement placement;
    placement.feeApart = true;
    if (!card) return placement;
    placement.refId = card->id;
    placement.sources = keepOwed({cardPaymentSource(*card), cardAnnualFeeSource(*card)});
    return placement;
}

Result<int> syncRecordOnPlanTx(Connection& db, const RecordPlacement& before, const RecordPlacement& after,
                               Clock::time_point now) {
    const std::string& refId = after.refId.empty() ? before.refId : after.refId;
    if (refId.empty()) return 0;
    auto stored = readStoredPlan(db);
    if (!stored) return fail(stored.error());
    if (!*stored) return 0;
    const StoredPlan& plan = **stored;

    const std::vector<PeriodItems> oldPlaced = placeItems(plan.periods, before.sources, before.income);
    const std::vector<PeriodItems> newPlaced = placeItems(plan.periods, after.sources, after.income);
    auto rows = readRecordRows(db, plan.id, refId);
    if (!rows) return fail(rows.error());

    const bool feeApart = before.feeApart || after.feeApart;
    int changedPeriods = 0;
    for (int period : openPeriods(plan.periods, now)) {
        const auto index = static_cast<std::size_t>(period);
        bool changed = false;
        for (int slot = 0; slot < 3; ++slot) {
            std::vector<RecordRow*> held;
            for (RecordRow& row : *rows) {
                if (row.item.week == period && slotOf(row.item, feeApart) == slot) held.push_back(&row);
            }
            auto synced = syncSlot(db, plan, held, itemsInSlot(oldPlaced[index], slot, feeApart),
                                   itemsInSlot(newPlaced[index], slot, feeApart));
            if (!synced) return fail(synced.error());
            changed = changed || *synced;
        }
        if (changed) ++changedPeriods;
    }
    return changedPeriods;
}

void syncRecordOnPlan(Connection& db, const RecordPlacement& before, const RecordPlacement& after) {
    (void)logFailure(operation, syncRecordOnPlanTx(db, before, after, Clock::now()));
}

}  // namespace fenrow
