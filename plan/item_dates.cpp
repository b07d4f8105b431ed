#include "plan/item_dates.hpp"

#include <map>
#include <optional>
#include <tuple>

#include "plan/due_dates.hpp"
#include "plan/plan_store.hpp"
#include "util/log.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

namespace {

struct StoredRow {
    std::string id;
    std::string kind;
    std::string refId;
    std::string recurrence;
    int dueDay = 0;
    int dueMonth = 0;
    std::string dueDate;
};

// A record's schedule inside one period, so that rows without a stored day
// can be counted off one by one.
using ScheduleKey = std::tuple<std::string, std::string, std::string, int, int>;

// The days a weekly or every-two-weeks schedule repeats after; 0 for schedules
// that fall at most once in a period.
int repeatDays(std::string_view recurrence) {
    if (recurrence == "weekly") return 7;
    if (recurrence == "biweekly") return 14;
    return 0;
}

// The day of a row stored without one: the schedule's first day in the period,
// stepped on by one repeat for each earlier undated row of the same record.
std::optional<Date> reckonedDay(const PeriodDates& period, const StoredRow& row, int earlierRows) {
    auto first = dueDayIn(period, row.recurrence, row.dueDay, row.dueMonth);
    if (!first || earlierRows == 0) return first;
    const Date stepped = addDays(*first, repeatDays(row.recurrence) * earlierRows);
    return period.contains(stepped) ? stepped : first;
}

PlanItemDate datesOf(const StoredRow& row, const StoredPeriod& stored, const PeriodDates& period,
                     std::map<ScheduleKey, int>& undatedSeen) {
    PlanItemDate dates{row.id, stored.start, formatDate(addDays(period.end, -1)), {}, {}};
    std::optional<Date> occurs = parseDate(row.dueDate);
    if (!occurs && !row.refId.empty()) {
        int& earlier = undatedSeen[ScheduleKey{row.kind, row.refId, row.recurrence, row.dueDay, row.dueMonth}];
        occurs = reckonedDay(period, row, earlier++);
    }
    if (!occurs) return dates;
    dates.occursOn = formatDate(*occurs);
    dates.dueOn = period.contains(*occurs) ? dates.occursOn : formatDate(period.start);
    return dates;
}

}  // namespace

std::vector<PlanItemDate> planItemDates(Connection& db) {
    std::vector<PlanItemDate> dates;
    auto plan = readStoredPlan(db);
    if (!plan) logf("GetPlanItemDates: {}", plan.error());
    if (!plan || !*plan) return dates;
    const auto& periods = (*plan)->periods;

    auto query = db.prepare(
        "SELECT id, week, kind, ref_id, recurrence, due_day, due_month, COALESCE(due_date, '') FROM plan_items"
        " WHERE plan_id = ? ORDER BY week, sort_order, rowid");
    if (!query) {
        logf("GetPlanItemDates: {}", query.error());
        return dates;
    }
    query->bindAll((*plan)->id);
    std::int64_t currentWeek = -1;
    std::map<ScheduleKey, int> undatedSeen;  // per period
    for (;;) {
        auto row = query->step();
        if (!row) logf("GetPlanItemDates: {}", row.error());
        if (!row || !*row) return dates;
        const std::int64_t week = query->integer(1);
        if (week < 0 || week >= static_cast<std::int64_t>(periods.size())) continue;
        if (week != currentWeek) {
            currentWeek = week;
            undatedSeen.clear();
        }
        const StoredPeriod& period = periods[static_cast<std::size_t>(week)];
        auto span = periodDates(period);
        if (period.hidden() || !span) continue;
        const StoredRow stored{query->text(0), query->text(2), query->text(3), query->text(4),
                               static_cast<int>(query->integer(5)), static_cast<int>(query->integer(6)),
                               query->text(7)};
        dates.push_back(datesOf(stored, period, *span, undatedSeen));
    }
}

}  // namespace fenrow
