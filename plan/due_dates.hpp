// Where a recurring item falls inside a pay period: its due date as the plan
// shows it, and the date by which items are ordered within their period.
// An item's schedule is its recurrence ("daily", "weekly", "biweekly",
// "monthly", "quarterly", "yearly", "once"), dueDay (weekday 1–7 for weekly
// schedules, else day of the month) and dueMonth (yearly: the month;
// quarterly: one month of the cycle); 0 means not set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plan/periods.hpp"

namespace fenrow {

// The first day in [start, end) on which the item falls, written like
// "Sat, Feb 28th"; "Daily" for daily items; empty when it does not fall in the
// period, its schedule has no date, or the period's dates do not parse.
std::string actualDueDate(const StoredPeriod& period, std::string_view recurrence, int dueDay, int dueMonth);
std::string actualDueDate(const PeriodDates& period, std::string_view recurrence, int dueDay, int dueMonth);

// The first day in the period on which the item falls; nothing for daily
// items and for schedules without a day in the period.
std::optional<Date> dueDayIn(const PeriodDates& period, std::string_view recurrence, int dueDay, int dueMonth);

// A day written like "Sat, Feb 28th".
std::string dueDateText(Date date);

// The date that orders the item among the others of the period starting at
// periodStart: its next due date from there on. Undated monthly items sort
// after every dated one; items without a date sort at the period start.
Date effectiveSortKey(Date periodStart, std::string_view recurrence, int dueDay, int dueMonth);

}  // namespace fenrow
