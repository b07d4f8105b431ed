#include "databases/snapshot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "databases/private_files.hpp"
#include "os/folders.hpp"
#include "store/change_history.hpp"
#include "store/database_lock.hpp"
#include "util/uuid.hpp"

namespace fenrow {

RemoveOnExit::~RemoveOnExit() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    for (const char* companion : {"-journal", "-wal", "-shm"}) ::unlink((path_ + companion).c_str());
}

namespace {

// The undo history stays with the file it was made in: a copy that leaves
// (backup, download, transfer) starts with none, and what it held is not
// left behind in the copy's free pages either.
Result<void> dropChangeHistory(const std::string& copy) {
    auto db = Connection::open(copy);
    if (!db) return fail(db.error());
    if (!hasChangeHistory(*db)) return {};
    if (auto forgotten = forgetChangeHistory(*db); !forgotten) return forgotten;
    return db->exec("VACUUM");
}

}  // namespace

Result<void> snapshotInto(Connection& connection, const std::string& target) {
    // Made empty and private first: SQLite fills an empty file and keeps its
    // mode, and a copy of a household's data is for its user's eyes only.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return fail("open " + target + ": " + std::strerror(errno));
    ::close(fd);
    auto vacuum = connection.prepare("VACUUM INTO ?");
    if (!vacuum) return fail(vacuum.error());
    vacuum->bindAll(target);
    if (auto copied = vacuum->run(); !copied) return copied;
    return dropChangeHistory(target);
}

Result<void> backupInto(Connection& connection, const std::string& target) {
    std::string staging = target + ".fenrow-" + newUuid().substr(0, 8) + ".tmp";
    RemoveOnExit cleanup(staging);
    if (auto copied = snapshotInto(connection, staging); !copied) return copied;
    if (::rename(staging.c_str(), target.c_str()) != 0) {
        return fail("rename " + staging + " " + target + ": " + std::strerror(errno));
    }
    cleanup.keep();
    return {};
}

namespace {

Result<void> backUpPages(Connection& source, const std::string& target) {
    auto destination = Connection::open(target);
    if (!destination) return fail(destination.error());
    sqlite3_backup* backup = sqlite3_backup_init(destination->raw(), "main", source.raw(), "main");
    if (!backup) return fail(destination->lastError());
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) return fail(sqlite3_errstr(stepped));
    if (finished != SQLITE_OK) return fail(destination->lastError());
    return {};
}

}  // namespace

Result<void> copyWholeInto(Connection& connection, const std::string& target) {
    std::string staging = target + ".fenrow-" + newUuid().substr(0, 8) + ".tmp";
    int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return fail("open " + staging + ": " + std::strerror(errno));
    ::close(fd);
    RemoveOnExit cleanup(staging);
    if (auto copied = backUpPages(connection, staging); !copied) return copied;
    // A hard link never replaces a file that appeared at target meanwhile.
    if (::link(staging.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) return fail("a file is already at " + target);
        return fail("link " + target + ": " + std::strerror(errno));
    }
    return {};
}

Result<std::string> snapshotBytes(Connection& connection, const std::string& snapshotFolder) {
    std::string path = joinPath(snapshotFolder, std::string(kSnapshotFilePrefix) + newUuid() + ".db");
    // Locked while it exists, so a Fenrow starting meanwhile leaves it alone.
    auto lock = DatabaseLock::acquire(path);
    if (!lock) return fail(lock.error());
    RemoveOnExit cleanup(path);
    if (auto copied = snapshotInto(connection, path); !copied) return fail(copied.error());
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("open " + path + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("read " + path + ": " + std::strerror(errno));
    return bytes;
}

}  // namespace fenrow
