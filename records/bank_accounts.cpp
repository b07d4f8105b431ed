// Bank accounts: the list by name and the accounts page's changes.
#include "records/bank_accounts.hpp"

#include "records/records.hpp"
#include "records/statements.hpp"
#include "util/uuid.hpp"

namespace fenrow {

// Ties on name fall back to rowid, so accounts with the same name keep their insertion order.
std::vector<BankAccount> readBankAccounts(Connection& db) {
    // An unreadable account row is dropped without a log line.
    return readList<BankAccount>(db, "SELECT id, name, balance, active FROM bank_accounts ORDER BY name, rowid",
                                 "GetBankAccounts", false, [](RowReader& row) {
                                     // Each field is read by its column name in the SELECT list,
                                     // so renaming a column means changing both the query and this
                                     // reader.
                                     BankAccount account;
                                     account.id = row.text("id");
                                     account.name = row.text("name");
                                     account.balance = row.number("balance");
                                     account.active = row.flag("active");
                                     return account;
                                 });
}

// The new id is generated here and not returned, so a caller cannot learn it from this call.
Result<void> insertBankAccount(Connection& db, const std::string& name, double balance) {
    return runStatement(db, "INSERT INTO bank_accounts (id, name, balance, active) VALUES (?, ?, ?, 1)", newUuid(),
                        name, balance);
}

// The active flag is not in the SET list, so an edit keeps a paused account paused; an unknown id
// matches no row and still succeeds.
Result<void> updateBankAccount(Connection& db, const std::string& id, const std::string& name, double balance) {
    return runStatement(db, "UPDATE bank_accounts SET name = ?, balance = ? WHERE id = ?", name, balance, id);
}

// Any non-zero active value reads as active, so a stored 2 turns into 0 and 0 turns into 1.
Result<void> toggleBankAccountActive(Connection& db, const std::string& id) {
    return runStatement(db,
                        "UPDATE bank_accounts SET active = CASE WHEN active <> 0 THEN 0 ELSE 1 END WHERE id = ?", id);
}

Result<void> deleteBankAccount(Connection& db, const std::string& id) {
    return runStatement(db, "DELETE FROM bank_accounts WHERE id = ?", id);
}

}  // namespace fenrow
