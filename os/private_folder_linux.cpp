/*
 * Creates the folder's missing parents, then the folder itself with mode 0700. It then opens the
 * folder without following links and uses that one descriptor to check that it is a directory
 * owned by the effective user. Group and other access is removed through the same descriptor, and
 * only when some of those bits are set.
 */
#include "os/private_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace fenrow {

Result<void> makeOwnFolder(const std::string& folder, std::string_view what) {
    std::error_code error;
    auto parent = std::filesystem::path(folder).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (error) return fail(fmt::format("mkdir {}: {}", parent.string(), error.message()));
    // An entry already at the path is accepted here; the descriptor checks below decide whether it
    // is a real folder of our own.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(fmt::format("mkdir {}: {}", folder, std::strerror(errno)));
    }
    const std::string notPrivate = fmt::format("the {} folder {} is not private", what, folder);
    // Opened without following a link, so the checks and the mode change
    // below reach this folder and nothing a link points to.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(notPrivate);
    struct stat info {};
    bool own = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    // When the folder is not our own, the short-circuit keeps fchmod from running on it; a mode
    // with no group or other bits also skips the call.
    const bool tightened = !own || (info.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0;
    // errno is saved before close can overwrite it; it is read only when fchmod ran and failed.
    const int chmodError = errno;
    ::close(fd);
    if (!own) return fail(notPrivate);
    if (!tightened) return fail(fmt::format("chmod {}: {}", folder, std::strerror(chmodError)));
    return {};
}

}  // namespace fenrow
