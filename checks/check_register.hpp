// The register of written checks (the checks table). Numbers are not unique,
// and a saved check's number never changes. Each change returns the
// database's error, if any, and leaves logging to the caller.
#pragma once

#include <string>
#include <vector>

#include "store/sqlite.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

struct Check {
    std::string id;
    int checkNumber = 0;
    std::string date;  // as the user typed it; never parsed
    std::string payTo;
    std::string payeeAddress;
    double amount = 0;
    std::string memo;
    std::string createdAt;  // local "YYYY-MM-DD HH:MM:SS"
};
FENROW_JSON_RECORD(Check, id, checkNumber, date, payTo, payeeAddress, amount, memo, createdAt)

struct CheckFields {
    std::string date;
    std::string payTo;
    std::string payeeAddress;
    double amount = 0;
    std::string memo;
};

// Highest number first; unreadable rows are left out. A failed query is
// logged as "GetChecks: ..." and gives an empty list.
std::vector<Check> readChecks(Connection& db);

// Inserts a new check with a new id, created at the given moment.
Result<void> insertCheck(Connection& db, int checkNumber, const CheckFields& fields, Clock::time_point now);
Result<void> updateCheck(Connection& db, const std::string& id, const CheckFields& fields);
Result<void> deleteCheck(Connection& db, const std::string& id);

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string registerTimestamp(Clock::time_point when);

}  // namespace fenrow
