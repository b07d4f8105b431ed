// The open database: one SQLite connection whose users take turns, and the
// slot through which the program publishes it. A bridge call copies the
// shared pointer out of the slot, so replacing the database (switching files)
// never pulls a connection from under a call that is still running.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "store/change_history.hpp"
#include "store/database_lock.hpp"
#include "store/sqlite.hpp"

namespace fenrow {

class Database {
public:
    // lock keeps other Fenrow processes off the file while this database lives.
    Database(Connection connection, std::string path, DatabaseLock lock = {})
        : fileLock_(std::move(lock)), connection_(std::move(connection)), path_(std::move(path)) {}
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs work with exclusive use of the connection and returns what it returns.
    // Every operation holds the connection for its whole duration, so a
    // multi-statement change never interleaves with another caller's.
    template <class Work>
    auto use(Work&& work) {
        const auto arrived = Clock::now();
        std::lock_guard guard(lock_);
        Turn turn(*this, arrived);
        return std::forward<Work>(work)(connection_);
    }

    // Runs a change as one transaction with exclusive use of the connection.
    // The change is kept, and work's answer returned, only when no write
    // failed along the way; otherwise nothing is kept and the answer is an
    // error the user can read (unsavedReason). The routines inside may log
    // and carry on after a failed write: the connection still remembers it.
    // Work may itself answer a Result: an error there also undoes the change.
    template <class Work>
    auto change(Work&& work) -> ResultOf<std::invoke_result_t<Work, Connection&>> {
        const auto arrived = Clock::now();
        std::lock_guard guard(lock_);
        connection_.forgetWriteFailure();
        Turn turn(*this, arrived);
        if (!fileStillInPlace()) return fail(std::string(kFileRemoved));
        auto transaction = Transaction::begin(connection_);
        if (!transaction) return fail(unsavedReason());
        // A page operation's change becomes a step of the history in the same
        // transaction: the change and the means to take it back are kept together or not at all.
        auto recording = ChangeRecording::start(connection_);
        if (!recording) return fail(recording.error());
        ResultOf<std::invoke_result_t<Work, Connection&>> answer = std::forward<Work>(work)(connection_);
        if (!answer) return answer;                                    // rolled back on leaving
        if (connection_.writeFailure()) return fail(unsavedReason());  // likewise
        if (auto kept = recording->keep(connection_); !kept) return fail(kept.error());
        if (connection_.writeFailure()) return fail(unsavedReason());
        if (!transaction->commit()) return fail(unsavedReason());
        return answer;
    }

    // Runs a read with exclusive use of the connection. When a statement of
    // it failed (another program held the file past the busy timeout, an I/O
    // error) the answer is an error, never the partial or empty answer the
    // readers fell back to.
    template <class Work>
    auto read(Work&& work) -> ResultOf<std::invoke_result_t<Work, Connection&>> {
        const auto arrived = Clock::now();
        std::lock_guard guard(lock_);
        Turn turn(*this, arrived);
        ResultOf<std::invoke_result_t<Work, Connection&>> answer = std::forward<Work>(work)(connection_);
        if (!answer || !connection_.readFailure()) return answer;
        return fail(unreadReason());
    }

    const std::string& path() const { return path_; }

    // The refusal of a change while the file is gone from its place: the
    // data is still open, and can be saved back (SaveDatabaseBack).
    static constexpr std::string_view kFileRemoved =
        "Fenrow's database file was removed from its folder; your data is still open — Save it back";

    // False once the open file is no longer the one at its path (its folder
    // was removed, say); logged the first time it is found so.
    bool fileStillInPlace();

private:
    using Clock = std::chrono::steady_clock;

    // One caller's turn on the connection, taken under the lock. A caller
    // that waited in line while an earlier one found the file held by another
    // program, or arrived within one busy timeout after that, tries once
    // without waiting the whole timeout again: a page's burst of calls fails
    // in one timeout rather than one each. A turn that finds the file held
    // notes when.
    class Turn {
    public:
        Turn(Database& database, Clock::time_point arrived);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        Database& database_;
        const bool hadWriteFailure_;
    };

    // The sentence the page shows for the write that failed.
    std::string unsavedReason() const;
    // The sentence the page shows, after saying it couldn't read the database, for the read that failed.
    std::string unreadReason() const;

    std::mutex lock_;
    // When a call last found the file held by another program past the busy timeout.
    Clock::time_point lastFoundBusy_ = Clock::time_point::min();
    // Set once the file was found gone, so the log says it once.
    bool reportedGone_ = false;
    // Declared before the connection, so it is released after the connection closes.
    DatabaseLock fileLock_;
    Connection connection_;
    const std::string path_;
};

using DatabasePtr = std::shared_ptr<Database>;

class DatabaseSlot {
public:
    // The published database, or null while none is open.
    DatabasePtr get() const {
        std::lock_guard guard(lock_);
        return current_;
    }

    // Publishes a fully opened and migrated database; returns the one it replaces.
    DatabasePtr publish(DatabasePtr next) {
        std::lock_guard guard(lock_);
        std::swap(current_, next);
        return next;
    }

    DatabasePtr take() { return publish(nullptr); }

private:
    mutable std::mutex lock_;
    DatabasePtr current_;
};

}  // namespace fenrow
