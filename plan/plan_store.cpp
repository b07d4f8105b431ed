// Reading and writing the stored plan's rows.
#include "plan/plan_store.hpp"

#include "plan/due_dates.hpp"
#include "plan/placement.hpp"
#include "records/records.hpp"
#include "store/settings.hpp"
#include "util/log.hpp"
#include "util/uuid.hpp"

namespace fenrow {

namespace {

// Adds up the balance of each active account only; with no active accounts the starting balance is
// 0.
double activeBankBalance(Connection& db) {
    double total = 0;
    for (const BankAccount& account : readBankAccounts(db)) {
        if (account.active) total += account.balance;
    }
    return total;
}

// The page's weeks for the visible periods, and for every period index the
// position of the week it shows in (-1 for hidden periods) and its dates.
struct VisibleWeeks {
    std::vector<WeekData> weeks;
    std::vector<int> weekOfPeriod;
    // Filled only for visible periods, and left empty where periodDates gives none; items of such
    // periods get no due date or countsOn.
    std::vector<std::optional<PeriodDates>> dates;
};

// The first pass numbers the visible periods and the second maps each one back from its period
// index. With periods 0 and 2 shown and 1 hidden, the weeks get weekNum 1 and 2 with periodIdx 0
// and 2, and weekOfPeriod becomes {0, -1, 1}.
VisibleWeeks visibleWeeks(const std::vector<StoredPeriod>& periods) {
    VisibleWeeks visible;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (periods[i].hidden()) continue;
        visible.weeks.push_back(WeekData{static_cast<int>(visible.weeks.size()) + 1, static_cast<int>(i),
                                         periods[i].label, periods[i].modified, {}, {}, periods[i].start,
                                         periods[i].end});
    }
    visible.weekOfPeriod.assign(periods.size(), -1);
    visible.dates.resize(periods.size());
    for (std::size_t w = 0; w < visible.weeks.size(); ++w) {
        const auto index = static_cast<std::size_t>(visible.weeks[w].periodIdx);
        visible.weekOfPeriod[index] = static_cast<int>(w);
        visible.dates[index] = periodDates(periods[index]);
    }
    return visible;
}

// A schedule that names no day of its own: daily items and records without
// a due day are shown as their schedule reads, not by the day they
// are stored under.
bool namesNoDay(const PlanItem& item) { return item.recurrence == "daily" || item.dueDay < 1; }

// The item's own due day when it lies in the period, or when an expense was
// moved past it (then marked late); otherwise where its schedule falls in the
// period, as for items stored without a day. Every item also gets the day it
// counts on.
void showDueDate(PlanItem& item, const PeriodDates& period) {
    const auto dueOn = parseDate(item.dueOn);
    // An item with no parsable dueOn counts on its period's first day; otherwise countsOn decides
    // from that day and the period.
    item.countsOn = formatDate(dueOn ? countsOn(*dueOn, period) : period.start);
    if (dueOn) {
        // Only expenses can be late, and only when their day falls before the period starts, e.g.
        // due on the 3rd but moved into a period starting on the 10th; income is never marked
        // late.
        item.late = item.kind == "expense" && *dueOn < period.start;
        // A daily item or one without a due day falls through to its schedule even when its stored
        // day lies inside the period, unless it is late.
        if (item.late || (period.contains(*dueOn) && !namesNoDay(item))) {
            item.dueDate = dueDateText(*dueOn);
            return;
        }
    }
    // Reached when dueOn is missing, lies outside the period without being late, or names no day.
    item.dueDate = actualDueDate(period, item.recurrence, item.dueDay, item.dueMonth);
}

Result<void> readItemsInto(Connection& db, const std::string& planId, VisibleWeeks& visible) {
    // Ordering by week then sort_order, with the larger amount and then insertion order breaking
    // ties, lets items be appended to their week already in display order.
    auto query = db.prepare(
        "SELECT id, kind, week, ref_id, name, recurrence, due_day, due_month, sort_order, amount, paid, disabled,"
        " COALESCE(due_date, '') FROM plan_items WHERE plan_id = ? ORDER BY week, sort_order, amount DESC, rowid");
    if (!query) return fail(query.error());
    query->bindAll(planId);
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return {};
        const std::int64_t week = query->integer(2);
        // Rows whose week lies outside the stored period list, or in a hidden period, are skipped
        // rather than shown.
        if (week < 0 || week >= static_cast<std::int64_t>(visible.weekOfPeriod.size())) continue;
        const int shownIn = visible.weekOfPeriod[static_cast<std::size_t>(week)];
        if (shownIn < 0) continue;
        // Fields follow PlanItem's declaration order; dueDate, late and countsOn start empty or
        // false and are set by showDueDate.
        PlanItem item{query->text(0),
                      query->text(1),
                      static_cast<int>(week),
                      query->text(3),
                      query->text(4),
                      query->text(5),
                      static_cast<int>(query->integer(6)),
                      static_cast<int>(query->integer(7)),
                      static_cast<int>(query->integer(8)),
                      query->real(9),
                      query->integer(10) != 0,
                      query->integer(11) != 0,
                      {},
                      query->text(12),
                      false,
                      {}};
        if (const auto& dates = visible.dates[static_cast<std::size_t>(week)]) showDueDate(item, *dates);
        WeekData& target = visible.weeks[static_cast<std::size_t>(shownIn)];
        (item.kind == "income" ? target.income : target.expenses).push_back(std::move(item));
    }
}

// One row of a period's expense list (expenses and separators) in display
// order, with its sort key when it is an expense: its own due day when stored,
// else where its schedule falls from the period start.
struct ListedRow {
    std::string id;
    std::optional<Date> expenseKey;  // none for separators
};

// Uses the same ordering as readItemsInto, so renumbering follows the order the page shows;
// incomeList picks the income rows, otherwise the expenses and separators.
Result<std::vector<ListedRow>> readItemList(Connection& db, const std::string& planId, int periodIdx,
                                            Date periodStart, bool incomeList) {
    auto query = db.prepare(incomeList ? "SELECT id, kind, recurrence, due_day, due_month, COALESCE(due_date, '') FROM plan_items"
                                         " WHERE plan_id = ? AND week = ? AND kind = 'income'"
                                         " ORDER BY sort_order, amount DESC, rowid"
                                       : "SELECT id, kind, recurrence, due_day, due_month, COALESCE(due_date, '') FROM plan_items"
                                         " WHERE plan_id = ? AND week = ? AND kind IN ('expense', 'separator')"
                                         " ORDER BY sort_order, amount DESC, rowid");
    if (!query) return fail(query.error());
    query->bindAll(planId, periodIdx);
    std::vector<ListedRow> rows;
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return rows;
        ListedRow listed{query->text(0), std::nullopt};
        if (query->text(1) != "separator") {
            // A stored day is used only when the row has a due day of 1 or more; rows without one,
            // or whose day does not parse, take the schedule's key from the period start.
            if (query->integer(3) >= 1) listed.expenseKey = parseDate(query->text(5));
            if (!listed.expenseKey) {
                listed.expenseKey = effectiveSortKey(periodStart, query->text(2), static_cast<int>(query->integer(3)),
                                                     static_cast<int>(query->integer(4)));
            }
        }
        rows.push_back(std::move(listed));
    }
}

// Puts the item before the first expense due later than itself (hand-added
// items sort at the period start, so they never count as later) and shifts
// the rows after it down by one.
Result<void> insertIntoExpenseList(Connection& db, const std::string& planId, const std::vector<ListedRow>& rows,
                                   PlanItem item, Date periodStart) {
    // Items with a due day below 1 sort by their schedule; the others by their dueOn, falling back
    // to the schedule when dueOn does not parse.
    const Date key = item.dueDay < 1 ? effectiveSortKey(periodStart, item.recurrence, item.dueDay, item.dueMonth)
                                     : parseDate(item.dueOn).value_or(effectiveSortKey(periodStart, item.recurrence,
                                                                                       item.dueDay, item.dueMonth));
    std::size_t position = 0;
    while (position < rows.size() && !(rows[position].expenseKey && *rows[position].expenseKey > key)) ++position;

    auto renumber = db.prepare("UPDATE plan_items SET sort_order = ? WHERE id = ?");
    if (!renumber) return fail(renumber.error());
    // Rows before position keep their index and the rest move down one, leaving a gap: four rows
    // with position 3 become 0, 1, 2 and 4, and the item takes 3. The statement is reset before
    // each rebinding so it can run again.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        (void)renumber->reset();
        const auto order = static_cast<std::int64_t>(k < position ? k : k + 1);
        if (auto done = renumber->bindAll(order, rows[k].id).run(); !done) return done;
    }
    auto writer = PlanItemWriter::prepare(db);
    if (!writer) return fail(writer.error());
    // Any sortOrder the caller set is replaced by the chosen position.
    item.sortOrder = static_cast<int>(position);
    return writer->insert(planId, item);
}

}  // namespace

Result<std::optional<StoredPlan>> readStoredPlan(Connection& db) {
    // Reads only the first plans row; with no row the result is an empty optional, not a failure.
    auto query = db.prepare("SELECT id, period_type, periods_json FROM plans LIMIT 1");
    if (!query) return fail(query.error());
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<StoredPlan>();
    StoredPlan plan{query->text(0), query->text(1), {}};
    if (auto periods = decodePeriods(query->text(2))) plan.periods = std::move(*periods);
    return std::optional(std::move(plan));
}

Result<PlanItemWriter> PlanItemWriter::prepare(Connection& db) {
    // NULLIF stores an empty dueOn as NULL; the readers turn it back into an empty string with
    // COALESCE.
    auto statement = db.prepare(
        "INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, due_day, due_month,"
        " sort_order, amount, paid, disabled, due_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULLIF(?, ''))");
    if (!statement) return fail(statement.error());
    return PlanItemWriter(std::move(*statement));
}

// Resets the one statement before binding, so each call reuses it after the previous run. dueOn
// goes to the due_date column; the display text dueDate is not stored.
Result<void> PlanItemWriter::insert(const std::string& planId, const PlanItem& item) {
    (void)insert_.reset();
    insert_.bindAll(item.id, planId, item.week, item.kind, item.refId, item.name, item.recurrence, item.dueDay,
                    item.dueMonth, item.sortOrder, item.amount, item.paid, item.disabled, item.dueOn);
    return insert_.run();
}

PlanData currentPlan(Connection& db) {
    auto stored = readStoredPlan(db);
    // When the plan row cannot be read, the page gets a default PlanData, with exists and
    // needsSettings both false.
    if (!stored) {
        logf("GetCurrentPlan: {}", stored.error());
        return PlanData{};
    }
    if (!*stored) {
        PlanData none;
        // needsSettings is set when the stored payday frequency is empty.
        none.needsSettings = readPaydaySettings(db).frequency.empty();
        return none;
    }
    const StoredPlan& plan = **stored;
    VisibleWeeks visible = visibleWeeks(plan.periods);
    // A failed item read is only logged; the plan is still returned with the items read before the
    // failure.
    if (auto read = readItemsInto(db, plan.id, visible); !read) logf("GetCurrentPlan: {}", read.error());
    PlanData data;
    data.id = plan.id;
    data.exists = true;
    data.periodType = plan.periodType;
    data.dateRange = planDateRange(plan.periods);
    data.startingBalance = activeBankBalance(db);
    data.weeks = std::move(visible.weeks);
    return data;
}

Result<void> insertPlanRowTx(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods,
                             int periodIdx, const std::string& refId, const std::string& name, double amount,
                             const std::string& recurrence, int dueDay, int dueMonth, std::optional<Date> dueOn) {
    // A period index outside the list gives success with nothing written.
    if (periodIdx < 0 || periodIdx >= static_cast<int>(periods.size())) return {};
    const auto start = parseDate(periods[static_cast<std::size_t>(periodIdx)].start);
    // A period whose start does not parse fails, since the insertion place is derived from that
    // day.
    if (!start) return fail(fmt::format("period {} has no valid start", periodIdx));

    // sortOrder 0 is a placeholder that insertIntoExpenseList replaces; an absent dueOn is stored
    // as NULL.
    const PlanItem item{newUuid(), "expense", periodIdx, refId, name, recurrence, dueDay, dueMonth, 0, amount,
                        false, false, {}, dueOn ? formatDate(*dueOn) : std::string(), false, {}};
    auto rows = readItemList(db, planId, periodIdx, *start, false);
    if (!rows) return fail(rows.error());
    return insertIntoExpenseList(db, planId, *rows, item, *start);
}

Result<void> insertPlanItemTx(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods,
                              PlanItem item) {
    if (item.week < 0 || item.week >= static_cast<int>(periods.size())) return {};
    const auto start = parseDate(periods[static_cast<std::size_t>(item.week)].start);
    if (!start) return fail(fmt::format("period {} has no valid start", item.week));
    // An income item reads the income list, so the insertion and renumbering work on that list
    // instead of the expenses.
    auto rows = readItemList(db, planId, item.week, *start, item.kind == "income");
    if (!rows) return fail(rows.error());
    return insertIntoExpenseList(db, planId, *rows, std::move(item), *start);
}

void insertPlanRow(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods,
                   int periodIdx, const std::string& refId, const std::string& name, double amount,
                   const std::string& recurrence, int dueDay, int dueMonth, std::optional<Date> dueOn) {
    auto inserted =
        insertPlanRowTx(db, planId, periods, periodIdx, refId, name, amount, recurrence, dueDay, dueMonth, dueOn);
    if (!inserted) logf("insertPlanRow: {}", inserted.error());
}

}  // namespace fenrow
