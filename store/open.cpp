// Opening a database file, migrating it and stamping its creation.
#include <sys/stat.h>

#include "store/foreign_schema.hpp"
#include "store/schema.hpp"
#include "util/log.hpp"
#include "util/timestamp.hpp"

namespace fenrow {
namespace {

// The file's modification time when it exists, otherwise now.
Clock::time_point creationStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return Clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec));
    }
    return Clock::now();
}

// While the database is open, changes go to a write-ahead log: a change then
// costs one sync of the log instead of the several a rollback journal needs,
// and a program reading the file neither waits for Fenrow nor makes it wait.
// Full sync stays: no change is answered before it is on disk. The log is
// folded back when the database closes (~Database), so the file at rest is
// a single file again. A file system that cannot share the log's index keeps
// the rollback journal.
void writeAheadWhileOpen(Connection& connection, const std::string& path) {
    std::string mode;
    if (auto pragma = connection.prepare("PRAGMA journal_mode = WAL")) {
        if (auto row = pragma->step(); row && *row) mode = pragma->text(0);
    }
    if (mode != "wal") logf("database: {} keeps its rollback journal ({})", path, connection.lastError());
    if (auto synced = connection.exec("PRAGMA synchronous = FULL"); !synced) {
        logf("database: {}: full sync: {}", path, synced.error());
    }
}

}  // namespace

Result<DatabasePtr> openAndMigrate(const std::string& path, SchemaMigration migration) {
    auto stamp = creationStamp(path);
    auto lock = DatabaseLock::acquire(path);
    if (!lock) return fail(lock.error());
    auto connection = Connection::open(path);
    if (!connection) return fail(connection.error());
    // Before the first write: a trigger would run with it.
    if (auto ours = refuseForeignSchema(*connection); !ours) return fail(ours.error());
    // Takes effect in a new file, and in an older one at its first full
    // vacuum (~Database), so closing can give free pages back a few at a time.
    if (auto vacuum = connection->exec("PRAGMA auto_vacuum = INCREMENTAL"); !vacuum) return fail(vacuum.error());
    if (auto migrated = migration(*connection); !migrated) return fail(migrated.error());
    if (auto insert = connection->prepare("INSERT OR IGNORE INTO schema_meta (key, value) VALUES ('created_at', ?)")) {
        insert->bindAll(rfc3339Seconds(stamp));
        (void)insert->run();  // a missing stamp is harmless; the database is usable
    }
    // After the migration: a file opened once holds its schema in the file
    // itself, whatever becomes of the log.
    writeAheadWhileOpen(*connection, path);
    return std::make_shared<Database>(std::move(*connection), path, std::move(*lock));
}

}  // namespace fenrow
