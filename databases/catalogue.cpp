#include "databases/catalogue.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "databases/database_paths.hpp"
#include "platform/folders.hpp"
#include "store/schema.hpp"
#include "util/timestamp.hpp"

namespace fenrow {
namespace {

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
// Long enough to ride out a write in progress on the open database.
constexpr int kReadBusyMillis = 2000;

Clock::time_point modificationTime(const struct stat& info) {
    return Clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec));
}

// Reads the first bytes of the file: true when it starts with the SQLite header.
Result<bool> hasSqliteHeader(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("open " + path + ": " + std::strerror(errno));
    std::array<char, 16> header{};
    std::size_t got = 0;
    while (got < header.size()) {
        ssize_t n = ::read(fd, header.data() + got, header.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == header.size() && std::string_view(header.data(), header.size()) == kSqliteHeader;
}

// The key/value rows of schema_meta; none when the table cannot be read.
std::map<std::string, std::string> readSchemaMeta(const std::string& path) {
    std::map<std::string, std::string> meta;
    auto db = Connection::openReadOnly(path, kReadBusyMillis);
    if (!db) return meta;
    auto rows = db->prepare("SELECT key, value FROM schema_meta");
    if (!rows) return meta;
    while (true) {
        auto row = rows->step();
        if (!row || !*row) break;
        if (rows->isNull(0) || rows->isNull(1)) continue;
        meta[rows->text(0)] = rows->text(1);
    }
    return meta;
}

int parseVersion(const std::string& text) {
    int version = 0;
    const char* begin = text.data();
    if (!text.empty() && text.front() == '+') ++begin;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), version);
    if (error != std::errc() || end != text.data() + text.size() || begin == text.data() + text.size()) return 0;
    return version;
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

}  // namespace

Result<DatabaseInfo> describeDatabase(const std::string& path, const CataloguePlaces& places) {
    std::string cleaned = cleanPath(path);
    struct stat info {};
    if (::stat(cleaned.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return fail("not found");
    auto isDatabase = hasSqliteHeader(cleaned);
    if (!isDatabase) return fail(isDatabase.error());
    if (!*isDatabase) return fail("not a database");

    DatabaseInfo described;
    described.path = cleaned;
    described.name = databaseDisplayName(cleaned);
    described.sizeBytes = static_cast<std::int64_t>(info.st_size);
    described.size = humanSize(described.sizeBytes);
    described.updatedAt = rfc3339Seconds(modificationTime(info));
    described.createdAt = described.updatedAt;
    described.active = !places.activePath.empty() && samePath(cleaned, places.activePath);
    described.isDefault = samePath(cleaned, places.defaultPath);

    auto meta = readSchemaMeta(cleaned);
    if (auto created = meta.find("created_at"); created != meta.end() && !created->second.empty()) {
        described.createdAt = created->second;
    }
    if (auto version = meta.find("version"); version != meta.end()) described.schemaVersion = parseVersion(version->second);
    described.compatible = currentSchemaVersion() >= described.schemaVersion;
    if (auto source = meta.find("imported_from"); source != meta.end()) {
        described.origin = "Received from " + source->second;
    } else {
        described.origin = described.isDefault ? "Default database" : "This computer";
    }
    described.removable = isInsideFolder(cleaned, places.appFolder) && !described.isDefault && !described.active;
    return described;
}

std::vector<DatabaseInfo> listDatabases(const CataloguePlaces& places) {
    std::vector<std::string> candidates{places.defaultPath};
    if (!places.activePath.empty()) candidates.push_back(places.activePath);
    for (const auto& file : databaseFilesIn(places.appFolder)) candidates.push_back(file);
    for (const auto& file : databaseFilesIn(joinPath(places.appFolder, "received"))) candidates.push_back(file);

    std::vector<std::string> seen;
    std::vector<DatabaseInfo> listed;
    for (const auto& candidate : candidates) {
        std::string identity = cleanPath(candidate);
        if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
        seen.push_back(identity);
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
    auto described = describeDatabase(path, places);
    if (!described) return fail("that database file could not be found");
    if (!described->removable) return fail("this database cannot be deleted from here");
    if (::unlink(described->path.c_str()) != 0) {
        return fail("remove " + described->path + ": " + std::strerror(errno));
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        ::unlink((described->path + companion).c_str());  // usually absent
    }
    return {};
}

std::string databaseFileSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return "—";
    return humanSize(static_cast<std::int64_t>(info.st_size));
}

}  // namespace fenrow
