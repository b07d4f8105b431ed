// App's expense and tag operations. Each change runs as one transaction,
// together with carrying the expense's new state into the stored plan, and
// answers with the fresh list; a failed write is logged, undoes the whole
// change and answers an error. Without an open database every operation
// answers an empty list and changes nothing.
#include <algorithm>

#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "app/record_plan_sync.hpp"
#include "records/expenses.hpp"
#include "store/settings.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Expense> noExpenses() { return {}; }
std::vector<Tag> noTags() { return {}; }

// Runs the change and carries what it did to the expenses into the plan.
template <class Change>
std::vector<Expense> changeExpenses(Connection& db, Change&& change) {
    return changeRecordsInPlan(db, [](Connection& c) { return readExpenses(c); }, std::forward<Change>(change));
}

// Stores the "Next on" day given with a record, inside the record's own change.
void keepAnchorDate(Connection& db, const std::string& id, const std::optional<std::string>& anchorDate) {
    if (!anchorDate) return;
    if (auto set = setExpenseAnchorDate(db, id, *anchorDate); !set) logf("SetExpenseAnchorDate: {}", set.error());
}

}  // namespace

Result<std::vector<Expense>> App::GetExpenses() {
    return withRead([](Connection& db) { return readExpenses(db); }, noExpenses);
}

Result<std::vector<Expense>> App::AddExpense(std::string name, double amount, std::string recurrence, DueDay dueDay,
                                     DueMonth dueMonth, std::vector<std::string> tagIDs,
                                     std::optional<std::string> anchorDate) {
    if (auto refused = firstProblem({checkName(name), checkAmount("amount", amount), checkAnchorDate(anchorDate.value_or(""))});
        !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                auto id = insertExpense(db, name, amount, recurrence, dueDay, dueMonth);
                if (!id) {
                    logf("AddExpense: {}", id.error());
                } else {
                    // A failed link is noted on the connection and undoes the whole add.
                    (void)setExpenseTags(db, *id, tagIDs);
                    keepAnchorDate(db, *id, anchorDate);
                }
            });
        },
        noExpenses);
}

Result<std::vector<Expense>> App::UpdateExpense(std::string id, std::string name, double amount, std::string recurrence,
                                        DueDay dueDay, DueMonth dueMonth, std::vector<std::string> tagIDs,
                                        std::optional<std::string> anchorDate) {
    if (auto refused = firstProblem({checkName(name), checkAmount("amount", amount), checkAnchorDate(anchorDate.value_or(""))});
        !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                if (auto updated = updateExpense(db, id, name, amount, recurrence, dueDay, dueMonth); !updated) {
                    logf("UpdateExpense: {}", updated.error());
                } else {
                    (void)setExpenseTags(db, id, tagIDs);  // the row and its links are kept together or not at all
                    keepAnchorDate(db, id, anchorDate);
                }
            });
        },
        noExpenses);
}

Result<std::vector<Expense>> App::SetExpenseAnchorDate(std::string id, std::string anchorDate) {
    if (auto refused = checkAnchorDate(anchorDate); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                if (auto set = setExpenseAnchorDate(db, id, anchorDate); !set) logf("SetExpenseAnchorDate: {}", set.error());
            });
        },
        noExpenses);
}

Result<std::vector<Expense>> App::SetDueDay(std::string id, DueDay dueDay) {
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                if (auto set = setExpenseDueDay(db, id, dueDay); !set) logf("SetDueDay: {}", set.error());
            });
        },
        noExpenses);
}

Result<std::vector<Expense>> App::ToggleExpenseActive(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                if (auto toggled = toggleExpenseActive(db, id); !toggled) {
                    logf("ToggleExpenseActive: {}", toggled.error());
                }
            });
        },
        noExpenses);
}

Result<std::vector<Expense>> App::DeleteExpense(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                if (auto deleted = deleteExpense(db, id); !deleted) logf("DeleteExpense: {}", deleted.error());
            });
        },
        noExpenses);
}

namespace {

constexpr const char* kExampleIdsKey = "example_expense_ids";

// The examples still as created. Which rows were the starter examples is
// noted the first time anyone asks (at the page's start, before the user can
// add anything), so an expense the user adds later with the same values as
// an example is never taken for one.
std::vector<std::string> examplesStillAsCreated(Connection& db) {
    const auto expenses = readExpenses(db);
    const auto noted = readSetting(db, kExampleIdsKey);
    if (!noted) {
        auto found = exampleExpenseIds(expenses);
        if (auto written = writeSetting(db, kExampleIdsKey, Json(found).dump()); !written) {
            logf("GetExampleExpenseIDs: {}", written.error());
        }
        return found;
    }
    const Json known = Json::parse(*noted, nullptr, false);
    std::vector<std::string> ids;
    for (const std::string& id : exampleExpenseIds(expenses)) {
        if (known.is_array() && std::find(known.begin(), known.end(), Json(id)) != known.end()) ids.push_back(id);
    }
    return ids;
}

}  // namespace

std::vector<std::string> App::GetExampleExpenseIDs() {
    return withDatabase([](Connection& db) { return examplesStillAsCreated(db); },
                        [] { return std::vector<std::string>{}; });
}

Result<std::vector<Expense>> App::RemoveExampleExpenses() {
    return withChange(
        [&](Connection& db) {
            return changeExpenses(db, [&] {
                for (const std::string& id : examplesStillAsCreated(db)) {
                    if (auto deleted = deleteExpense(db, id); !deleted) logf("RemoveExampleExpenses: {}", deleted.error());
                }
            });
        },
        noExpenses);
}

// Tag operations answer with the tag list and leave failures unlogged: the
// page simply shows the list as it stands.

Result<std::vector<Tag>> App::GetTags() {
    return withRead([](Connection& db) { return readTags(db); }, noTags);
}

Result<std::vector<Tag>> App::AddTag(std::string name, std::string color) {
    if (auto refused = firstProblem({checkName(name, maxTagNameCharacters), checkText("colour", color)}); !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) {
            (void)insertTag(db, name, color);
            return readTags(db);
        },
        noTags);
}

Result<std::vector<Tag>> App::UpdateTag(std::string id, std::string name, std::string color) {
    if (auto refused =
            firstProblem({checkText("tag id", id), checkName(name, maxTagNameCharacters), checkText("colour", color)});
        !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) {
            (void)updateTag(db, id, name, color);
            return readTags(db);
        },
        noTags);
}

Result<std::vector<Tag>> App::DeleteTag(std::string id) {
    return withChange(
        [&](Connection& db) {
            (void)deleteTag(db, id);
            return readTags(db);
        },
        noTags);
}

}  // namespace fenrow
