// What the plan is made from: the expense sources (active expenses, then the
// loans, then each card's payment and annual fee) and the active income, in
// the order that breaks ties between items due on the same day.
#pragma once

#include <string>
#include <vector>

#include "records/payments.hpp"
#include "records/records.hpp"
#include "store/sqlite.hpp"

namespace fenrow {

// Active expenses in the expense list's order (amount 0 kept), then debtPlanSources.
std::vector<PlanSource> expenseSources(Connection& db);

// Each loan's payment in the loan list's order, then each card's payment and
// annual fee in the card list's order; only those with an amount above 0.
std::vector<PlanSource> debtPlanSources(Connection& db);

// Active income in the income list's order (amount 0 kept).
std::vector<Income> activeIncome(Connection& db);

// The name of an income's plan items: weekly and bi-weekly pay carries its
// weekday, as in "Salary (Friday)".
std::string incomeItemName(const Income& income);

}  // namespace fenrow
