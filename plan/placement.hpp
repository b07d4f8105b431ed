// Which periods of a plan a recurring source falls in, and which periods are
// still open for changes carried in from the records.
#pragma once

#include <optional>
#include <set>
#include <string>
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

// One time a schedule falls due: the period it lands in and the day it is
// due there.
struct Occurrence {
    int period = -1;
    std::optional<Date> date;
};

// Every occurrence of a schedule over the plan, in date order, each with its
// own day:
// - "weekly": each day of the plan with weekday dueDay, so a month-long
//   period holds four or five; without a weekday, every seventh day from the
//   plan's first day;
// - "biweekly": every fourteenth day from its anchor; without an anchor,
//   once in every other period from the first, on its weekday there (the
//   period's first day when it has no such weekday);
// - "daily": once in every period, on its first day (the period's days count it);
// - "monthly": each calendar month once, in the period holding dueDay clamped
//   into it, or (dueDay unset) in the first period with a day in that month,
//   on the first of those days; never twice in one period;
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

// What one occurrence pays for, so two items of a record can be told to stand
// for the same one: the month of a monthly bill, the quarter of its own cycle
// for a quarterly one, the year of a yearly one, else the day itself.
std::string occurrenceKey(std::string_view recurrence, int dueMonth, Date date);

// The day an item due on dueOn counts on in the period that holds it: its due
// day when that lies in the period, else (moved there by hand) the period's
// first day, when the user now means to pay it.
Date countsOn(Date dueOn, const PeriodDates& period);

// The number of days in the period; 0 when its dates do not parse.
int periodDays(const StoredPeriod& period);

// The periods that are neither archived nor deleted and end after the local date of now.
std::set<int> openPeriods(const std::vector<StoredPeriod>& periods, Clock::time_point now);

}  // namespace fenrow
