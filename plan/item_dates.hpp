// The calendar dates of the stored plan's items, for readers that need them
// as dates rather than as the plan shows them ("Fri, Jan 2nd"): spreadsheets
// and calendars.
#pragma once

#include <string>
#include <vector>

#include "store/sqlite.hpp"
#include "util/json.hpp"

namespace fenrow {

// One item of a visible period. Dates are YYYY-MM-DD; dueOn is empty when
// the item has no date of its own (added by hand, daily, or not falling in
// its period).
struct PlanItemDate {
    std::string id;
    std::string periodStart;
    std::string periodEnd;  // the last day of the period
    std::string dueOn;
};
FENROW_JSON_RECORD(PlanItemDate, id, periodStart, periodEnd, dueOn)

// Every item of the plan's visible periods, in stored order; empty without a
// plan. Read failures are logged as "GetPlanItemDates: ...".
std::vector<PlanItemDate> planItemDates(Connection& db);

}  // namespace fenrow
