// Changing expenses, their tag links and the tags themselves. Values are
// stored exactly as given; the page's dialogs do the checking. Each function
// returns the database's error, if any, and leaves logging to the caller.
#pragma once

#include <string>
#include <vector>

#include "records/records.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Inserts an active expense with a new id and returns that id.
Result<std::string> insertExpense(Connection& db, const std::string& name, double amount,
                                  const std::string& recurrence, int dueDay, int dueMonth);

// Rewrites name, amount, recurrence and due fields; an unknown id changes nothing.
Result<void> updateExpense(Connection& db, const std::string& id, const std::string& name, double amount,
                           const std::string& recurrence, int dueDay, int dueMonth);

// Replaces the expense's tag links with one link per given tag id, in the
// given order; a repeated id is linked once, and an id that names no tag, or
// an expense id that names no expense, is not linked. All or nothing: on
// failure the old links stay.
Result<void> setExpenseTags(Connection& db, const std::string& expenseId, const std::vector<std::string>& tagIds);

Result<void> setExpenseDueDay(Connection& db, const std::string& id, int dueDay);

// Sets the day (YYYY-MM-DD) a biweekly expense's fourteen-day cycle is counted
// from; an empty text clears it.
Result<void> setExpenseAnchorDate(Connection& db, const std::string& id, const std::string& anchorDate);

// Pauses an active expense, resumes a paused one.
Result<void> toggleExpenseActive(Connection& db, const std::string& id);

// Deletes the expense and its tag links together, or neither.
Result<void> deleteExpense(Connection& db, const std::string& id);

// The expenses that are still exactly one of the starter examples a new
// database is seeded with: same name, amount and schedule, active, untagged.
std::vector<std::string> exampleExpenseIds(const std::vector<Expense>& expenses);

Result<void> insertTag(Connection& db, const std::string& name, const std::string& color);
Result<void> updateTag(Connection& db, const std::string& id, const std::string& name, const std::string& color);

// Deletes the tag and takes it off every expense, together or not at all.
Result<void> deleteTag(Connection& db, const std::string& id);

}  // namespace fenrow
