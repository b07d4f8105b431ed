// Calendar arithmetic and date texts for pay periods.
#include "plan/calendar.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "util/timestamp.hpp"

namespace fenrow {

using namespace std::chrono;

namespace {

// The settings page only stores days 1–31; a damaged setting below 1 counts
// as the 1st so that every period still starts on a real date.
int payDay(int day) { return std::max(day, 1); }

// Wide enough that the difference of two int day numbers (a damaged setting
// can hold any int) cannot overflow.
int positiveModulo(long long value, int divisor) { return static_cast<int>(((value % divisor) + divisor) % divisor); }

// chrono::day converts only to unsigned, so the cast to int goes through unsigned.
int dayOf(Date date) { return static_cast<int>(static_cast<unsigned>(date.day())); }

}  // namespace

// A month outside 1–12 returns the day untouched. Otherwise year_month_day_last gives the month's
// length, so day 31 in February 2024 becomes 29.
int clampDay(int day, int year, int month) {
    if (month < 1 || month > 12) return day;
    const auto last = year_month_day_last(std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}});
    return std::min(day, static_cast<int>(static_cast<unsigned>(last.day())));
}

Date monthStart(Date date) { return date.year() / date.month() / 1; }

// Day 31 in April 2025 clamps to 30, giving April 30.
Date dayInMonth(year_month month, int day) {
    const int clamped = clampDay(day, static_cast<int>(month.year()), static_cast<int>(static_cast<unsigned>(month.month())));
    return month / std::chrono::day{static_cast<unsigned>(clamped)};
}

int weekdayNumber(Date date) { return static_cast<int>(weekday{sys_days{date}}.iso_encoding()); }

Date addDays(Date date, int count) { return Date{sys_days{date} + days{count}}; }

Date currentPeriodStart(std::string_view frequency, int day1, int day2, Date today) {
    const year_month thisMonth = today.year() / today.month();
    const int todayDay = dayOf(today);
    if (frequency == "weekly") {
        // Steps back to the latest day whose weekday number is day1. On a Wednesday (3) with day1
        // 5, (3 − 5) mod 7 = 5 days back gives last Friday; day1 equal to today's weekday gives
        // today.
        return addDays(today, -positiveModulo(static_cast<long long>(weekdayNumber(today)) - day1, 7));
    }
    if (frequency == "monthly") {
        const Date payday = dayInMonth(thisMonth, payDay(day1));
        // Day1 31 on April 20: April's payday clamps to the 30th, which is after the 20th, so the
        // start is March 31.
        return todayDay >= dayOf(payday) ? payday : dayInMonth(thisMonth - months{1}, payDay(day1));
    }
    if (frequency == "biweekly") {
        // day1 and day2 may come in either order. Before the lower payday, the period began on
        // last month's higher one: days 15 and 30 on March 10, 2025 give February 28 (clamped).
        const int low = payDay(std::min(day1, day2));
        const int high = payDay(std::max(day1, day2));
        const Date lowDate = dayInMonth(thisMonth, low);
        const Date highDate = dayInMonth(thisMonth, high);
        if (todayDay >= dayOf(highDate)) return highDate;
        if (todayDay >= dayOf(lowDate)) return lowDate;
        return dayInMonth(thisMonth - months{1}, high);
    }
    return today;
}

Date nextPeriodStart(std::string_view frequency, int day1, int day2, Date start) {
    const year_month startMonth = start.year() / start.month();
    if (frequency == "monthly") return dayInMonth(startMonth + months{1}, payDay(day1));
    if (frequency == "biweekly") {
        // Days 15 and 30 from a start of February 28, 2025: the higher payday clamps to the 28th,
        // the start is not before it, so the next start is March 15.
        const Date highDate = dayInMonth(startMonth, payDay(std::max(day1, day2)));
        if (start < highDate) return highDate;
        return dayInMonth(startMonth + months{1}, payDay(std::min(day1, day2)));
    }
    // Weekly and any unknown frequency add seven days.
    return addDays(start, 7);
}

namespace {

constexpr int fortnight = 14;

bool adjustsForWeekend(const PaydaySettings& schedule) { return schedule.adjust == "before-weekend"; }

// The unadjusted paydays: the fortnightly cycle from its anchor, or the
// month-and-weekday schedules above.
struct NominalPaydays {
    // Held by reference, so the settings must outlive every NominalPaydays built from them.
    const PaydaySettings& schedule;
    // Set only for "fortnightly" with an anchor parseDate can read; its presence alone decides
    // fortnightly().
    std::optional<Date> anchor;

    explicit NominalPaydays(const PaydaySettings& s)
        : schedule(s), anchor(s.frequency == "fortnightly" ? parseDate(s.anchor) : std::nullopt) {}

    bool fortnightly() const { return anchor.has_value(); }

    std::string_view frequency() const {
        // Fortnightly without a readable anchor counts as an unknown schedule.
        return schedule.frequency == "fortnightly" ? std::string_view("unknown") : std::string_view(schedule.frequency);
    }

    Date current(Date today) const {
        if (!fortnightly()) return currentPeriodStart(frequency(), schedule.day1, schedule.day2, today);
        // Rounds the day offset from the anchor down to a multiple of 14. positiveModulo keeps
        // dates before the anchor right: an offset of −3 gives −3 − 11 = −14, the cycle start two
        // weeks before the anchor.
        const long long offset = (sys_days{today} - sys_days{*anchor}).count();
        return addDays(*anchor, static_cast<int>(offset - positiveModulo(offset, fortnight)));
    }

    // The first payday after start; a start off the cycle (a plan made under
    // another anchor) is brought back onto it.
    Date next(Date start) const {
        if (!fortnightly()) return nextPeriodStart(frequency(), schedule.day1, schedule.day2, start);
        return addDays(current(start), fortnight);
    }

    bool known() const {
        const auto f = frequency();
        return f == "weekly" || f == "monthly" || f == "biweekly" || fortnightly();
    }
};

}  // namespace

Date beforeWeekend(Date payday) {
    const int weekday = weekdayNumber(payday);
    // Saturday (6) moves back one day and Sunday (7) back two, both landing on Friday (5).
    return weekday >= 6 ? addDays(payday, 5 - weekday) : payday;
}

Date currentPeriodStart(const PaydaySettings& schedule, Date today) {
    const NominalPaydays paydays(schedule);
    Date nominal = paydays.current(today);
    // Without weekend adjustment, or for an unknown schedule, the nominal start is the answer.
    if (!adjustsForWeekend(schedule) || !paydays.known()) return nominal;
    // The next payday may already have moved back onto or before today.
    for (Date following = paydays.next(nominal); beforeWeekend(following) <= today; following = paydays.next(following)) {
        nominal = following;
    }
    return beforeWeekend(nominal);
}

Date nextPeriodStart(const PaydaySettings& schedule, Date start) {
    const NominalPaydays paydays(schedule);
    if (!adjustsForWeekend(schedule) || !paydays.known()) return paydays.next(start);
    // start may be a moved payday; the next one is the first moved payday after it.
    Date following = paydays.next(paydays.current(start));
    while (beforeWeekend(following) <= start) following = paydays.next(following);
    return beforeWeekend(following);
}

std::string periodLabel(Date start, Date next) {
    // The period's last shown day is the day before next: a start of January 31 with next March 1,
    // 2025 gives "Jan 31 – Feb 28".
    const Date last = addDays(next, -1);
    if (start.month() == last.month()) {
        return fmt::format("{} {}\u2013{}", monthAbbreviation(start.month()), dayOf(start), dayOf(last));
    }
    return fmt::format("{} {} \u2013 {} {}", monthAbbreviation(start.month()), dayOf(start),
                       monthAbbreviation(last.month()), dayOf(last));
}

std::string_view monthAbbreviation(std::chrono::month month) {
    static constexpr std::string_view names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const unsigned number = static_cast<unsigned>(month);
    // A month outside 1–12 gives an empty view instead of reading past the table.
    return number >= 1 && number <= 12 ? names[number - 1] : std::string_view();
}

std::string_view weekdayAbbreviation(int weekday) {
    static constexpr std::string_view names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : std::string_view();
}

std::string_view weekdayName(int weekday) {
    static constexpr std::string_view names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                 "Friday", "Saturday", "Sunday"};
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : std::string_view();
}

std::string_view ordinalSuffix(int day) {
    // 11, 12 and 13 are caught before the last digit is checked, so 11 gives "11th" and 111 gives
    // "111th", while 21 gives "21st".
    if (day % 100 >= 11 && day % 100 <= 13) return "th";
    switch (day % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

}  // namespace fenrow
