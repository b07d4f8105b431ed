// Building a plan from the household records: placing every source in its
// periods, ordering each period's lists by due date, and replacing the stored
// plan with the new one in a single transaction.
#pragma once

#include <string>
#include <vector>

#include "plan/periods.hpp"
#include "plan/plan_data.hpp"
#include "records/payments.hpp"
#include "records/records.hpp"
#include "store/sqlite.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// The largest plan one call may ask for: about twenty years of weekly
// periods. A larger count is refused rather than left to exhaust memory.
inline constexpr int maxPlanPeriods = 1000;

// The refusal of a plan that would list more than maxPlanPeriods periods.
std::string planTooLong();

// One period's new items, each list ordered by due date (ties keep source
// order); ids and sortOrder are left for the caller to fill in.
struct PeriodItems {
    std::vector<PlanItem> expenses;
    std::vector<PlanItem> income;
};

// The items every source and income gives over the periods, per period index.
std::vector<PeriodItems> placeItems(const std::vector<StoredPeriod>& periods, const std::vector<PlanSource>& sources,
                                    const std::vector<Income>& income);

// Replaces the stored plan with `count` new periods (below 1: 4) starting with
// the one that contains the local date of now, and returns it as currentPlan
// reads it. Without a payday schedule nothing changes and the answer has
// only needsSettings set. If storing fails, the previous plan stays as it was
// and is returned.
PlanData generatePlan(Connection& db, int count, Clock::time_point now);

}  // namespace fenrow
