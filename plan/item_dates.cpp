#include "plan/item_dates.hpp"

#include "plan/due_dates.hpp"
#include "plan/plan_store.hpp"
#include "util/log.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

std::vector<PlanItemDate> planItemDates(Connection& db) {
    std::vector<PlanItemDate> dates;
    auto plan = readStoredPlan(db);
    if (!plan) logf("GetPlanItemDates: {}", plan.error());
    if (!plan || !*plan) return dates;
    const auto& periods = (*plan)->periods;

    auto query = db.prepare(
        "SELECT id, week, recurrence, due_day, due_month FROM plan_items WHERE plan_id = ?"
        " ORDER BY week, sort_order, rowid");
    if (!query) {
        logf("GetPlanItemDates: {}", query.error());
        return dates;
    }
    query->bindAll((*plan)->id);
    for (;;) {
        auto row = query->step();
        if (!row) logf("GetPlanItemDates: {}", row.error());
        if (!row || !*row) return dates;
        const std::int64_t week = query->integer(1);
        if (week < 0 || week >= static_cast<std::int64_t>(periods.size())) continue;
        const StoredPeriod& period = periods[static_cast<std::size_t>(week)];
        auto span = periodDates(period);
        if (period.hidden() || !span) continue;
        auto due = dueDayIn(*span, query->text(2), static_cast<int>(query->integer(3)),
                                 static_cast<int>(query->integer(4)));
        dates.push_back(PlanItemDate{query->text(0), period.start, formatDate(addDays(span->end, -1)),
                                     due ? formatDate(*due) : std::string()});
    }
}

}  // namespace fenrow
