// The plan as the page receives it: the plan header, its visible periods, and
// the items of each period in display order. Member names are the JSON keys,
// in the order the page sees them; every list is present, never null.
#pragma once

#include <string>
#include <vector>

#include "util/json.hpp"

namespace fenrow {

// One stored row of plan_items. kind is "expense", "income" or "separator";
// week is the period index in the plan's stored period list.
struct PlanItem {
    std::string id;
    std::string kind;
    int week = 0;
    std::string refId;  // the record it came from; empty for items added by hand
    std::string name;
    std::string recurrence;
    int dueDay = 0;
    int dueMonth = 0;
    int sortOrder = 0;
    double amount = 0;
    bool paid = false;
    bool disabled = false;
    std::string dueDate;  // where the item falls in its period, e.g. "Fri, Jan 2nd"; may be empty
    // The day this occurrence is due (YYYY-MM-DD), kept when the item is
    // moved; empty for items without a day of their own.
    std::string dueOn;
    // An expense moved by hand into a period that starts after dueOn; its
    // dueDate then names that earlier day.
    bool late = false;
    // The day (YYYY-MM-DD) every figure counts the item on: dueOn when it lies
    // in the item's period, else the period's first day; empty without either.
    std::string countsOn;
};
FENROW_JSON_RECORD(PlanItem, id, kind, week, refId, name, recurrence, dueDay, dueMonth, sortOrder, amount, paid,
                   disabled, dueDate, dueOn, late, countsOn)

// One visible period. weekNum counts visible periods from 1; periodIdx is the
// index every period operation takes.
struct WeekData {
    int weekNum = 0;
    int periodIdx = 0;
    std::string label;
    bool modified = false;
    std::vector<PlanItem> expenses;  // expenses and separators
    std::vector<PlanItem> income;
    std::string start;  // first day, YYYY-MM-DD
    std::string end;    // the day after the last, YYYY-MM-DD
};
FENROW_JSON_RECORD(WeekData, weekNum, periodIdx, label, modified, expenses, income, start, end)

struct PlanData {
    std::string id;
    bool exists = false;
    bool needsSettings = false;  // no plan can be made until a payday schedule is set
    std::string periodType;
    std::string dateRange;
    double startingBalance = 0;  // the active bank accounts' balances
    std::vector<WeekData> weeks;
};
FENROW_JSON_RECORD(PlanData, id, exists, needsSettings, periodType, dateRange, startingBalance, weeks)

}  // namespace fenrow
