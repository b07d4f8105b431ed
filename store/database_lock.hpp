// One program per database file: an exclusive advisory lock (flock) on the
// file, held while Fenrow has it open. A second Fenrow, in either mode, finds
// the file taken and says so instead of writing beside the first. Other tools
// (the sqlite3 shell, backups) do not take this lock and are not kept out;
// SQLite's own locking and the busy timeout deal with them.
//
// The lock holds its own descriptor of the file. Closing a descriptor drops
// every POSIX lock the process has on the file, SQLite's included, so the
// lock must outlive the SQLite connection on the same file: Database keeps
// both and lets the connection go first.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace fenrow {

class DatabaseLock {
public:
    // Locks the database file at path, creating it empty when missing (SQLite
    // treats an empty file as a new database). Fails with databaseInUse(path)
    // when another process (or another open of the file) holds the lock.
    // In-memory databases (":memory:") need no lock: an empty lock is returned.
    static Result<DatabaseLock> acquire(const std::string& path);

    DatabaseLock() = default;
    DatabaseLock(DatabaseLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    ~DatabaseLock();

    bool held() const { return fd_ >= 0; }

private:
    explicit DatabaseLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The refusal when another Fenrow has the file open.
std::string databaseInUse(std::string_view path);
// True for an error that databaseInUse made.
bool isDatabaseInUse(std::string_view error);

}  // namespace fenrow
