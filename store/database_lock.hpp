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
// (Database keeps both and lets the connection go first). For the same
// reason, looking into a database file and removing one go through here:
// a file this process holds is read through the descriptor it already has.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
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

    // False when the file this lock holds is no longer the one at path: it
    // was removed (its folder with it) or replaced. The open file still
    // answers, but a change written to it would be lost when Fenrow closes.
    // One stat of the path; always true for an empty lock.
    bool stillAt(const std::string& path) const;

    // A file is known by device and inode, so two spellings of one path share.
    using FileKey = std::pair<dev_t, ino_t>;

private:
    explicit DatabaseLock(FileKey key) : key_(key), held_(true) {}
    void release();

    FileKey key_{};
    bool held_ = false;
};

// What a first look at a file shows, taken without ever blocking (a named
// pipe or device is refused unopened) and without disturbing a lock this
// process holds: a file it holds is read through the descriptor it already has.
struct FileGlance {
    DatabaseLock::FileKey key{};
    std::int64_t size = 0;
    struct timespec modified {};
    std::string head;            // up to the bytes asked for, fewer when the file is shorter
    bool heldHere = false;       // this process has it open as a database
    bool heldElsewhere = false;  // another Fenrow process has it open
};

// Looks at the regular file at path (following a symbolic link) and reads its
// first headBytes bytes. Fails with "not found" when there is no regular file
// there, or with the system's text when it cannot be opened or read.
Result<FileGlance> glanceAtFile(const std::string& path, std::size_t headBytes);

// Removes the regular file at path (never a link's target) unless a Fenrow
// process has it open: databaseInUse(path) when another does,
// "this program is using {path}" when this one does, "not found" when there
// is no regular file. The file stays locked against other Fenrow processes
// until it is gone, so none can open it in between.
Result<void> removeUnlessHeld(const std::string& path);

// The refusal when another Fenrow has the file open.
std::string databaseInUse(std::string_view path);
// True for an error that databaseInUse made.
bool isDatabaseInUse(std::string_view error);

}  // namespace fenrow
