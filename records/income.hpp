// Changing income records. Values are stored exactly as given; each function
// returns the database's error, if any, and leaves logging to the caller.
#pragma once

#include <string>

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Inserts an active income with a new id, and answers that id.
Result<std::string> insertIncome(Connection& db, const std::string& name, double amount, const std::string& recurrence,
                          int dueDay, int dueMonth);
Result<void> updateIncome(Connection& db, const std::string& id, const std::string& name, double amount,
                          const std::string& recurrence, int dueDay, int dueMonth);
Result<void> setIncomeDueDay(Connection& db, const std::string& id, int dueDay);
// Sets the day (YYYY-MM-DD) a biweekly income's fourteen-day cycle is counted
// from; an empty text clears it.
Result<void> setIncomeAnchorDate(Connection& db, const std::string& id, const std::string& anchorDate);
// Pauses an active income, resumes a paused one.
Result<void> toggleIncomeActive(Connection& db, const std::string& id);
Result<void> deleteIncome(Connection& db, const std::string& id);

}  // namespace fenrow
