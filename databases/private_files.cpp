/*
 * Keeps the application folder private and clears the temporary files of cut-off imports, uploads
 * and exports. tidyPrivateFiles runs the steps in order: keepFolderPrivate walks the application
 * folder and calls makePrivate on each entry, then removeLeftovers clears partial files from the
 * application and received folders and snapshot files from the folder privateSnapshotFolder makes.
 * removeLeftovers deletes main files before their companions.
 */
#include "databases/private_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "os/folders.hpp"
#include "os/private_folder.hpp"
#include "store/database_lock.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

constexpr std::string_view kCompanions[] = {"-journal", "-wal", "-shm"};

// A name counts as a companion by its suffix alone: ".incoming-x.partial-wal" does,
// ".incoming-x.partial" does not.
bool isCompanion(std::string_view name) {
    for (auto suffix : kCompanions) {
        if (name.ends_with(suffix)) return true;
    }
    return false;
}

// Tightens one entry, never following a symbolic link.
void makePrivate(const std::filesystem::path& path) {
    struct stat info {};
    // An entry with no group or other bits is already private and is left unlogged; lstat keeps a
    // link from being followed.
    if (::lstat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return;
    // Keeps the owner bits alone: 0755 becomes 0700, and 0644 becomes 0600.
    mode_t mode = info.st_mode & 0700;
    if (::chmod(path.c_str(), mode) != 0) return;
    logf("privacy: {} is now readable by its owner alone ({:o})", path.string(), mode);
}

}  // namespace

Result<std::string> privateSnapshotFolder() {
    std::string base = joinPath(userCacheDir().value_or(tempDir()), "Fenrow");
    std::string folder = joinPath(base, "snapshots");
    // A folder that is not ours (or a link to one) is refused rather than trusted.
    if (auto made = makeOwnFolder(base, "cache"); !made) return fail(made.error());
    if (auto made = makeOwnFolder(folder, "snapshot"); !made) return fail(made.error());
    return folder;
}

void keepFolderPrivate(const std::string& folder) {
    std::error_code error;
    // symlink_status makes a link standing in for the folder count as not a folder, so it is left
    // alone; an error does the same.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) return;
    makePrivate(folder);
    auto options = std::filesystem::directory_options::skip_permission_denied;
    // The walk stops at the first error, leaving any entries after it unchanged.
    for (std::filesystem::recursive_directory_iterator it(folder, options, error), end; !error && it != end;
         it.increment(error)) {
        makePrivate(it->path());
    }
}

void removeLeftovers(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code error;
    // Names are gathered before any removal, so deleting does not disturb the directory iteration.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    // The files first: a companion goes only once its file is gone, since a
    // journal still in use is what would undo a half-made change.
    for (const auto& name : names) {
        if (isCompanion(name)) continue;
        std::string path = joinPath(folder, name);
        // Only a successful removal is logged; a file that is still held or cannot be removed
        // stays for a later start.
        if (auto removed = removeUnlessHeld(path); removed) logf("cleanup: removed {}", path);
    }
    for (const auto& name : names) {
        if (!isCompanion(name)) continue;
        std::string path = joinPath(folder, name);
        // The owner is the name cut at its last '-': ".incoming-x.partial-wal" gives
        // ".incoming-x.partial". The companion goes only when lstat reports that owner missing;
        // any other error keeps it.
        std::string owner = path.substr(0, path.rfind('-'));
        struct stat info {};
        if (::lstat(owner.c_str(), &info) != 0 && errno == ENOENT) ::unlink(path.c_str());
    }
}

void tidyPrivateFiles(const std::string& appFolder) {
    keepFolderPrivate(appFolder);
    removeLeftovers(joinPath(appFolder, "received"), kPartialFilePrefix);
    removeLeftovers(appFolder, kPartialFilePrefix);  // an upload cut off
    // If the snapshot folder cannot be made or is refused, its leftovers are not cleared on this
    // start.
    if (auto snapshots = privateSnapshotFolder()) removeLeftovers(*snapshots, kSnapshotFilePrefix);
}

}  // namespace fenrow
