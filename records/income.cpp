// Income records: the list in display order and the income page's changes.
#include "records/income.hpp"

#include "records/records.hpp"
#include "records/statements.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// Most frequent pay first; otherwise ordered as expenses are. Income ranks
// its recurrences differently from expenses: "daily" comes first here.
constexpr const char* kSelectIncome =
    "SELECT id, name, amount, recurrence, due_day, due_month, active, COALESCE(anchor_date, '') AS anchor_date"
    " FROM income ORDER BY "
    "CASE recurrence WHEN 'daily' THEN 0 WHEN 'weekly' THEN 1 WHEN 'biweekly' THEN 2 WHEN 'monthly' THEN 3 "
    "WHEN 'quarterly' THEN 4 WHEN 'yearly' THEN 5 ELSE 6 END, "
    "CASE WHEN recurrence = 'quarterly' THEN (due_month + 2) % 3 + 1 ELSE due_month END, "
    "CASE WHEN due_day = 0 THEN 32 ELSE due_day END, name, rowid";

}  // namespace

// The lambda must read the columns in the same order as the SELECT, because each RowReader call
// consumes the next column by position. anchor_date is COALESCEd to '' so a cleared date is not
// noted as NULL text. Quarterly rows sort by their month's place in the quarter: due_month 4 gives
// (4 + 2) % 3 + 1 = 1, 11 gives 2, 12 gives 3. Rowid breaks the remaining ties, so equal rows keep
// a fixed order.
std::vector<Income> readIncome(Connection& db) {
    return readList<Income>(db, kSelectIncome, "GetIncome", true, [](RowReader& row) {
        Income income;
        income.id = row.text("id");
        income.name = row.text("name");
        income.amount = row.number("amount");
        income.recurrence = row.text("recurrence");
        income.dueDay = row.whole("due_day");
        income.dueMonth = row.whole("due_month");
        income.active = row.flag("active");
        income.anchorDate = row.text("anchor_date");
        return income;
    });
}

Result<std::string> insertIncome(Connection& db, const std::string& name, double amount, const std::string& recurrence,
                          int dueDay, int dueMonth) {
    // The id is made before the insert so it can be returned. On failure it is simply dropped.
    std::string id = newUuid();
    auto inserted = runStatement(db,
                                 "INSERT INTO income (id, name, amount, recurrence, due_day, due_month, active) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 1)",
                                 id, name, amount, recurrence, dueDay, dueMonth);
    // Passes the database error on in place of an id.
    if (!inserted) return fail(inserted.error());
    return id;
}

Result<void> updateIncome(Connection& db, const std::string& id, const std::string& name, double amount,
                          const std::string& recurrence, int dueDay, int dueMonth) {
    // id is bound last to match the WHERE placeholder. Active and anchor_date are left as they
    // were, and an id that matches no row is not an error.
    return runStatement(db,
                        "UPDATE income SET name = ?, amount = ?, recurrence = ?, due_day = ?, due_month = ? "
                        "WHERE id = ?",
                        name, amount, recurrence, dueDay, dueMonth, id);
}

Result<void> setIncomeDueDay(Connection& db, const std::string& id, int dueDay) {
    // Changes only due_day. The other schedule fields are not checked against it here.
    return runStatement(db, "UPDATE income SET due_day = ? WHERE id = ?", dueDay, id);
}

Result<void> setIncomeAnchorDate(Connection& db, const std::string& id, const std::string& anchorDate) {
    // NULLIF stores an empty text as NULL, and readIncome turns that back into '', so a cleared
    // date and a never-set date read alike.
    return runStatement(db, "UPDATE income SET anchor_date = NULLIF(?, '') WHERE id = ?", anchorDate, id);
}

Result<void> toggleIncomeActive(Connection& db, const std::string& id) {
    // Flips the stored value in one statement, so no read is needed first. Any nonzero counts as
    // active, and the result is always 0 or 1; for example, a stored 5 becomes 0, then 1.
    return runStatement(db, "UPDATE income SET active = CASE WHEN active <> 0 THEN 0 ELSE 1 END WHERE id = ?", id);
}

Result<void> deleteIncome(Connection& db, const std::string& id) {
    // Removes only the income row; an unknown id deletes nothing and succeeds.
    return runStatement(db, "DELETE FROM income WHERE id = ?", id);
}

}  // namespace fenrow
