// One program per database file: an exclusive advisory lock (flock) on the
// file, held while Fenrow has it open. A second Fenrow, in either mode, finds
// the file taken and says so instead of writing beside the first. Other tools
// (the sqlite3 shell, backups) do not take this lock and are not kept out;
// SQLite's own locking and the busy timeout deal with them.
//
// Within one process the lock is shared: switching back to a file whose
// earlier handle a running call still holds must not refuse us. Every
// DatabaseLock of one file therefore refers to one descriptor, counted, and
// the descriptor closes with the last of them. That matters beyond counting:
// closing any descriptor of a file drops every POSIX lock the process has on
// it, SQLite's included, so we never open a second descriptor of a file we
// already hold, and the lock outlives the SQLite connections on the file
// (Database keeps both and lets the connection go first).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

#include "util/result.hpp"

namespace fenrow {

class DatabaseLock {
public:
    // Locks the database file at path, creating it empty when missing (SQLite
    // treats an empty file as a new database). Fails with databaseInUse(path)
    // when another process holds the lock. In-memory databases (":memory:")
    // need no lock: an empty lock is returned.
    static Result<DatabaseLock> acquire(const std::string& path);

    DatabaseLock() = default;
    DatabaseLock(DatabaseLock&& other) noexcept;
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    ~DatabaseLock();

    bool held() const { return held_; }

    // A file is known by device and inode, so two spellings of one path share.
    using FileKey = std::pair<dev_t, ino_t>;

private:
    explicit DatabaseLock(FileKey key) : key_(key), held_(true) {}
    void release();

    FileKey key_{};
    bool held_ = false;
};

// The refusal when another Fenrow has the file open.
std::string databaseInUse(std::string_view path);
// True for an error that databaseInUse made.
bool isDatabaseInUse(std::string_view error);

}  // namespace fenrow
