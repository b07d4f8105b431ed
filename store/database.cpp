#include "store/database.hpp"

#include "store/free_pages.hpp"
#include "util/log.hpp"

namespace fenrow {

// Folds the write-ahead log back into the file and leaves it in rollback
// journal mode: closed, the database is one file that any program, or a
// copy, reads whole. Should another connection of this process still use
// the file, it stays as it is (intact, with its log) until the next close.
Database::~Database() {
    connection_.waitWhenBusy(false);
    giveBackFreePages(connection_);
    (void)connection_.exec("PRAGMA journal_mode = DELETE");
}

Database::Turn::Turn(Database& database, Clock::time_point arrived)
    : database_(database), hadWriteFailure_(database.connection_.writeFailure().has_value()) {
    Connection& connection = database_.connection_;
    connection.forgetReadFailure();
    const bool heldLately = arrived <= database_.lastFoundBusy_ + connection.busyTimeout();
    connection.waitWhenBusy(!heldLately);
}

Database::Turn::~Turn() {
    Connection& connection = database_.connection_;
    connection.waitWhenBusy(true);
    const bool readBusy = connection.readFailure() && connection.readFailure()->busy();
    const bool writeBusy = !hadWriteFailure_ && connection.writeFailure() && connection.writeFailure()->busy();
    if (readBusy || writeBusy) database_.lastFoundBusy_ = Clock::now();
}

// Called under the connection's lock. A change is answered as saved only
// when it reaches the file at the database's path: one written to a file
// whose folder was removed would be gone at the next start.
bool Database::fileStillInPlace() {
    if (fileLock_.stillAt(path_)) return true;
    if (!reportedGone_) logf("database: {} is no longer in its folder; changes are refused until it is saved back", path_);
    reportedGone_ = true;
    return false;
}

std::string Database::unsavedReason() const {
    const auto& failure = connection_.writeFailure();
    if (!failure) return "the change was not saved";
    if (failure->busy()) return "the database is in use by another program, so the change was not saved";
    return "the change was not saved: " + failure->message;
}

std::string Database::unreadReason() const {
    const auto& failure = connection_.readFailure();
    if (!failure) return "it could not be read";
    if (failure->busy()) return "it is in use by another program";
    return failure->message;
}

}  // namespace fenrow
