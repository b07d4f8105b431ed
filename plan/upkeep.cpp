// Plan upkeep. Every change to an existing plan runs in one transaction, so a
// failure midway leaves the plan as it was; regenerating the whole plan, or
// extending a plan that has no periods left, goes through generation, which
// replaces the plan all or nothing itself.
#include "plan/upkeep.hpp"

#include <algorithm>

#include "plan/calendar.hpp"
#include "plan/generate.hpp"
#include "plan/placement.hpp"
#include "plan/plan_changes.hpp"
#include "plan/plan_store.hpp"
#include "plan/sources.hpp"
#include "store/settings.hpp"
#include "util/log.hpp"

namespace fenrow {

namespace {

// Runs change(plan) in one transaction on the stored plan when one exists and
// periodIdx names one of its periods.
template <class Change>
void changePeriod(Connection& db, int periodIdx, std::string_view operation, Change&& change) {
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto stored = logFailure(operation, readStoredPlan(db));
        if (!stored) return fail(stored.error());
        if (!*stored || !isPeriodIndex((*stored)->periods, periodIdx)) return {};
        return change(**stored, static_cast<std::size_t>(periodIdx));
    });
}

// A rebuilt period holds every occurrence again: the deletions noted for
// them are forgotten.
Result<void> forgetSkips(Connection& db, const std::string& planId, const PeriodItems& items) {
    for (const auto* list : {&items.expenses, &items.income}) {
        for (const PlanItem& item : *list) {
            const auto dueOn = parseDate(item.dueOn);
            if (!dueOn) continue;
            auto forgotten = runStatement(db, "DELETE FROM plan_item_skips WHERE plan_id = ? AND ref_id = ? AND occurrence = ?",
                                          planId, item.refId, occurrenceKey(item.recurrence, item.dueMonth, *dueOn));
            if (!forgotten) return forgotten;
        }
    }
    return {};
}

// The periods that follow the list's last one: count of them, each starting
// where the one before ends and ending at the next payday of the schedule.
Result<std::vector<StoredPeriod>> followingPeriods(const StoredPeriod& last, const PaydaySettings& payday,
                                                  int count) {
    auto start = parseDate(last.end);
    if (!start) return fail(fmt::format("the last period's end {:?} is not a date", last.end));
    std::vector<StoredPeriod> added;
    for (int i = 0; i < count; ++i) {
        const Date next = nextPeriodStart(payday, *start);
        added.push_back(StoredPeriod{formatDate(*start), formatDate(next), periodLabel(*start, next)});
        start = next;
    }
    return added;
}

// Lengthens the plan by count periods and fills only the new ones.
Result<void> extendPlanTx(Connection& db, StoredPlan plan, const PaydaySettings& payday, int count) {
    const int firstNew = static_cast<int>(plan.periods.size());
    // Items may linger for periods that were dropped from the end.
    if (auto cleared = logFailure("ExtendPlan", deleteItemsFrom(db, plan.id, firstNew)); !cleared) return cleared;
    auto added = logFailure("ExtendPlan", followingPeriods(plan.periods.back(), payday, count));
    if (!added) return fail(added.error());
    plan.periods.insert(plan.periods.end(), added->begin(), added->end());

    // Placed over the whole list, so monthly walks and occurrence limits see
    // the earlier periods exactly as generation would have.
    const std::vector<PeriodItems> placed = placeItems(plan.periods, expenseSources(db), activeIncome(db));
    for (std::size_t i = static_cast<std::size_t>(firstNew); i < placed.size(); ++i) {
        auto inserted = logFailure("ExtendPlan insert item", insertPeriodItems(db, plan.id, placed[i]));
        if (!inserted) return inserted;
    }
    return logFailure("ExtendPlan update periods", storePeriods(db, plan.id, plan.periods));
}

}  // namespace

int listedPeriodCount(Connection& db) {
    auto stored = readStoredPlan(db);
    if (!stored || !*stored) return 0;
    std::vector<StoredPeriod> periods = (*stored)->periods;
    dropTrailingDeleted(periods);
    return static_cast<int>(periods.size());
}

PlanData regeneratePeriod(Connection& db, int periodIdx) {
    constexpr std::string_view operation = "RegeneratePeriod";
    changePeriod(db, periodIdx, operation, [&](StoredPlan& plan, std::size_t index) -> Result<void> {
        if (auto cleared = logFailure(operation, deletePeriodItems(db, plan.id, periodIdx)); !cleared) return cleared;
        const std::vector<PeriodItems> placed = placeItems(plan.periods, expenseSources(db), activeIncome(db));
        if (auto inserted = logFailure(operation, insertPeriodItems(db, plan.id, placed[index])); !inserted) {
            return inserted;
        }
        if (auto forgotten = logFailure(operation, forgetSkips(db, plan.id, placed[index])); !forgotten) {
            return forgotten;
        }
        if (!plan.periods[index].modified) return {};
        plan.periods[index].modified = false;
        return logFailure(operation, storePeriods(db, plan.id, plan.periods));
    });
    return currentPlan(db);
}

PlanData regeneratePlan(Connection& db, Clock::time_point now) {
    auto stored = logFailure("RegeneratePlan", readStoredPlan(db));
    if (!stored) return currentPlan(db);
    int count = 0;
    if (*stored) {
        const auto& periods = (*stored)->periods;
        count = static_cast<int>(std::count_if(periods.begin(), periods.end(), [](const StoredPeriod& period) {
            return !period.deleted;
        }));
    }
    return generatePlan(db, count > 0 ? count : 4, now);
}

PlanData extendPlan(Connection& db, int count, Clock::time_point now) {
    const PaydaySettings payday = readPaydaySettings(db);
    if (payday.frequency.empty()) {
        PlanData needsSettings;
        needsSettings.needsSettings = true;
        return needsSettings;
    }
    if (count < 1) return currentPlan(db);
    if (count > maxPlanPeriods) {
        logf("ExtendPlan: {} periods asked for, at most {} allowed", count, maxPlanPeriods);
        return currentPlan(db);
    }
    auto stored = logFailure("ExtendPlan", readStoredPlan(db));
    if (!stored) return currentPlan(db);
    if (!*stored) return generatePlan(db, count, now);
    StoredPlan plan = std::move(**stored);
    dropTrailingDeleted(plan.periods);
    if (plan.periods.empty()) return generatePlan(db, count, now);
    runInTransaction(db, "ExtendPlan", [&] { return extendPlanTx(db, std::move(plan), payday, count); });
    return currentPlan(db);
}

PlanData archivePeriod(Connection& db, int periodIdx) {
    constexpr std::string_view operation = "ArchivePeriod";
    changePeriod(db, periodIdx, operation, [&](StoredPlan& plan, std::size_t index) -> Result<void> {
        plan.periods[index].archived = true;
        plan.periods[index].modified = false;
        auto enabled = logFailure(
            operation, runStatement(db, "UPDATE plan_items SET disabled = 0 WHERE plan_id = ? AND week = ?", plan.id,
                                    periodIdx));
        if (!enabled) return enabled;
        return logFailure(operation, storePeriods(db, plan.id, plan.periods));
    });
    return currentPlan(db);
}

PlanData archiveEndedPeriods(Connection& db, Clock::time_point now) {
    constexpr std::string_view operation = "ArchiveEndedPeriods";
    runInTransaction(db, operation, [&]() -> Result<void> {
        auto stored = logFailure(operation, readStoredPlan(db));
        if (!stored) return fail(stored.error());
        if (!*stored) return {};
        StoredPlan& plan = **stored;
        const std::set<int> open = openPeriods(plan.periods, now);
        bool changed = false;
        for (std::size_t i = 0; i < plan.periods.size(); ++i) {
            StoredPeriod& period = plan.periods[i];
            if (period.hidden() || open.count(static_cast<int>(i))) continue;
            period.archived = true;
            period.modified = false;
            changed = true;
            auto enabled = logFailure(operation, runStatement(db, "UPDATE plan_items SET disabled = 0 WHERE plan_id = ?"
                                                                  " AND week = ?", plan.id, static_cast<int>(i)));
            if (!enabled) return enabled;
        }
        return changed ? logFailure(operation, storePeriods(db, plan.id, plan.periods)) : Result<void>();
    });
    return currentPlan(db);
}

PlanData deletePeriod(Connection& db, int periodIdx) {
    constexpr std::string_view operation = "DeletePeriod";
    changePeriod(db, periodIdx, operation, [&](StoredPlan& plan, std::size_t index) -> Result<void> {
        plan.periods[index].deleted = true;
        plan.periods[index].modified = false;
        dropTrailingDeleted(plan.periods);
        // The period's own items, and any left in the periods dropped from the end.
        auto removed = logFailure(operation, deletePeriodItems(db, plan.id, periodIdx));
        if (removed) removed = logFailure(operation, deleteItemsFrom(db, plan.id, static_cast<int>(plan.periods.size())));
        if (!removed) return removed;
        return logFailure(operation, storePeriods(db, plan.id, plan.periods));
    });
    return currentPlan(db);
}

}  // namespace fenrow
