// The calendar arithmetic of pay periods: clamping a day into a month, the
// start of the period that contains a date and of the one after it, and the
// texts the plan shows for dates (labels, due dates, ranges). Everything here
// is a pure function of its arguments; no function reads the clock.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "store/settings.hpp"

namespace fenrow {

using Date = std::chrono::year_month_day;

// The smaller of day and the number of days in that month (no lower bound:
// a day below 1 comes back unchanged).
int clampDay(int day, int year, int month);

// The first day of the date's month.
Date monthStart(Date date);

// Day `day` of the month, clamped to the month's length; callers pass day >= 1.
Date dayInMonth(std::chrono::year_month month, int day);

// 1 = Monday ... 7 = Sunday.
int weekdayNumber(Date date);

Date addDays(Date date, int days);

// The start of the pay period that contains today under the payday schedule
// (frequency "weekly", "monthly", "biweekly"; any other text makes every
// period seven days long, the current one starting today).
Date currentPeriodStart(std::string_view frequency, int day1, int day2, Date today);

// The start of the period after the one starting at start; always later than start.
Date nextPeriodStart(std::string_view frequency, int day1, int day2, Date start);

// The same for a whole schedule: "fortnightly" counts fourteen-day periods
// from its anchor (a schedule without a readable anchor falls back to seven-day
// periods from today, like any unknown frequency), and with adjust
// "before-weekend" a payday on Saturday or Sunday moves to the Friday before,
// its period starting there and running up to the next moved payday.
Date currentPeriodStart(const PaydaySettings& schedule, Date today);
Date nextPeriodStart(const PaydaySettings& schedule, Date start);

// A payday on Saturday or Sunday moved back to the Friday before.
Date beforeWeekend(Date payday);

// "Dec 11–17" within one month, "Jan 31 – Feb 27" across two; the period
// runs from start up to the day before next.
std::string periodLabel(Date start, Date next);

// "Jan" ... "Dec" for 1 ... 12.
std::string_view monthAbbreviation(std::chrono::month month);
// "Mon" ... "Sun" and "Monday" ... "Sunday" for 1 ... 7; empty outside that range.
std::string_view weekdayAbbreviation(int weekday);
std::string_view weekdayName(int weekday);

// "st", "nd", "rd" or "th" for a day of the month (11th, 12th and 13th included).
std::string_view ordinalSuffix(int day);

}  // namespace fenrow
