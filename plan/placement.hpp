// Which periods of a plan a recurring source falls in, and which periods are
// still open for changes carried in from the records.
#pragma once

#include <set>
#include <string_view>
#include <vector>

#include "plan/periods.hpp"
#include "records/payments.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// The period indexes of a schedule's occurrences over the plan, in the order
// found, never naming a period twice:
// - "daily", "weekly": every period; "biweekly": every other one from the first;
// - "monthly": each calendar month once, in the period holding dueDay clamped
//   into it, or (dueDay unset) in the first period with a day in that month;
// - "quarterly": likewise for the months of dueMonth's cycle (both days set);
// - "yearly": dueMonth/dueDay in each year the plan touches (both set);
// - anything else: none.
// A date outside the plan gives no occurrence.
std::vector<int> assignPeriods(std::string_view recurrence, int dueDay, int dueMonth,
                               const std::vector<StoredPeriod>& periods);

// assignPeriods for the source, cut to its first maxOccurrences when that is set.
std::vector<int> sourcePeriods(const std::vector<StoredPeriod>& periods, const PlanSource& source);

// The periods that are neither archived nor deleted and end after the local date of now.
std::set<int> openPeriods(const std::vector<StoredPeriod>& periods, Clock::time_point now);

}  // namespace fenrow
