// Plan generation.
#include "plan/generate.hpp"

#include <algorithm>

#include "plan/due_dates.hpp"
#include "plan/placement.hpp"
#include "plan/plan_store.hpp"
#include "plan/sources.hpp"
#include "store/settings.hpp"
#include "util/log.hpp"
#include "util/uuid.hpp"

namespace fenrow {

namespace {

PlanItem newItem(const char* kind, int week, const std::string& refId, std::string name,
                 const std::string& recurrence, int dueDay, int dueMonth, double amount) {
    return PlanItem{{}, kind, week, refId, std::move(name), recurrence, dueDay, dueMonth, 0, amount, false, false, {}, {}, false, {}};
}

// A period's items, each with the date that orders it in its list.
using KeyedList = std::vector<std::pair<Date, PlanItem>>;
struct KeyedItems {
    KeyedList expenses;
    KeyedList income;
};

// A daily amount counts once for every day of its period, and its name says for how many.
void spreadOverPeriod(PlanItem& item, int days) {
    item.amount *= days;
    item.name += days == 1 ? " (1 day)" : fmt::format(" ({} days)", days);
}

// Files one occurrence's item under its period, dated by the occurrence when
// it has a day of its own, else by where its schedule falls from the period start.
void addOccurrence(std::vector<KeyedItems>& placed, const std::vector<StoredPeriod>& periods,
                   const Occurrence& occurrence, KeyedList KeyedItems::*list, PlanItem item) {
    const auto index = static_cast<std::size_t>(occurrence.period);
    const auto start = parseDate(periods[index].start);
    if (item.recurrence == "daily") spreadOverPeriod(item, periodDays(periods[index]));
    Date key{};
    if (occurrence.date) {
        key = *occurrence.date;
        item.dueOn = formatDate(*occurrence.date);
    }
    // A schedule without a day of its own keeps its place in the list after the dated ones.
    if (start && (!occurrence.date || item.dueDay < 1)) {
        key = effectiveSortKey(*start, item.recurrence, item.dueDay, item.dueMonth);
    }
    (placed[index].*list).emplace_back(key, std::move(item));
}

// Earliest first; equal dates keep the order the sources came in.
std::vector<PlanItem> sortedByDueDate(KeyedList& keyed) {
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PlanItem> items;
    items.reserve(keyed.size());
    for (auto& entry : keyed) items.push_back(std::move(entry.second));
    return items;
}

// Gives each item of a new plan its id and its position in its list, the ids
// drawn in one go: a long plan has tens of thousands of items.
void numberItems(std::vector<PeriodItems>& periods) {
    std::size_t count = 0;
    for (const PeriodItems& period : periods) count += period.expenses.size() + period.income.size();
    std::vector<std::string> ids = newUuids(count);
    auto nextId = ids.begin();
    for (PeriodItems& period : periods) {
        for (auto* list : {&period.expenses, &period.income}) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                (*list)[i].id = std::move(*nextId++);
                (*list)[i].sortOrder = static_cast<int>(i);
            }
        }
    }
}

// Deletes every plan and stores the new one, all or nothing. Each failure is
// logged under the step that failed; the transaction then rolls back.
Result<void> replacePlanTx(Connection& db, const StoredPlan& plan, const std::vector<PeriodItems>& items) {
    auto transaction = Transaction::begin(db);
    if (!transaction) {
        logf("GeneratePlan: {}", transaction.error());
        return fail(transaction.error());
    }
    if (auto cleared = db.exec("DELETE FROM plan_items; DELETE FROM plan_item_skips; DELETE FROM plans"); !cleared) {
        logf("GeneratePlan delete old plan: {}", cleared.error());
        return cleared;
    }
    auto insertPlan = db.prepare("INSERT INTO plans (id, period_type, periods_json) VALUES (?, ?, ?)");
    auto planInserted = insertPlan ? insertPlan->bindAll(plan.id, plan.periodType, encodePeriods(plan.periods)).run()
                                   : Result<void>(fail(insertPlan.error()));
    if (!planInserted) {
        logf("GeneratePlan insert plan: {}", planInserted.error());
        return planInserted;
    }
    auto writer = PlanItemWriter::prepare(db);
    if (!writer) {
        logf("GeneratePlan insert item: {}", writer.error());
        return fail(writer.error());
    }
    for (const PeriodItems& period : items) {
        for (const auto* list : {&period.expenses, &period.income}) {
            for (const PlanItem& item : *list) {
                if (auto inserted = writer->insert(plan.id, item); !inserted) {
                    logf("GeneratePlan insert item: {}", inserted.error());
                    return inserted;
                }
            }
        }
    }
    if (auto committed = transaction->commit(); !committed) {
        logf("GeneratePlan: {}", committed.error());
        return committed;
    }
    return {};
}

}  // namespace

std::vector<PeriodItems> placeItems(const std::vector<StoredPeriod>& periods, const std::vector<PlanSource>& sources,
                                    const std::vector<Income>& income) {
    std::vector<KeyedItems> placed(periods.size());
    for (const PlanSource& source : sources) {
        for (const Occurrence& occurrence : sourceOccurrences(periods, source)) {
            addOccurrence(placed, periods, occurrence, &KeyedItems::expenses,
                          newItem("expense", occurrence.period, source.id, source.name, source.recurrence,
                                  source.dueDay, source.dueMonth, source.amount));
        }
    }
    for (const Income& pay : income) {
        for (const Occurrence& occurrence : assignOccurrences(scheduleOf(pay), periods)) {
            addOccurrence(placed, periods, occurrence, &KeyedItems::income,
                          newItem("income", occurrence.period, pay.id, incomeItemName(pay), pay.recurrence,
                                  pay.dueDay, pay.dueMonth, pay.amount));
        }
    }
    std::vector<PeriodItems> items(periods.size());
    for (std::size_t i = 0; i < periods.size(); ++i) {
        items[i].expenses = sortedByDueDate(placed[i].expenses);
        items[i].income = sortedByDueDate(placed[i].income);
    }
    return items;
}

std::string planTooLong() { return fmt::format("a plan can list at most {} periods", maxPlanPeriods); }

PlanData generatePlan(Connection& db, int count, Clock::time_point now) {
    const PaydaySettings payday = readPaydaySettings(db);
    if (payday.frequency.empty()) {
        PlanData needsSettings;
        needsSettings.needsSettings = true;
        return needsSettings;
    }
    if (count < 1) count = 4;
    if (count > maxPlanPeriods) {
        logf("GeneratePlan: {} periods asked for, at most {} allowed", count, maxPlanPeriods);
        return currentPlan(db);
    }

    StoredPlan plan{newUuid(), payday.frequency,
                    computePeriods(payday, now, count)};
    std::vector<PeriodItems> items = placeItems(plan.periods, expenseSources(db), activeIncome(db));
    numberItems(items);
    (void)replacePlanTx(db, plan, items);
    return currentPlan(db);
}

}  // namespace fenrow
