// Consistent copies of the open database, taken by SQLite itself ("VACUUM
// INTO") rather than by copying the file's bytes, so a copy made while other
// calls write is never torn.
#pragma once

#include <string>

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Writes a compacted copy of the database to target, which must not exist or
// be empty. A file it creates is readable by the user alone (0600).
Result<void> snapshotInto(Connection& connection, const std::string& target);

// Writes a copy to target, replacing a file already there only once the copy
// is complete: the copy is made beside the target and renamed over it.
Result<void> backupInto(Connection& connection, const std::string& target);

// Writes the whole database, its undo history included, to target through
// SQLite's backup: the copy is made beside target (0600) and takes target's
// name only once complete. An existing file at target is never replaced.
Result<void> copyWholeInto(Connection& connection, const std::string& target);

// The bytes of a snapshot taken through a file in snapshotFolder (see
// privateSnapshotFolder), removed whatever happens: what a backup file holds.
Result<std::string> snapshotBytes(Connection& connection, const std::string& snapshotFolder);

// Deletes a file (and its journal and WAL companions) when it goes out of scope.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::string path) : path_(std::move(path)) {}
    ~RemoveOnExit();
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    void keep() { path_.clear(); }

private:
    std::string path_;
};

}  // namespace fenrow
