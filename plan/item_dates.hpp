// The calendar dates of the stored plan's items, for readers that need them
// as dates rather than as the plan shows them ("Fri, Jan 2nd"): spreadsheets
// and calendars.
#pragma once

#include <string>
#include <vector>

#include "store/sqlite.hpp"
#include "util/json.hpp"

namespace fenrow {

// One item of a visible period. Dates are YYYY-MM-DD.
// - occursOn: the day this occurrence of its record falls due, kept when the
//   item is moved, so it names the occurrence for as long as the plan holds it;
// - dueOn: the day the item is meant to be paid or received: occursOn while it
//   lies in the item's period, else (moved by hand) the first day of the period
//   it was moved to.
// Both are empty for an item without a day of its own (added by hand, daily,
// or not falling in its period).
struct PlanItemDate {
    std::string id;
    std::string periodStart;
    std::string periodEnd;  // the last day of the period
    std::string dueOn;
    std::string occursOn;
};
FENROW_JSON_RECORD(PlanItemDate, id, periodStart, periodEnd, dueOn, occursOn)

// Every item of the plan's visible periods, in stored order; empty without a
// plan. Each item's stored day is used; rows stored without one (by older
// versions) get the day their schedule gives, the n-th such row of a record in
// a period taking the n-th day. Read failures are logged as "GetPlanItemDates: ...".
std::vector<PlanItemDate> planItemDates(Connection& db);

}  // namespace fenrow
