// Expenses, tags and the links between them: reading the lists in display
// order and the changes the expense page and the tag dialog make.
#include "records/expenses.hpp"

#include <map>

#include "records/statements.hpp"
#include "store/sample_expenses.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// Weekly bills first, then ever longer cycles. Within a recurrence, quarterly
// bills sort by their due month's place in its quarter (January, April, July
// and October first); unset days go last; equal keys keep insertion order.
constexpr const char* kSelectExpenses =
    "SELECT id, name, amount, recurrence, due_day, due_month, active, COALESCE(anchor_date, '') AS anchor_date"
    " FROM expenses ORDER BY "
    "CASE recurrence WHEN 'weekly' THEN 0 WHEN 'biweekly' THEN 1 WHEN 'monthly' THEN 2 "
    "WHEN 'quarterly' THEN 3 WHEN 'yearly' THEN 4 ELSE 5 END, "
    "CASE WHEN recurrence = 'quarterly' THEN (due_month + 2) % 3 + 1 ELSE due_month END, "
    "CASE WHEN due_day = 0 THEN 32 ELSE due_day END, name, rowid";

// Each expense's tag ids in the order they were given.
std::map<std::string, std::vector<std::string>> readTagLinks(Connection& db) {
    std::map<std::string, std::vector<std::string>> links;
    auto query = db.prepare("SELECT expense_id, tag_id FROM expense_tags ORDER BY sort_order, rowid");
    if (!query) {
        logf("GetExpenses tags: {}", query.error());
        return links;
    }
    for (;;) {
        auto row = query->step();
        if (!row) logf("GetExpenses tags: {}", row.error());
        if (!row || !*row) return links;
        links[query->text(0)].push_back(query->text(1));
    }
}

Result<void> setExpenseTagsTx(Connection& db, const std::string& expenseId, const std::vector<std::string>& tagIds) {
    if (auto removed = runStatement(db, "DELETE FROM expense_tags WHERE expense_id = ?", expenseId); !removed) {
        return removed;
    }
    // Links only an expense and tags that exist, so an unknown expense id or a
    // tag deleted meanwhile leaves no orphan row behind.
    // The order is stored with each link, so changing only the order is a
    // change of its own, and a link brought back returns to its place.
    auto link = db.prepare(
        "INSERT OR IGNORE INTO expense_tags (expense_id, tag_id, sort_order) "
        "SELECT e.id, t.id, ? FROM expenses e, tags t WHERE e.id = ? AND t.id = ?");
    if (!link) return fail(link.error());
    int position = 0;
    for (const auto& tagId : tagIds) {
        link->bindAll(position++, expenseId, tagId);
        if (auto linked = link->run(); !linked) return linked;
        (void)link->reset();
    }
    return {};
}

Result<void> deleteExpenseTx(Connection& db, const std::string& id) {
    if (auto unlinked = runStatement(db, "DELETE FROM expense_tags WHERE expense_id = ?", id); !unlinked) {
        return unlinked;
    }
    return runStatement(db, "DELETE FROM expenses WHERE id = ?", id);
}

Result<void> deleteTagTx(Connection& db, const std::string& id) {
    if (auto unlinked = runStatement(db, "DELETE FROM expense_tags WHERE tag_id = ?", id); !unlinked) {
        return unlinked;
    }
    return runStatement(db, "DELETE FROM tags WHERE id = ?", id);
}

}  // namespace

std::vector<Expense> readExpenses(Connection& db) {
    auto expenses = readList<Expense>(db, kSelectExpenses, "GetExpenses", true, [](RowReader& row) {
        Expense expense;
        expense.id = row.text("id");
        expense.name = row.text("name");
        expense.amount = row.number("amount");
        expense.recurrence = row.text("recurrence");
        expense.dueDay = row.whole("due_day");
        expense.dueMonth = row.whole("due_month");
        expense.active = row.flag("active");
        expense.anchorDate = row.text("anchor_date");
        return expense;
    });
    auto links = readTagLinks(db);
    for (auto& expense : expenses) {
        if (auto found = links.find(expense.id); found != links.end()) expense.tagIDs = found->second;
    }
    return expenses;
}

std::vector<Tag> readTags(Connection& db) {
    // Tag reads are not logged: the tag list has no error lines of its own.
    return readList<Tag>(db, "SELECT id, name, color FROM tags ORDER BY name, rowid", "GetTags", false,
                         [](RowReader& row) {
                             Tag tag;
                             tag.id = row.text("id");
                             tag.name = row.text("name");
                             tag.color = row.text("color");
                             return tag;
                         });
}

std::vector<std::string> exampleExpenseIds(const std::vector<Expense>& expenses) {
    std::vector<std::string> ids;
    for (const Expense& expense : expenses) {
        const bool asCreated = expense.active && expense.tagIDs.empty() && expense.dueMonth == 0;
        for (const SampleExpense& sample : kSampleExpenses) {
            if (asCreated && expense.name == sample.name && expense.amount == sample.amount &&
                expense.recurrence == sample.recurrence && expense.dueDay == sample.dueDay) {
                ids.push_back(expense.id);
                break;
            }
        }
    }
    return ids;
}

Result<std::string> insertExpense(Connection& db, const std::string& name, double amount,
                                  const std::string& recurrence, int dueDay, int dueMonth) {
    std::string id = newUuid();
    auto inserted = runStatement(db,
                                 "INSERT INTO expenses (id, name, amount, recurrence, due_day, due_month, active) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 1)",
                                 id, name, amount, recurrence, dueDay, dueMonth);
    if (!inserted) return fail(inserted.error());
    return id;
}

Result<void> updateExpense(Connection& db, const std::string& id, const std::string& name, double amount,
                           const std::string& recurrence, int dueDay, int dueMonth) {
    return runStatement(db,
                        "UPDATE expenses SET name = ?, amount = ?, recurrence = ?, due_day = ?, due_month = ? "
                        "WHERE id = ?",
                        name, amount, recurrence, dueDay, dueMonth, id);
}

Result<void> setExpenseTags(Connection& db, const std::string& expenseId, const std::vector<std::string>& tagIds) {
    return inTransaction(db, [&] { return setExpenseTagsTx(db, expenseId, tagIds); });
}

Result<void> setExpenseDueDay(Connection& db, const std::string& id, int dueDay) {
    return runStatement(db, "UPDATE expenses SET due_day = ? WHERE id = ?", dueDay, id);
}

Result<void> setExpenseAnchorDate(Connection& db, const std::string& id, const std::string& anchorDate) {
    return runStatement(db, "UPDATE expenses SET anchor_date = NULLIF(?, '') WHERE id = ?", anchorDate, id);
}

Result<void> toggleExpenseActive(Connection& db, const std::string& id) {
    // Any non-zero value reads as active, so any non-zero value pauses.
    return runStatement(db, "UPDATE expenses SET active = CASE WHEN active <> 0 THEN 0 ELSE 1 END WHERE id = ?", id);
}

Result<void> deleteExpense(Connection& db, const std::string& id) {
    return inTransaction(db, [&] { return deleteExpenseTx(db, id); });
}

Result<void> insertTag(Connection& db, const std::string& name, const std::string& color) {
    return runStatement(db, "INSERT INTO tags (id, name, color) VALUES (?, ?, ?)", newUuid(), name, color);
}

Result<void> updateTag(Connection& db, const std::string& id, const std::string& name, const std::string& color) {
    return runStatement(db, "UPDATE tags SET name = ?, color = ? WHERE id = ?", name, color, id);
}

Result<void> deleteTag(Connection& db, const std::string& id) {
    return inTransaction(db, [&] { return deleteTagTx(db, id); });
}

}  // namespace fenrow
