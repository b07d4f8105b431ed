// App's expense and tag operations. Each change answers with the fresh list;
// a failure is logged and answered with the list as it now stands. Without
// an open database every operation answers an empty list and changes nothing.
#include "app/app.hpp"
#include "records/expenses.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Expense> noExpenses() { return {}; }
std::vector<Tag> noTags() { return {}; }

}  // namespace

std::vector<Expense> App::GetExpenses() {
    return withDatabase([](Connection& db) { return readExpenses(db); }, noExpenses);
}

std::vector<Expense> App::AddExpense(std::string name, double amount, std::string recurrence, int dueDay,
                                     int dueMonth, std::vector<std::string> tagIDs) {
    return withDatabase(
        [&](Connection& db) {
            auto id = insertExpense(db, name, amount, recurrence, dueDay, dueMonth);
            if (!id) {
                logf("AddExpense: {}", id.error());
            } else {
                (void)setExpenseTags(db, *id, tagIDs);  // tag links are best effort
            }
            return readExpenses(db);
        },
        noExpenses);
}

std::vector<Expense> App::UpdateExpense(std::string id, std::string name, double amount, std::string recurrence,
                                        int dueDay, int dueMonth, std::vector<std::string> tagIDs) {
    return withDatabase(
        [&](Connection& db) {
            if (auto updated = updateExpense(db, id, name, amount, recurrence, dueDay, dueMonth); !updated) {
                logf("UpdateExpense: {}", updated.error());
            }
            // The chosen tags are saved even when the other fields could not be.
            (void)setExpenseTags(db, id, tagIDs);
            return readExpenses(db);
        },
        noExpenses);
}

std::vector<Expense> App::SetDueDay(std::string id, int dueDay) {
    return withDatabase(
        [&](Connection& db) {
            if (auto set = setExpenseDueDay(db, id, dueDay); !set) logf("SetDueDay: {}", set.error());
            return readExpenses(db);
        },
        noExpenses);
}

std::vector<Expense> App::ToggleExpenseActive(std::string id) {
    return withDatabase(
        [&](Connection& db) {
            if (auto toggled = toggleExpenseActive(db, id); !toggled) {
                logf("ToggleExpenseActive: {}", toggled.error());
            }
            return readExpenses(db);
        },
        noExpenses);
}

std::vector<Expense> App::DeleteExpense(std::string id) {
    return withDatabase(
        [&](Connection& db) {
            if (auto deleted = deleteExpense(db, id); !deleted) logf("DeleteExpense: {}", deleted.error());
            return readExpenses(db);
        },
        noExpenses);
}

// Tag operations answer with the tag list and leave failures unlogged: the
// page simply shows the list as it stands.

std::vector<Tag> App::GetTags() {
    return withDatabase([](Connection& db) { return readTags(db); }, noTags);
}

std::vector<Tag> App::AddTag(std::string name, std::string color) {
    return withDatabase(
        [&](Connection& db) {
            (void)insertTag(db, name, color);
            return readTags(db);
        },
        noTags);
}

std::vector<Tag> App::UpdateTag(std::string id, std::string name, std::string color) {
    return withDatabase(
        [&](Connection& db) {
            (void)updateTag(db, id, name, color);
            return readTags(db);
        },
        noTags);
}

std::vector<Tag> App::DeleteTag(std::string id) {
    return withDatabase(
        [&](Connection& db) {
            (void)deleteTag(db, id);
            return readTags(db);
        },
        noTags);
}

}  // namespace fenrow
