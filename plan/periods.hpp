// Pay periods as a plan stores them: the period record with its JSON form,
// building consecutive periods from the payday schedule, finding the period
// that holds a date, and the date range of a plan's visible periods.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/calendar.hpp"
#include "util/json.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// One pay period: start <= day < end, both YYYY-MM-DD. The flags are written
// to JSON only when set.
struct StoredPeriod {
    std::string start;
    std::string end;
    std::string label;
    bool archived = false;
    bool deleted = false;
    bool modified = false;

    bool hidden() const { return archived || deleted; }
};
void to_json(Json& json, const StoredPeriod& period);
void from_json(const Json& json, StoredPeriod& period);

// The JSON array a plan row keeps; nothing when the text is not such an array.
std::string encodePeriods(const std::vector<StoredPeriod>& periods);
std::optional<std::vector<StoredPeriod>> decodePeriods(const std::string& text);

// `count` consecutive periods, the first one containing the local date of now.
std::vector<StoredPeriod> computePeriods(const std::string& frequency, int day1, int day2,
                                         Clock::time_point now, int count);

std::vector<StoredPeriod> computePeriods(const PaydaySettings& schedule, Clock::time_point now, int count);

// The first `count` paydays on or after today.
std::vector<Date> upcomingPaydays(const PaydaySettings& schedule, Date today, int count);

// A period's start and end as dates; nothing when either text is not a date.
struct PeriodDates {
    Date start;
    Date end;
    bool contains(Date date) const { return start <= date && date < end; }
};
std::optional<PeriodDates> periodDates(const StoredPeriod& period);

// The index of the first period containing the date, or -1. Hidden periods count.
int periodIndex(const std::vector<StoredPeriod>& periods, Date date);

// "Jan 2 – Mar 26, 2026" or "Dec 15, 2026 – Jan 14, 2027" over the periods that
// are neither archived nor deleted; empty when there are none.
std::string planDateRange(const std::vector<StoredPeriod>& periods);

}  // namespace fenrow
