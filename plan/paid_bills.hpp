// Ticking several bills of the plan as paid at once: the bills a new plan
// dated before today, which the bank balance has already paid.
#pragma once

#include <string>
#include <vector>

#include "plan/plan_data.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Marks each listed bill paid. Ids of income, separators, bills already paid
// and rows that no longer exist are passed over, so asking twice changes
// nothing more. Answers the plan as the page reads it; a failing statement is
// handed back, and the caller's transaction keeps none of the ticks.
Result<PlanData> markBillsPaid(Connection& db, const std::vector<std::string>& ids);

}  // namespace fenrow
