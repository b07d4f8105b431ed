// Which periods of a plan a recurring source falls in, and which periods are
// still open for changes carried in from the records.
#pragma once

#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "plan/periods.hpp"
#include "records/payments.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// A record's schedule as placement reads it (see due_dates.hpp for the
// meaning of the days). anchor is one day of a biweekly item's own
// fourteen-day cycle, when it has one.
struct ItemSchedule {
    std::string_view recurrence;
    int dueDay = 0;
    int dueMonth = 0;
    std::optional<Date> anchor;
};

// The schedule of a record that may carry an anchor date (YYYY-MM-DD or empty).
ItemSchedule scheduleOf(const Expense& record);
ItemSchedule scheduleOf(const Income& record);

// One time a schedule falls due: the period it lands in and, when the
// schedule names a day, that day.
struct Occurrence {
    int period = -1;
    std::optional<Date> date;
};

// Every occurrence of a schedule over the plan, in date order:
// - "weekly": each day of the plan with weekday dueDay, so a month-long
//   period holds four or five; without a weekday, every seventh day from the
//   plan's first day (undated);
// - "biweekly": every fourteenth day from its anchor; without an anchor,
//   once in every other period from the first, on its weekday there;
// - "daily": once in every period (undated; the period's days count it);
// - "monthly": each calendar month once, in the period holding dueDay clamped
//   into it, or (dueDay unset, undated) in the first period with a day in
//   that month; never twice in one period;
// - "quarterly": likewise for the months of dueMonth's cycle (both days set);
// - "yearly": dueMonth/dueDay in each year the plan touches (both set);
// - anything else: none.
// A date outside the plan gives no occurrence.
std::vector<Occurrence> assignOccurrences(const ItemSchedule& schedule, const std::vector<StoredPeriod>& periods);

// The period index of each occurrence (a period is named once per occurrence)
// for a schedule without an anchor.
std::vector<int> assignPeriods(std::string_view recurrence, int dueDay, int dueMonth,
                               const std::vector<StoredPeriod>& periods);

// assignOccurrences for the source, cut to its first maxOccurrences when that is set.
std::vector<Occurrence> sourceOccurrences(const std::vector<StoredPeriod>& periods, const PlanSource& source);

// The period indexes of sourceOccurrences.
std::vector<int> sourcePeriods(const std::vector<StoredPeriod>& periods, const PlanSource& source);

// The number of days in the period; 0 when its dates do not parse.
int periodDays(const StoredPeriod& period);

// The periods that are neither archived nor deleted and end after the local date of now.
std::set<int> openPeriods(const std::vector<StoredPeriod>& periods, Clock::time_point now);

}  // namespace fenrow
