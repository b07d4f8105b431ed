// App's bank-account operations. Each change answers with the fresh list; a
// failure is logged and answered with the list as it now stands. Without an
// open database every operation answers an empty list and changes nothing.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "records/bank_accounts.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<BankAccount> noAccounts() { return {}; }

// Runs one change, logs its failure under the operation's name, then reads the list.
template <class Change>
std::vector<BankAccount> changeAccounts(Connection& db, const char* operation, Change&& change) {
    if (auto changed = change(); !changed) logf("{}: {}", operation, changed.error());
    return readBankAccounts(db);
}

}  // namespace

Result<std::vector<BankAccount>> App::GetBankAccounts() {
    return withRead([](Connection& db) { return readBankAccounts(db); }, noAccounts);
}

Result<std::vector<BankAccount>> App::AddBankAccount(std::string name, double balance) {
    if (auto refused = firstProblem({checkName(name), checkAmount("balance", balance)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeAccounts(db, "AddBankAccount", [&] { return insertBankAccount(db, name, balance); });
        },
        noAccounts);
}

Result<std::vector<BankAccount>> App::UpdateBankAccount(std::string id, std::string name, double balance) {
    if (auto refused = firstProblem({checkName(name), checkAmount("balance", balance)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeAccounts(db, "UpdateBankAccount", [&] { return updateBankAccount(db, id, name, balance); });
        },
        noAccounts);
}

Result<std::vector<BankAccount>> App::ToggleBankAccountActive(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeAccounts(db, "ToggleBankAccountActive", [&] { return toggleBankAccountActive(db, id); });
        },
        noAccounts);
}

Result<std::vector<BankAccount>> App::DeleteBankAccount(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeAccounts(db, "DeleteBankAccount", [&] { return deleteBankAccount(db, id); });
        },
        noAccounts);
}

}  // namespace fenrow
