#include "databases/catalogue.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "databases/database_paths.hpp"
#include "os/folders.hpp"
#include "store/database_lock.hpp"
#include "store/schema.hpp"
#include "util/timestamp.hpp"

namespace fenrow {
namespace {

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
// A file from elsewhere gets this long to answer, whatever its schema asks
// for; a Fenrow database answers in a few milliseconds.
constexpr std::chrono::milliseconds kReadTimeLimit{1000};
// Longer values in schema_meta are cut: none of those read here is near it.
constexpr int kMetaValueLimit = 1000;

Clock::time_point modificationTime(const struct timespec& modified) {
    return Clock::time_point(std::chrono::seconds(modified.tv_sec) + std::chrono::nanoseconds(modified.tv_nsec));
}

// What the catalogue reads from a file's schema_meta.
struct FileMeta {
    std::map<std::string, std::string> values;
    // Until the read has finished, the rows not yet read might hold any
    // version; schema_meta that is no ordinary table leaves it unknown too.
    bool versionUnknown = true;
};

// Whether the file has anything named schema_meta; nothing when the file
// cannot tell (held by another program, damaged, past the time limit).
std::optional<bool> hasSchemaMeta(Connection& db) {
    auto present = db.prepare(
        "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = 'schema_meta' COLLATE NOCASE");
    if (!present) return std::nullopt;
    auto row = present->step();
    if (!row) return std::nullopt;
    return *row;
}

// The rows of schema_meta the description needs, read as untrusted. A file
// without schema_meta yields none, its version known to be 0; rows with a
// NULL key or value are skipped.
FileMeta readSchemaMeta(const std::string& path) {
    FileMeta meta;
    auto db = Connection::openUntrusted(path, false, kReadTimeLimit);
    if (!db) return meta;
    auto present = hasSchemaMeta(*db);
    if (!present) return meta;
    if (!*present) {
        meta.versionUnknown = false;
        return meta;
    }
    if (!schemaMetaIsTable(*db)) return meta;
    auto rows = db->prepare(
        "SELECT key, substr(value, 1, ?) FROM schema_meta WHERE key IN ('version', 'created_at', 'imported_from')");
    if (!rows) return meta;
    rows->bindAll(kMetaValueLimit);
    while (true) {
        auto row = rows->step();
        if (!row) return meta;
        if (!*row) break;
        if (rows->isNull(0) || rows->isNull(1)) continue;
        meta.values[rows->text(0)] = rows->text(1);
    }
    meta.versionUnknown = false;
    return meta;
}

// The *.db files of one folder, by name; nothing when the folder cannot be read.
std::vector<std::string> databaseFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.ends_with(".db")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (auto& name : names) name = joinPath(folder, name);
    return names;
}

// The file a path names, by device and inode, whatever its spelling.
std::optional<DatabaseLock::FileKey> fileKey(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return DatabaseLock::FileKey{info.st_dev, info.st_ino};
}

// Where the file's directory entry really is: its folder with every symbolic
// link resolved, and its own name. Nothing when the folder does not exist.
std::optional<std::string> realLocation(const std::string& cleaned) {
    std::filesystem::path path(cleaned);
    std::error_code error;
    auto folder = std::filesystem::canonical(path.parent_path().empty() ? "." : path.parent_path(), error);
    if (error) return std::nullopt;
    return (folder / path.filename()).string();
}

// True when the directory entry lies inside the application folder (reached
// through any links) and is itself a regular file, not a link to one.
bool entryInsideFolder(const std::string& location, const std::string& folder) {
    std::error_code error;
    auto realFolder = std::filesystem::canonical(folder, error);
    if (error) return false;
    struct stat entry {};
    return isInsideFolder(location, realFolder.string()) && ::lstat(location.c_str(), &entry) == 0 &&
           S_ISREG(entry.st_mode);
}

// When the file last changed: an open database keeps its latest changes in
// its write-ahead log until they are folded back into the file.
struct timespec lastChange(const std::string& path, struct timespec fileModified) {
    struct stat log {};
    if (::stat((path + "-wal").c_str(), &log) != 0 || !S_ISREG(log.st_mode)) return fileModified;
    const bool later = log.st_mtim.tv_sec > fileModified.tv_sec ||
                       (log.st_mtim.tv_sec == fileModified.tv_sec && log.st_mtim.tv_nsec > fileModified.tv_nsec);
    return later ? log.st_mtim : fileModified;
}

// A description together with what deciding on the file needs.
struct Described {
    DatabaseInfo info;
    bool heldElsewhere = false;
    std::string location;  // see realLocation; empty when unknown
};

Result<Described> describe(const std::string& path, const CataloguePlaces& places) {
    std::string cleaned = cleanPath(path);
    auto glance = glanceAtFile(cleaned, kSqliteHeader.size());
    if (!glance) return fail(glance.error());
    if (glance->head != kSqliteHeader) return fail("not a database");

    Described described;
    DatabaseInfo& info = described.info;
    info.path = cleaned;
    info.name = databaseDisplayName(cleaned);
    info.sizeBytes = glance->size;
    info.size = humanSize(info.sizeBytes);
    info.updatedAt = rfc3339Seconds(modificationTime(lastChange(cleaned, glance->modified)));
    info.createdAt = info.updatedAt;
    info.active = !places.activePath.empty() && fileKey(places.activePath) == glance->key;
    info.isDefault = fileKey(places.defaultPath) == glance->key;

    auto meta = readSchemaMeta(cleaned);
    if (auto created = meta.values.find("created_at"); created != meta.values.end() && !created->second.empty()) {
        info.createdAt = created->second;
    }
    // A version that is there but cannot be read, or a read that stopped
    // before the end, might be any version: such a file is not opened, since
    // opening would migrate it.
    bool versionKnown = !meta.versionUnknown;
    if (auto version = meta.values.find("version"); version != meta.values.end()) {
        auto number = parseSchemaNumber(version->second);
        info.schemaVersion = number ? *number : 0;
        versionKnown = versionKnown && number.has_value();
    }
    info.compatible = versionKnown && currentSchemaVersion() >= info.schemaVersion;
    if (auto source = meta.values.find("imported_from"); source != meta.values.end()) {
        info.origin = "Received from " + source->second;
    } else {
        info.origin = info.isDefault ? "Default database" : "This computer";
    }
    described.heldElsewhere = glance->heldElsewhere;
    described.location = realLocation(cleaned).value_or("");
    info.removable = !described.location.empty() && entryInsideFolder(described.location, places.appFolder) &&
                     !info.isDefault && !info.active && !glance->heldHere && !glance->heldElsewhere;
    return described;
}

}  // namespace

Result<DatabaseInfo> describeDatabase(const std::string& path, const CataloguePlaces& places) {
    auto described = describe(path, places);
    if (!described) return fail(described.error());
    return std::move(described->info);
}

std::vector<DatabaseInfo> listDatabases(const CataloguePlaces& places) {
    std::vector<std::string> candidates{places.defaultPath};
    if (!places.activePath.empty()) candidates.push_back(places.activePath);
    for (const auto& file : databaseFilesIn(places.appFolder)) candidates.push_back(file);
    for (const auto& file : databaseFilesIn(joinPath(places.appFolder, "received"))) candidates.push_back(file);

    // One file reached by several spellings or links is listed once.
    std::vector<DatabaseLock::FileKey> seen;
    std::vector<DatabaseInfo> listed;
    for (const auto& candidate : candidates) {
        auto key = fileKey(cleanPath(candidate));
        if (!key) continue;
        if (std::find(seen.begin(), seen.end(), *key) != seen.end()) continue;
        seen.push_back(*key);
        if (auto described = describeDatabase(candidate, places)) listed.push_back(std::move(*described));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const DatabaseInfo& a, const DatabaseInfo& b) {
        if (a.active != b.active) return a.active;
        if (a.isDefault != b.isDefault) return a.isDefault;
        return a.updatedAt > b.updatedAt;
    });
    return listed;
}

Result<void> deleteDatabaseFile(const std::string& path, const CataloguePlaces& places) {
    auto described = describe(path, places);
    if (!described) return fail("that database file could not be found");
    if (described->heldElsewhere) return fail(databaseInUse(described->info.path));
    if (!described->info.removable) return fail("this database cannot be deleted from here");
    // Another Fenrow may have opened it since: the removal itself checks again.
    if (auto removed = removeUnlessHeld(described->location); !removed) {
        if (isDatabaseInUse(removed.error())) return fail(databaseInUse(described->info.path));
        if (removed.error() == "not found") return fail("that database file could not be found");
        return removed;
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        ::unlink((described->location + companion).c_str());  // usually absent
    }
    return {};
}

std::string databaseFileSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return "—";
    return humanSize(static_cast<std::int64_t>(info.st_size));
}

}  // namespace fenrow
