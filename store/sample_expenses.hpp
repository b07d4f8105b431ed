// The starter household a new database is seeded with. The expense pages
// call them examples while they are still exactly as created.
#pragma once

namespace fenrow {

struct SampleExpense {
    const char* name;
    double amount;
    const char* recurrence;
    int dueDay;
};

inline constexpr SampleExpense kSampleExpenses[] = {
    {"Rent", 1200, "monthly", 1},       {"Groceries", 300, "monthly", 0},
    {"Electricity", 95, "monthly", 15}, {"Phone Plan", 65, "monthly", 0},
    {"Internet", 80, "monthly", 0},     {"Streaming", 18, "monthly", 0},
    {"Car Insurance", 110, "monthly", 0}, {"Car Payment", 400, "monthly", 10},
    {"Gym", 45, "monthly", 0},          {"Fuel", 150, "monthly", 0},
    {"Weekly Spending", 100, "weekly", 1}, {"Health Insurance", 220, "monthly", 0},
    {"Subscriptions", 35, "monthly", 0}, {"Domain / Hosting", 25, "monthly", 0},
};

}  // namespace fenrow
