/*
 * Chooses and prepares the database file Fenrow opens at start. A dbPath from config.json wins and
 * gets its parent folders made with ordinary permissions; otherwise the default fenrow.db goes in
 * the Fenrow configuration folder, made readable by the user alone. openDB then opens and migrates
 * that file through openDBAt.
 */
#include "app/startup_database.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/config_files.hpp"
#include "app/household_schema.hpp"
#include "os/folders.hpp"

namespace fenrow {
namespace {

Result<void> makeFolders(const std::filesystem::path& folder) {
    // A bare file name such as "fenrow.db" has an empty parent, so nothing is made.
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail("mkdir " + folder.string() + ": " + error.message());
    return {};
}

// The application folder holds the household's data: only its user may look in.
Result<void> makePrivateFolder(const std::filesystem::path& folder) {
    // Parent folders get the default permissions; only the last folder gets 0700. EEXIST is
    // accepted, so an existing folder keeps its mode.
    if (auto made = makeFolders(folder.parent_path()); !made) return made;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("mkdir " + folder.string() + ": " + std::strerror(errno));
    }
    return {};
}

}  // namespace

Result<std::string> resolveDBPath() {
    std::string configured = loadAppConfig();
    if (!configured.empty()) {
        // The configured file's folder is made with ordinary permissions, not through
        // makePrivateFolder.
        if (auto made = makeFolders(std::filesystem::path(configured).parent_path()); !made) {
            return fail(made.error());
        }
        return configured;
    }
    // Falls back to "./Fenrow" in the working folder when the configuration folder is unknown.
    std::string folder = fenrowConfigDir();
    if (auto made = makePrivateFolder(folder); !made) return fail(made.error());
    return joinPath(folder, "fenrow.db");
}

Result<void> makeDatabaseFolder(const std::string& dbPath) {
    std::filesystem::path folder = std::filesystem::path(dbPath).parent_path();
    if (folder.empty()) return {};
    return makePrivateFolder(folder);
}

Result<OpenedDatabase> openDB() {
    auto path = resolveDBPath();
    if (!path) return fail(path.error());
    auto database = openDBAt(*path);
    if (!database) return fail(database.error());
    return OpenedDatabase{std::move(*database), *path};
}

}  // namespace fenrow
