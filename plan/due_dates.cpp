// Due dates and sort keys of plan items within their periods.
#include "plan/due_dates.hpp"

#include <fmt/format.h>

#include <optional>

namespace fenrow {

using namespace std::chrono;

namespace {

// Wide enough that the difference of two int day numbers (a damaged setting
// can hold any int) cannot overflow.
int positiveModulo(long long value, int divisor) { return static_cast<int>(((value % divisor) + divisor) % divisor); }

// Weekday numbers run 1–7 and months 1–12; any other value means the schedule has no usable day or
// month.
bool isWeekday(int day) { return day >= 1 && day <= 7; }
bool isMonth(int month) { return month >= 1 && month <= 12; }

// A month is in the cycle when its number differs from dueMonth by a multiple of 3: dueMonth 2
// gives Feb, May, Aug and Nov (11 − 2 = 9). A dueMonth above 12 still picks a cycle by its
// remainder.
bool inQuarterCycle(year_month month, int dueMonth) {
    return positiveModulo(static_cast<long long>(static_cast<unsigned>(month.month())) - dueMonth, 3) == 0;
}

// The first day on or after from whose weekday number is weekday (1–7).
Date nextWeekday(Date from, int weekday) { return addDays(from, positiveModulo(static_cast<long long>(weekday) - weekdayNumber(from), 7)); }

// Two calendar months after the date; a day the target month lacks spills
// into the month after (Dec 31 + 2 months = Mar 3 in a common year).
Date twoMonthsLater(Date date) {
    const year_month target = date.year() / date.month() + months{2};
    return Date{sys_days{target / 1} + days{static_cast<unsigned>(date.day()) - 1}};
}

// The first month from the start's through the end's whose clamped dueDay lies in the period.
std::optional<Date> firstMonthlyDate(const PeriodDates& period, int dueDay, int quarterDueMonth) {
    // Each month from the start's through the end's gets one try, so a period that crosses a month
    // boundary can find its day in either month; nothing is returned when no month yields a date
    // inside the period.
    const year_month last = period.end.year() / period.end.month();
    for (year_month month = period.start.year() / period.start.month(); month <= last; month += months{1}) {
        // quarterDueMonth 0 lets every month through, which is how the monthly schedule uses this
        // walk.
        if (quarterDueMonth != 0 && !inQuarterCycle(month, quarterDueMonth)) continue;
        const Date date = dayInMonth(month, dueDay);
        if (period.contains(date)) return date;
    }
    return std::nullopt;
}

std::optional<Date> dueDateIn(const PeriodDates& period, std::string_view recurrence, int dueDay, int dueMonth) {
    // Both weekly schedules take the first matching weekday on or after the start; biweekly is not
    // told apart here, and a date equal to the end is outside the period.
    if (recurrence == "weekly" || recurrence == "biweekly") {
        if (!isWeekday(dueDay)) return std::nullopt;
        const Date date = nextWeekday(period.start, dueDay);
        return date < period.end ? std::optional(date) : std::nullopt;
    }
    if (recurrence == "monthly") {
        if (dueDay < 1) return std::nullopt;
        return firstMonthlyDate(period, dueDay, 0);
    }
    if (recurrence == "quarterly") {
        if (dueMonth < 1 || dueDay < 1) return std::nullopt;
        return firstMonthlyDate(period, dueDay, dueMonth);
    }
    if (recurrence == "yearly") {
        if (!isMonth(dueMonth) || dueDay < 1) return std::nullopt;
        // Tries the start's year and the next one, so a period crossing New Year finds a January
        // date: dueMonth 1, dueDay 2 in Dec 20 – Jan 5 misses in the start's year and yields Jan 2
        // of the next.
        for (year y = period.start.year(); y <= period.start.year() + years{1}; ++y) {
            const Date date = dayInMonth(y / month{static_cast<unsigned>(dueMonth)}, dueDay);
            if (period.contains(date)) return date;
        }
    }
    // Daily, once and unknown recurrences, and yearly items without a day in the period, all end
    // here with no date.
    return std::nullopt;
}

}  // namespace

// Forwards to dueDateIn, so daily items get no date here, unlike actualDueDate's "Daily".
std::optional<Date> dueDayIn(const PeriodDates& period, std::string_view recurrence, int dueDay, int dueMonth) {
    return dueDateIn(period, recurrence, dueDay, dueMonth);
}

std::string dueDateText(Date date) {
    const int day = static_cast<int>(static_cast<unsigned>(date.day()));
    return fmt::format("{}, {} {}{}", weekdayAbbreviation(weekdayNumber(date)), monthAbbreviation(date.month()), day,
                       ordinalSuffix(day));
}

std::string actualDueDate(const PeriodDates& period, std::string_view recurrence, int dueDay, int dueMonth) {
    if (recurrence == "daily") return "Daily";
    auto date = dueDateIn(period, recurrence, dueDay, dueMonth);
    return date ? dueDateText(*date) : std::string();
}

std::string actualDueDate(const StoredPeriod& period, std::string_view recurrence, int dueDay, int dueMonth) {
    // "Daily" is answered before the period's dates are parsed, so a daily item reads "Daily" even
    // when they do not parse.
    if (recurrence == "daily") return "Daily";
    auto dates = periodDates(period);
    return dates ? actualDueDate(*dates, recurrence, dueDay, dueMonth) : std::string();
}

Date effectiveSortKey(Date start, std::string_view recurrence, int dueDay, int dueMonth) {
    const year_month startMonth = start.year() / start.month();
    if ((recurrence == "weekly" || recurrence == "biweekly") && isWeekday(dueDay)) {
        return nextWeekday(start, dueDay);
    }
    if (recurrence == "monthly") {
        // An undated monthly item is keyed two months after the start, later than any dated
        // monthly key, which falls in the start's month or the next.
        const Date horizon = twoMonthsLater(start);
        if (dueDay < 1) return horizon;
        // Start Jan 15 with dueDay 10: Jan 10 is before the start, so Feb 10 is the key.
        for (year_month month = startMonth; Date{month / 1} < horizon; month += months{1}) {
            const Date date = dayInMonth(month, dueDay);
            if (date >= start) return date;
        }
        return horizon;
    }
    if (recurrence == "quarterly" && dueMonth >= 1 && dueDay >= 1) {
        // The start's month and the next three always hold a cycle month: start Mar 20, dueMonth
        // 3, dueDay 5 passes Mar 5 and returns Jun 5 at step 3.
        for (int step = 0; step < 4; ++step) {
            const year_month month = startMonth + months{step};
            if (!inQuarterCycle(month, dueMonth)) continue;
            const Date date = dayInMonth(month, dueDay);
            if (date >= start) return date;
        }
        return start;
    }
    if (recurrence == "yearly" && isMonth(dueMonth) && dueDay >= 1) {
        const month dueIn{static_cast<unsigned>(dueMonth)};
        const Date thisYear = dayInMonth(start.year() / dueIn, dueDay);
        // The due day in the start's year while still on or after the start, otherwise the same
        // day a year later.
        return thisYear >= start ? thisYear : dayInMonth((start.year() + years{1}) / dueIn, dueDay);
    }
    // Daily, once, unknown and incomplete schedules sort at the period start itself.
    return start;
}

}  // namespace fenrow
