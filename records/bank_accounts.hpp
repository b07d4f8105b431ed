// Changing bank accounts. Values are stored exactly as given (a balance may be
// negative); each function returns the database's error, if any.
#pragma once

#include <string>

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Inserts an active account with a new id.
Result<void> insertBankAccount(Connection& db, const std::string& name, double balance);
Result<void> updateBankAccount(Connection& db, const std::string& id, const std::string& name, double balance);
// Pauses an active account, resumes a paused one.
Result<void> toggleBankAccountActive(Connection& db, const std::string& id);
Result<void> deleteBankAccount(Connection& db, const std::string& id);

}  // namespace fenrow
