// The catalogue of database files: describing one file, listing those the
// program knows of (the default, the open one, and the *.db files of the
// application folder and its "received" folder), and deleting copies.
// Describing only reads: each file gets its own short-lived read-only connection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/json.hpp"
#include "util/result.hpp"

namespace fenrow {

struct DatabaseInfo {
    std::string path;  // cleaned
    std::string name;
    std::string origin;
    std::int64_t sizeBytes = 0;
    std::string size;
    std::string createdAt;
    std::string updatedAt;
    bool active = false;
    bool isDefault = false;
    bool removable = false;
    int schemaVersion = 0;
    bool compatible = false;
};
FENROW_JSON_RECORD(DatabaseInfo, path, name, origin, sizeBytes, size, createdAt, updatedAt, active, isDefault,
                   removable, schemaVersion, compatible)

// Where the catalogue looks and what it compares against.
struct CataloguePlaces {
    std::string appFolder;    // holds the default database and the "received" folder
    std::string defaultPath;  // the default database
    std::string activePath;   // the open database; empty while none is open
};

// Describes one file. Errors: "not found" (missing, or a folder), the system's
// text when it cannot be opened, "not a database" without the SQLite header.
// A file whose schema_meta cannot be read is still described, as version 0.
Result<DatabaseInfo> describeDatabase(const std::string& path, const CataloguePlaces& places);

// Every known database file once (the first spelling of a path wins), in use
// first, then the default, then the most recently updated. Files that cannot
// be described are left out.
std::vector<DatabaseInfo> listDatabases(const CataloguePlaces& places);

// Deletes a removable database file and its -wal, -shm and -journal
// companions. Only copies inside the application folder that are neither the
// default nor the open database may be deleted.
Result<void> deleteDatabaseFile(const std::string& path, const CataloguePlaces& places);

// The human size of a file, or "—" when it cannot be examined.
std::string databaseFileSize(const std::string& path);

}  // namespace fenrow
