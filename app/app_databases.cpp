// App's database catalogue and transfer operations: listing, switching,
// deleting, backing up (also as a download), picking or uploading database
// files, the open file's size, and packing or receiving a database for
// another installation.
#include "app/app.hpp"
#include "app/config_files.hpp"
#include "app/household_schema.hpp"
#include "app/shell.hpp"
#include "app/startup_database.hpp"
#include "app/version.hpp"
#include "databases/database_paths.hpp"
#include "databases/private_files.hpp"
#include "databases/snapshot.hpp"
#include "os/folders.hpp"
#include "os/host_name.hpp"
#include "store/schema.hpp"
#include "util/base64.hpp"
#include "util/log.hpp"
#include "util/timestamp.hpp"

namespace fenrow {
namespace {

CataloguePlaces placesAround(const DatabasePtr& open) {
    std::string appFolder = fenrowConfigDir();
    return CataloguePlaces{appFolder, joinPath(appFolder, "fenrow.db"), open ? open->path() : std::string()};
}

// Opens and migrates the file being switched to. This is the one place a
// switch opens a file, so the claim that keeps a second Fenrow process off
// the same database belongs here (and its release to the file switched away from).
Result<DatabasePtr> openForSwitch(const std::string& path) { return openDBAt(path); }

FileDialogOptions databaseDialog(std::string title, std::string proposedName) {
    return FileDialogOptions{std::move(title), std::move(proposedName), "SQLite Database (*.db)", "*.db"};
}

}  // namespace

Result<std::string> App::SaveDatabaseBack(std::string path) {
    std::lock_guard turn(catalogueLock_);
    auto db = slot_.get();
    if (!db) return fail("the database is not open");
    const std::string target = path.empty() ? db->path() : path;
    if (!fitsPathLimits(target)) return fail("that path is longer than this system allows");
    if (auto made = makeDatabaseFolder(target); !made) return fail("the folder could not be made: " + made.error());
    // Every change waits while the copy is made, and changes to the old
    // file are refused from now on, so nothing answered as saved is left behind.
    auto copied = db->use([&](Connection& connection) { return copyWholeInto(connection, target); });
    if (!copied) {
        logf("SaveDatabaseBack: {}", copied.error());
        return fail("the database could not be written: " + copied.error());
    }
    auto opened = openDBAt(target);
    if (!opened) {
        logf("SaveDatabaseBack: open {}: {}", target, opened.error());
        return fail("the copy was written but could not be opened: " + opened.error());
    }
    slot_.publish(std::move(*opened));
    // The next start opens the file saved, also when config.json went with the folder.
    const std::string defaultPath = joinPath(fenrowConfigDir(), "fenrow.db");
    const bool isDefault = samePath(target, defaultPath);
    if (auto made = makeDatabaseFolder(defaultPath); !made) logf("SaveDatabaseBack: {}", made.error());
    if (auto saved = saveAppConfig(isDefault ? "" : target); !saved) logf("SaveDatabaseBack: save config: {}", saved.error());
    logf("database: saved back to {}", target);
    return target;
}

std::vector<DatabaseInfo> App::ListDatabases() { return listDatabases(placesAround(slot_.get())); }

Result<void> App::SwitchDatabase(std::string path) {
    std::lock_guard turn(catalogueLock_);
    auto current = slot_.get();
    auto described = describeDatabase(path, placesAround(current));
    if (!described) return fail("that database file could not be found");
    if (described->active) return {};
    if (!described->compatible) return fail("that database was created by a newer version of Fenrow");

    auto opened = openForSwitch(described->path);
    if (!opened && isDatabaseInUse(opened.error())) return fail(opened.error());
    if (!opened) return fail("open database: " + opened.error());
    // Calls already running keep the previous database until they finish; it
    // closes when the last of them lets go of it.
    slot_.publish(std::move(*opened));

    if (auto saved = saveAppConfig(described->isDefault ? "" : described->path); !saved) {
        logf("SwitchDatabase: save config: {}", saved.error());
    }
    logf("database: switched to {}", described->path);
    return {};
}

Result<void> App::DeleteDatabase(std::string path) {
    std::lock_guard turn(catalogueLock_);
    return deleteDatabaseFile(path, placesAround(slot_.get()));
}

// Empty only when the user cancelled (or no dialog can be shown); a copy that
// could not be written is an error the page shows as such.
Result<std::string> App::BackupDatabase() {
    auto db = slot_.get();
    Shell* shell = shell_.load();
    if (!db || !shell) return std::string();
    auto target = shell->saveFileDialog(databaseDialog("Back Up Database", "fenrow-backup.db"));
    if (!target || target->empty()) return std::string();
    // Renaming the copy over the open file would leave the program writing to a deleted file.
    if (samePath(*target, db->path()) || sameFile(*target, db->path())) {
        logf("BackupDatabase: {} is the database in use", *target);
        return fail("that is the database in use; choose another file for the backup");
    }
    auto copied = db->use([&](Connection& connection) { return backupInto(connection, *target); });
    if (!copied) {
        logf("BackupDatabase: {}", copied.error());
        return fail("the copy could not be written: " + copied.error());
    }
    return *target;
}

std::string App::SelectDatabase() {
    Shell* shell = shell_.load();
    if (!shell) return "";
    return shell->openFileDialog(databaseDialog("Select Database File", "")).value_or("");
}

std::string App::GetDBSize() {
    auto db = slot_.get();
    return db ? databaseFileSize(db->path()) : "—";
}

Result<TransferPayload> App::PrepareTransfer() {
    auto db = slot_.get();
    if (!db) return fail("database is not open");
    auto folder = privateSnapshotFolder();
    if (!folder) return fail("snapshot database: " + folder.error());
    TransferSender sender{hostName().value_or(""), programVersion(), currentSchemaVersion()};
    return prepareTransfer(*db, sender, *folder, Clock::now());
}

// The same consistent snapshot as a backup through the save dialog, named
// after the day it was taken.
Result<DownloadFile> App::DownloadBackup() {
    auto db = slot_.get();
    if (!db) return fail("database is not open");
    auto folder = privateSnapshotFolder();
    if (!folder) return fail("the backup could not be made: " + folder.error());
    auto bytes = db->use([&](Connection& connection) { return snapshotBytes(connection, *folder); });
    if (!bytes) {
        logf("DownloadBackup: {}", bytes.error());
        return fail("the backup could not be made: " + bytes.error());
    }
    return DownloadFile{"fenrow-backup-" + formatDate(localDate(Clock::now())) + ".db", encodeBase64(*bytes)};
}

Result<DatabaseInfo> App::UploadDatabase(std::string fileName, std::string data) {
    auto stored = storeUploadedDatabase(fileName, std::move(data), placesAround(slot_.get()));
    if (!stored) logf("UploadDatabase: {}", stored.error());
    return stored;
}

Result<DatabaseInfo> App::ImportTransfer(std::string data) {
    auto imported = importTransfer(std::move(data), placesAround(slot_.get()), Clock::now());
    if (!imported) logf("ImportTransfer: {}", imported.error());
    return imported;
}

}  // namespace fenrow
