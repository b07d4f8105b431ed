// Record synchronisation. Both schedules are placed through plan generation's
// own placement, so the plan follows a record exactly as a fresh plan would
// place it, and the difference between the two is what reaches the plan.
#include "plan/record_sync.hpp"

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "plan/due_dates.hpp"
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

// Which of the record's lists an item belongs to: its income, its payments,
// or (a card's) annual fee.
int slotOf(const PlanItem& item, bool feeApart) {
    if (item.kind == "income") return 2;
    return feeApart && item.recurrence == "yearly" ? 1 : 0;
}

// What an item stands for among the record's items: its list and the
// occurrence it pays for.
using OccurrenceId = std::pair<int, std::string>;

OccurrenceId occurrenceOf(const PlanItem& item, Date dueOn, bool feeApart) {
    return {slotOf(item, feeApart), occurrenceKey(item.recurrence, item.dueMonth, dueOn)};
}

// One stored item of the record, with the day it stands for.
struct RecordRow {
    PlanItem item;
    Date dueOn;
};

// The day an item stands for: its stored day, or for an item stored without
// one (by an older version) where its schedule falls in its period.
std::optional<Date> storedDay(const PlanItem& item, const std::vector<StoredPeriod>& periods) {
    if (auto day = parseDate(item.dueOn)) return day;
    if (item.week < 0 || item.week >= static_cast<int>(periods.size())) return std::nullopt;
    auto dates = periodDates(periods[static_cast<std::size_t>(item.week)]);
    if (!dates) return std::nullopt;
    return dueDayIn(*dates, item.recurrence, item.dueDay, item.dueMonth).value_or(dates->start);
}

Result<std::vector<RecordRow>> readRecordRows(Connection& db, const StoredPlan& plan, const std::string& refId) {
    auto query = db.prepare(
        "SELECT id, kind, week, name, recurrence, due_day, due_month, sort_order, amount, paid, disabled,"
        " COALESCE(due_date, '') FROM plan_items WHERE plan_id = ? AND ref_id = ? AND kind IN ('expense', 'income')"
        " ORDER BY week, sort_order, rowid");
    if (!query) return fail(query.error());
    query->bindAll(plan.id, refId);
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
        item.dueOn = query->text(11);
        if (auto day = storedDay(item, plan.periods)) rows.push_back(RecordRow{std::move(item), *day});
    }
}

Result<std::set<std::string>> readSkips(Connection& db, const std::string& planId, const std::string& refId) {
    auto query = db.prepare("SELECT occurrence FROM plan_item_skips WHERE plan_id = ? AND ref_id = ?");
    if (!query) return fail(query.error());
    query->bindAll(planId, refId);
    std::set<std::string> skips;
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return skips;
        skips.insert(query->text(0));
    }
}

// Every item a placement puts in the open periods, by the occurrence it stands for.
std::map<OccurrenceId, PlanItem> placedInOpenPeriods(const std::vector<PeriodItems>& placed,
                                                     const std::set<int>& open, bool feeApart) {
    std::map<OccurrenceId, PlanItem> byOccurrence;
    for (int period : open) {
        const PeriodItems& items = placed[static_cast<std::size_t>(period)];
        for (const auto* list : {&items.expenses, &items.income}) {
            for (const PlanItem& item : *list) {
                if (auto day = parseDate(item.dueOn)) byOccurrence.emplace(occurrenceOf(item, *day, feeApart), item);
            }
        }
    }
    return byOccurrence;
}

// Still exactly as the old record placed it: on the day and in the period,
// under the name and amount it was given, and not ticked off. Anything else
// (paid, moved, renamed or re-priced by hand) belongs to the user.
bool asPlaced(const RecordRow& stored, const std::map<OccurrenceId, PlanItem>& oldPlaced, const OccurrenceId& id) {
    const PlanItem& row = stored.item;
    auto old = oldPlaced.find(id);
    if (old == oldPlaced.end() || row.paid) return false;
    const PlanItem& placed = old->second;
    return row.week == placed.week && formatDate(stored.dueOn) == placed.dueOn && row.name == placed.name &&
           sameAmount(row.amount, placed.amount) && row.recurrence == placed.recurrence;
}

// Gives a row the new item's name, amount, schedule and day. A new day may
// lie elsewhere in the list, or in another period: the row is then put back
// at that day's place, keeping its id and its disabled mark.
Result<void> followItem(Connection& db, const StoredPlan& plan, const PlanItem& row, const PlanItem& wanted) {
    if (row.week == wanted.week && row.dueOn == wanted.dueOn) {
        return runStatement(db,
                            "UPDATE plan_items SET name = ?, amount = ?, recurrence = ?, due_day = ?, due_month = ?,"
                            " due_date = NULLIF(?, '') WHERE id = ?",
                            wanted.name, wanted.amount, wanted.recurrence, wanted.dueDay, wanted.dueMonth,
                            wanted.dueOn, row.id);
    }
    if (auto removed = runStatement(db, "DELETE FROM plan_items WHERE id = ?", row.id); !removed) return removed;
    PlanItem moved = wanted;
    moved.id = row.id;
    moved.disabled = row.disabled;
    moved.paid = false;
    return insertPlanItemTx(db, plan.id, plan.periods, std::move(moved));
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
    const bool feeApart = before.feeApart || after.feeApart;
    const std::set<int> open = openPeriods(plan.periods, now);

    const auto oldPlaced = placedInOpenPeriods(placeItems(plan.periods, before.sources, before.income), open, feeApart);
    auto newPlaced = placedInOpenPeriods(placeItems(plan.periods, after.sources, after.income), open, feeApart);
    auto rows = readRecordRows(db, plan, refId);
    if (!rows) return fail(rows.error());
    auto skips = readSkips(db, plan.id, refId);
    if (!skips) return fail(skips.error());

    // The record's own items are matched to the new placement by what they
    // pay for, else by their day (a new recurrence pays for other spans).
    std::map<std::pair<int, std::string>, OccurrenceId> newByDay;
    for (const auto& [id, item] : newPlaced) newByDay.emplace(std::pair(id.first, item.dueOn), id);
    // Days the old record placed that no item stands for: the user deleted them.
    std::set<std::pair<int, std::string>> gone;
    for (const auto& [id, item] : oldPlaced) gone.emplace(id.first, item.dueOn);
    for (const RecordRow& row : *rows) gone.erase({slotOf(row.item, feeApart), formatDate(row.dueOn)});

    std::set<int> changed;
    std::set<OccurrenceId> held;
    std::set<std::pair<int, std::string>> heldDays;
    // The record's items as they stand: the user's stay and keep their
    // occurrence; then the record's own follow it to the new placement or go.
    const auto isUsers = [&](const RecordRow& row) {
        return !open.contains(row.item.week) ||
               !asPlaced(row, oldPlaced, occurrenceOf(row.item, row.dueOn, feeApart));
    };
    for (const RecordRow& row : *rows) {
        if (!isUsers(row)) continue;
        held.insert(occurrenceOf(row.item, row.dueOn, feeApart));
        heldDays.emplace(slotOf(row.item, feeApart), formatDate(row.dueOn));
    }
    for (const RecordRow& row : *rows) {
        if (isUsers(row)) continue;
        const OccurrenceId id = occurrenceOf(row.item, row.dueOn, feeApart);
        auto wanted = newPlaced.find(id);
        if (wanted == newPlaced.end()) {
            if (auto sameDay = newByDay.find({id.first, formatDate(row.dueOn)}); sameDay != newByDay.end()) {
                wanted = newPlaced.find(sameDay->second);
            }
        }
        if (wanted == newPlaced.end() || held.contains(wanted->first)) {
            if (auto removed = runStatement(db, "DELETE FROM plan_items WHERE id = ?", row.item.id); !removed) {
                return fail(removed.error());
            }
            changed.insert(row.item.week);
            continue;
        }
        held.insert(wanted->first);
        const PlanItem& target = wanted->second;
        if (row.item.week == target.week && row.item.dueOn == target.dueOn && row.item.name == target.name &&
            sameAmount(row.item.amount, target.amount) && row.item.recurrence == target.recurrence &&
            row.item.dueDay == target.dueDay &&
            row.item.dueMonth == target.dueMonth) {
            continue;
        }
        if (auto followed = followItem(db, plan, row.item, target); !followed) return fail(followed.error());
        changed.insert(row.item.week);
        changed.insert(target.week);
    }
    // What the new record places that nothing stands for yet, unless the user
    // holds that day or deleted it: by hand (noted), or while the old record
    // placed it too.
    for (auto& [id, item] : newPlaced) {
        const std::pair<int, std::string> day{id.first, item.dueOn};
        if (held.contains(id) || heldDays.contains(day) || skips->contains(id.second) || gone.contains(day) ||
            oldPlaced.contains(id)) {
            continue;
        }
        item.id = newUuid();
        const int week = item.week;
        if (auto inserted = insertPlanItemTx(db, plan.id, plan.periods, std::move(item)); !inserted) {
            return fail(inserted.error());
        }
        changed.insert(week);
    }
    return static_cast<int>(changed.size());
}

void syncRecordOnPlan(Connection& db, const RecordPlacement& before, const RecordPlacement& after) {
    (void)logFailure(operation, syncRecordOnPlanTx(db, before, after, Clock::now()));
}

}  // namespace fenrow
