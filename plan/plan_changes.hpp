// Pieces shared by the routines that change a stored plan in place (editing,
// upkeep and debt synchronisation): running a change as one transaction,
// writing the period list back, and storing a period's freshly placed items.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plan/generate.hpp"
#include "plan/periods.hpp"
#include "store/sqlite.hpp"
#include "util/log.hpp"
#include "util/result.hpp"

namespace fenrow {

// Hands a result on unchanged, logging "<what>: <error>" when it failed, so a
// transaction body can log a failed step and stop in one line.
template <class T>
Result<T> logFailure(std::string_view what, Result<T> result) {
    if (!result) logf("{}: {}", what, result.error());
    return result;
}

// Runs body, which returns Result<void>, in one transaction: all of its
// changes are kept when it succeeds and none when it fails. The body logs
// its own failures; failing to begin or to commit is logged as
// "<operation>: <error>". Returns whether the changes were kept.
template <class Body>
bool runInTransaction(Connection& db, std::string_view operation, Body&& body) {
    auto transaction = Transaction::begin(db);
    if (!transaction) {
        logf("{}: {}", operation, transaction.error());
        return false;
    }
    if (Result<void> done = std::forward<Body>(body)(); !done) return false;  // rolled back on leaving
    if (auto committed = transaction->commit(); !committed) {
        logf("{}: {}", operation, committed.error());
        return false;
    }
    return true;
}

// Prepares one statement, binds the values in order and runs it.
template <class... Values>
Result<void> runStatement(Connection& db, std::string_view sql, const Values&... values) {
    auto statement = db.prepare(sql);
    if (!statement) return fail(statement.error());
    return statement->bindAll(values...).run();
}

// True when index names a period of the list (hidden ones included).
bool isPeriodIndex(const std::vector<StoredPeriod>& periods, int index);

// Writes the period list back to the plan's row.
Result<void> storePeriods(Connection& db, const std::string& planId, const std::vector<StoredPeriod>& periods);

// Removes the deleted periods at the end of the list: a deleted period stays
// listed only while a later period exists.
void dropTrailingDeleted(std::vector<StoredPeriod>& periods);

// Deletes the plan's items of period index firstIdx and of every later index.
Result<void> deleteItemsFrom(Connection& db, const std::string& planId, int firstIdx);

// Deletes the plan's items of one period.
Result<void> deletePeriodItems(Connection& db, const std::string& planId, int periodIdx);

// Stores one period's newly placed items: its expenses, then its income, each
// with a new id, unpaid and enabled, numbered 0, 1, 2, … across both lists.
Result<void> insertPeriodItems(Connection& db, const std::string& planId, const PeriodItems& items);

}  // namespace fenrow
