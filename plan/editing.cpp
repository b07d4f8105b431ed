// Editing single items of the stored plan. A change that writes more than one
// row (an item and its period's flag, a reordered list, adopted marks) runs
// in one transaction, so a failure midway leaves the plan as it was.
#include "plan/editing.hpp"

#include "plan/due_dates.hpp"
#include "plan/placement.hpp"
#include "plan/plan_changes.hpp"
#include "plan/plan_store.hpp"
#include "store/settings.hpp"
#include "util/log.hpp"
#include "util/uuid.hpp"

namespace fenrow {

namespace {

// Reads the item's week column, which holds its period index; -1 when no row matches, so a missing
// item is told apart from a failed query.
Result<int> itemPeriod(Connection& db, const std::string& itemId) {
    auto query = db.prepare("SELECT week FROM plan_items WHERE id = ?");
    if (!query) return fail(query.error());
    query->bindAll(itemId);
    auto row = query->step();
    if (!row) return fail(row.error());
    return *row ? static_cast<int>(query->integer(0)) : -1;
}

// The stored plan when the period index is one the page shows; nothing
// otherwise (an item put in a hidden period could never be seen again).
Result<std::optional<StoredPlan>> planShowingPeriod(Connection& db, int periodIdx, std::string_view operation) {
    auto stored = logFailure(operation, readStoredPlan(db));
    // A failed read and the absence of any plan are passed on unchanged; callers stop on either.
    if (!stored || !*stored) return stored;
    const auto& periods = (*stored)->periods;
    // An out-of-range or hidden period is answered with an empty plan, which callers treat like
    // having no plan at all and so change nothing.
    if (!isPeriodIndex(periods, periodIdx) || periods[static_cast<std::size_t>(periodIdx)].hidden()) {
        logf("{}: period {} is not shown in the plan", operation, periodIdx);
        return std::optional<StoredPlan>();
    }
    return stored;
}

// A one-row, one-column integer query.
Result<int> queryInt(Connection& db, const char* sql, const std::string& planId, int periodIdx) {
    auto query = db.prepare(sql);
    if (!query) return fail(query.error());
    // Binds planId then periodIdx, so each query handed in must take its plan id and period in
    // that order.
    query->bindAll(planId, periodIdx);
    auto row = query->step();
    if (!row) return fail(row.error());
    // No row at all counts as 0.
    return *row ? static_cast<int>(query->integer(0)) : 0;
}

// The day the item falls on in the period it is leaving, as stored text; empty
// when its schedule gives none there. Items stored with their own day keep it.
Result<std::string> dueDayBeforeMove(const std::vector<StoredPeriod>& periods, int from, Connection& db,
                                     const std::string& itemId) {
    // An index outside the list, or dates that do not parse, give the empty text, which the move's
    // NULLIF turns into no stored date.
    if (!isPeriodIndex(periods, from)) return std::string();
    auto dates = periodDates(periods[static_cast<std::size_t>(from)]);
    if (!dates) return std::string();
    auto query = db.prepare("SELECT recurrence, due_day, due_month FROM plan_items WHERE id = ?");
    if (!query) return fail(query.error());
    query->bindAll(itemId);
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return std::string();
    auto day = dueDayIn(*dates, query->text(0), static_cast<int>(query->integer(1)), static_cast<int>(query->integer(2)));
    return day ? formatDate(*day) : std::string();
}

// Notes that the user deleted this occurrence of its record, so a later
// change of the record (pausing and resuming it too) does not bring it back.
// Items added by hand and items without a day stand for no occurrence.
Result<void> noteSkippedOccurrence(Connection& db, const std::string& itemId) {
    auto query = db.prepare(
        "SELECT plan_id, ref_id, recurrence, due_month, COALESCE(due_date, '') FROM plan_items WHERE id = ?");
    if (!query) return fail(query.error());
    query->bindAll(itemId);
    auto row = query->step();
    if (!row) return fail(row.error());
    // A missing row, or an empty ref_id as addTemporaryPlanItem leaves it, records nothing and
    // still succeeds.
    if (!*row || query->text(1).empty()) return {};
    const auto dueOn = parseDate(query->text(4));
    // When the stored day does not parse, nothing is recorded.
    if (!dueOn) return {};
    // OR IGNORE lets a second deletion of an already recorded occurrence succeed without adding a
    // duplicate row.
    return runStatement(db, "INSERT OR IGNORE INTO plan_item_skips (plan_id, ref_id, occurrence) VALUES (?, ?, ?)",
                        query->text(0), query->text(1),
                        occurrenceKey(query->text(2), static_cast<int>(query->integer(3)), *dueOn));
}

bool isItemKind(const std::string& kind) { return kind == "expense" || kind == "income" || kind == "separator"; }

}  // namespace

// A failed lookup is logged and answered with -1, the same as a missing item.
int planItemPeriod(Connection& db, const std::string& itemId) {
    auto period = logFailure("planItemPeriod", itemPeriod(db, itemId));
    return period ? *period : -1;
}

// Reads the whole period list, sets the flags in memory and writes the list back in one
// storePeriods call, so every index given lands together.
Result<void> setPeriodsModified(Connection& db, const std::vector<int>& periodIdxs, bool flag) {
    auto stored = readStoredPlan(db);
    if (!stored) return fail(stored.error());
    if (!*stored) return {};
    StoredPlan& plan = **stored;
    bool changed = false;
    for (int index : periodIdxs) {
        if (!isPeriodIndex(plan.periods, index)) continue;
        StoredPeriod& period = plan.periods[static_cast<std::size_t>(index)];
        // Compared before the assignment, so changed becomes true only when some flag actually
        // flips; with none flipped nothing is written.
        changed = changed || period.modified != flag;
        period.modified = flag;
    }
    return changed ? storePeriods(db, plan.id, plan.periods) : Result<void>();
}

void markPeriodModified(Connection& db, int periodIdx, bool flag) {
    (void)logFailure("markPeriodModified", setPeriodsModified(db, {periodIdx}, flag));
}

// The CASE turns 1 into 0 and any other value into 1; an unknown id updates no row, and the
// current plan is returned either way.
PlanData togglePlanItem(Connection& db, const std::string& itemId) {
    (void)logFailure("TogglePlanItem",
                     runStatement(db, "UPDATE plan_items SET paid = CASE paid WHEN 1 THEN 0 ELSE 1 END WHERE id = ?",
                                  itemId));
    return currentPlan(db);
}

PlanData togglePlanItemDisabled(Connection& db, const std::string& itemId) {
    (void)logFailure(
        "TogglePlanItemDisabled",
        runStatement(db, "UPDATE plan_items SET disabled = CASE disabled WHEN 1 THEN 0 ELSE 1 END WHERE id = ?",
                     itemId));
    return currentPlan(db);
}

PlanData editPlanItem(Connection& db, const std::string& itemId, const std::string& name, double amount) {
    constexpr std::string_view operation = "EditPlanItem";
    runInTransaction(db, operation, [&]() -> Result<void> {
        // Looked up first, so the mark lands on the period the item is in.
        auto period = logFailure(operation, itemPeriod(db, itemId));
        if (!period) return fail(period.error());
        // A missing item ends the transaction with success and no change.
        if (*period < 0) return {};
        // The amount is forced to 0 in SQL by the row's own kind, so the caller need not know
        // whether the item is a separator.
        auto updated = logFailure(
            operation,
            runStatement(db,
                         "UPDATE plan_items SET name = ?, amount = CASE kind WHEN 'separator' THEN 0 ELSE ? END"
                         " WHERE id = ?",
                         name, amount, itemId));
        if (!updated) return updated;
        return logFailure("markPeriodModified", setPeriodsModified(db, {*period}, true));
    });
    return currentPlan(db);
}

PlanData addTemporaryPlanItem(Connection& db, int periodIdx, const std::string& kind, const std::string& name,
                              double amount) {
    constexpr std::string_view operation = "AddTemporaryPlanItem";
    // The kind is checked before any transaction opens, so an unknown kind only logs and reads the
    // plan.
    if (!isItemKind(kind)) {
        logf("AddTemporaryPlanItem: unknown item kind {:?}", kind);
        return currentPlan(db);
    }
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto stored = planShowingPeriod(db, periodIdx, operation);
        if (!stored) return fail(stored.error());
        if (!*stored) return {};
        // After every item of its own list: income, or expenses with their separators.
        auto last = logFailure(operation, queryInt(db,
                                                   kind == "income"
                                                       ? "SELECT MAX(sort_order) FROM plan_items WHERE plan_id = ?"
                                                         " AND week = ? AND kind = 'income'"
                                                       : "SELECT MAX(sort_order) FROM plan_items WHERE plan_id = ?"
                                                         " AND week = ? AND kind IN ('expense', 'separator')",
                                                   (*stored)->id, periodIdx));
        if (!last) return fail(last.error());
        // The empty ref_id marks the item as added by hand, so deleting it later records no skip;
        // recurrence "once" with day and month 0 gives it no due date in any period.
        const PlanItem item{newUuid(), kind,  periodIdx, "",    name,  "once", 0, 0, *last + 1,
                            kind == "separator" ? 0 : amount, false, false, {}};
        auto writer = logFailure(operation, PlanItemWriter::prepare(db));
        if (!writer) return fail(writer.error());
        if (auto inserted = logFailure(operation, writer->insert((*stored)->id, item)); !inserted) return inserted;
        // The mark is written in the same transaction, so a failed mark also undoes the insert.
        return logFailure("markPeriodModified", setPeriodsModified(db, {periodIdx}, true));
    });
    return currentPlan(db);
}

PlanData deletePlanItem(Connection& db, const std::string& itemId) {
    constexpr std::string_view operation = "DeletePlanItem";
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto period = logFailure(operation, itemPeriod(db, itemId));
        if (!period) return fail(period.error());
        if (*period < 0) return {};
        // The skip is noted before the delete because it reads the item's row, which is gone
        // afterwards.
        if (auto noted = logFailure(operation, noteSkippedOccurrence(db, itemId)); !noted) return noted;
        auto removed = logFailure(operation, runStatement(db, "DELETE FROM plan_items WHERE id = ?", itemId));
        if (!removed) return removed;
        return logFailure("markPeriodModified", setPeriodsModified(db, {*period}, true));
    });
    return currentPlan(db);
}

PlanData movePlanItem(Connection& db, const std::string& itemId, int targetPeriodIdx) {
    constexpr std::string_view operation = "MovePlanItem";
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto from = logFailure(operation, itemPeriod(db, itemId));
        if (!from) return fail(from.error());
        if (*from < 0) return {};
        // Only the target must be shown; the source period is merely looked up.
        auto stored = planShowingPeriod(db, targetPeriodIdx, operation);
        if (!stored) return fail(stored.error());
        if (!*stored) return {};
        // After every item of the target period, whatever its list: -1 + 1 = 0 in an empty one.
        auto last = logFailure(operation, queryInt(db,
                                                   "SELECT COALESCE(MAX(sort_order), -1) FROM plan_items"
                                                   " WHERE plan_id = ? AND week = ?",
                                                   (*stored)->id, targetPeriodIdx));
        if (!last) return fail(last.error());
        // The item keeps the day it was due where it came from, so the plan can
        // tell when it now sits in a period that starts after that day.
        auto dueOn = logFailure(operation, dueDayBeforeMove((*stored)->periods, *from, db, itemId));
        if (!dueOn) return fail(dueOn.error());
        // COALESCE keeps a due_date the item already has, so an item moved twice keeps the day of
        // its first period; NULLIF stores no date when the day text is empty.
        auto moved = logFailure(
            operation, runStatement(db,
                                    "UPDATE plan_items SET week = ?, sort_order = ?,"
                                    " due_date = COALESCE(due_date, NULLIF(?, '')) WHERE id = ?",
                                    targetPeriodIdx, *last + 1, *dueOn, itemId));
        if (!moved) return moved;
        // A move within one period names it twice, which setPeriodsModified handles as a single
        // mark; the item then goes to the end of that period.
        return logFailure("markPeriodModified", setPeriodsModified(db, {*from, targetPeriodIdx}, true));
    });
    return currentPlan(db);
}

PlanData reorderPlanItems(Connection& db, const std::vector<std::string>& itemIds) {
    constexpr std::string_view operation = "ReorderPlanItems";
    // An empty list returns before any transaction, marking nothing.
    if (itemIds.empty()) return currentPlan(db);
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto number = logFailure(operation, db.prepare("UPDATE plan_items SET sort_order = ? WHERE id = ?"));
        if (!number) return fail(number.error());
        for (std::size_t position = 0; position < itemIds.size(); ++position) {
            (void)number->reset();
            // The one prepared statement is reset before each rebinding; ids [b, a] give b 0 and a
            // 1. An id that names no item updates no row.
            auto numbered = number->bindAll(static_cast<std::int64_t>(position), itemIds[position]).run();
            if (!logFailure(operation, numbered)) return numbered;
        }
        // The period is looked up after numbering, from the first id; when that id names no item,
        // no period is marked.
        auto period = logFailure(operation, itemPeriod(db, itemIds.front()));
        if (!period) return fail(period.error());
        if (*period < 0) return {};
        return logFailure("markPeriodModified", setPeriodsModified(db, {*period}, true));
    });
    return currentPlan(db);
}

PlanData adoptLocalPlanMarks(Connection& db, const std::vector<std::string>& disabledItemIds,
                             const std::vector<int>& modifiedPeriodIdxs, const std::string& statementDismissed) {
    constexpr std::string_view operation = "AdoptLocalPlanMarks";
    // With nothing to adopt, no transaction is opened.
    if (disabledItemIds.empty() && modifiedPeriodIdxs.empty() && statementDismissed.empty()) return currentPlan(db);
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto disable = logFailure(operation, db.prepare("UPDATE plan_items SET disabled = 1 WHERE id = ?"));
        if (!disable) return fail(disable.error());
        for (const std::string& id : disabledItemIds) {
            (void)disable->reset();
            // The one disable statement is reset before each id; an id that names no item disables
            // nothing and raises no error.
            if (auto disabled = logFailure(operation, disable->bindAll(id).run()); !disabled) return disabled;
        }
        // An empty index list skips setPeriodsModified, which would still read the whole stored
        // plan before finding nothing to change.
        if (!modifiedPeriodIdxs.empty()) {
            if (auto marked = logFailure("markPeriodModified", setPeriodsModified(db, modifiedPeriodIdxs, true));
                !marked) {
                return marked;
            }
        }
        if (statementDismissed.empty()) return {};
        // The text is stored as given under the stmt_dismissed setting, and a failure here also
        // undoes the disables and marks above.
        return logFailure(operation, writeSetting(db, "stmt_dismissed", statementDismissed));
    });
    return currentPlan(db);
}

}  // namespace fenrow
