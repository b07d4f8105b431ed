#include "store/database_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace fenrow {
namespace {

constexpr std::string_view kInUse = "another Fenrow is already using ";

// The files this process holds locked: one descriptor each, and how many
// DatabaseLock objects share it.
struct HeldFile {
    int fd = -1;
    int holders = 0;
    // Other descriptors of the file that came into our hands; closed only
    // with the last holder, since closing one earlier would drop the locks.
    std::vector<int> parked;
};

std::mutex heldFilesMutex;
std::map<DatabaseLock::FileKey, HeldFile>& heldFiles() {
    static std::map<DatabaseLock::FileKey, HeldFile> files;
    return files;
}

DatabaseLock::FileKey keyOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

}  // namespace

std::string databaseInUse(std::string_view path) { return std::string(kInUse) + std::string(path); }

bool isDatabaseInUse(std::string_view error) { return error.substr(0, kInUse.size()) == kInUse; }

Result<DatabaseLock> DatabaseLock::acquire(const std::string& path) {
    if (path.empty() || path == ":memory:") return DatabaseLock();
    std::lock_guard guard(heldFilesMutex);
    auto& files = heldFiles();

    // Looked up before opening: a second descriptor of a held file would cost
    // SQLite its locks when closed.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (auto held = files.find(keyOf(info)); held != files.end()) {
            ++held->second.holders;
            return DatabaseLock(held->first);
        }
    }

    // Private to the user: it holds a household's finances. Non-blocking, so
    // a named pipe in its place cannot stall us; it is refused just after.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return fail("open " + path + ": " + std::strerror(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        return fail("open " + path + ": " + std::strerror(error));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return fail(databaseInUse(path));
        return fail("lock " + path + ": " + std::strerror(error));
    }
    files[keyOf(info)] = HeldFile{fd, 1, {}};
    return DatabaseLock(keyOf(info));
}

namespace {

// Opens a regular file for reading without blocking; -1 with errno set
// otherwise (EINVAL for anything but a regular file).
int openRegularFile(const std::string& path, int extraFlags, struct stat& info) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extraFlags);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// True when another process holds the flock of the file open on fd. The probe
// is shared and let go at once, and runs under heldFilesMutex, so it never
// stands in the way of this process's own acquire.
bool lockedByAnotherProcess(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

Result<std::string> readHead(int fd, std::size_t bytes, const std::string& path) {
    std::string head(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        ssize_t n = ::pread(fd, head.data() + got, bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("read " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    return head;
}

}  // namespace

Result<FileGlance> glanceAtFile(const std::string& path, std::size_t headBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return fail("not found");
    std::lock_guard guard(heldFilesMutex);
    auto& files = heldFiles();
    FileGlance glance;
    int fd = -1;
    bool ownDescriptor = false;
    if (auto held = files.find(keyOf(info)); held != files.end()) {
        fd = held->second.fd;
        glance.heldHere = true;
    } else {
        fd = openRegularFile(path, 0, info);
        if (fd < 0) return errno == EINVAL ? fail("not found") : fail("open " + path + ": " + std::strerror(errno));
        ownDescriptor = true;
        // Swapped for a file this process holds since the stat: closing this
        // descriptor would drop that file's locks, so it is parked with it.
        if (auto held = files.find(keyOf(info)); held != files.end()) {
            held->second.parked.push_back(fd);
            fd = held->second.fd;
            glance.heldHere = true;
            ownDescriptor = false;
        }
    }
    if (::fstat(fd, &info) != 0) info = {};
    glance.key = keyOf(info);
    glance.size = static_cast<std::int64_t>(info.st_size);
    glance.modified = info.st_mtim;
    auto head = readHead(fd, headBytes, path);
    if (ownDescriptor) {
        glance.heldElsewhere = lockedByAnotherProcess(fd);
        ::close(fd);
    }
    if (!head) return fail(head.error());
    glance.head = std::move(*head);
    return glance;
}

Result<void> removeUnlessHeld(const std::string& path) {
    std::lock_guard guard(heldFilesMutex);
    auto& files = heldFiles();
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return fail("not found");
    if (files.count(keyOf(named))) return fail("this program is using " + path);
    struct stat info {};
    int fd = openRegularFile(path, O_NOFOLLOW, info);
    if (fd < 0 && (errno == EINVAL || errno == ELOOP)) return fail("not found");
    if (fd < 0) return fail("open " + path + ": " + std::strerror(errno));
    if (files.count(keyOf(info))) {  // swapped since the lstat
        files[keyOf(info)].parked.push_back(fd);
        return fail("this program is using " + path);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return fail(databaseInUse(path));
        return fail("lock " + path + ": " + std::strerror(error));
    }
    const int removed = ::unlink(path.c_str()) == 0 ? 0 : errno;
    ::close(fd);
    if (removed != 0) return fail("remove " + path + ": " + std::strerror(removed));
    return {};
}

bool DatabaseLock::stillAt(const std::string& path) const {
    if (!held_) return true;
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && keyOf(named) == key_;
}

DatabaseLock::DatabaseLock(DatabaseLock&& other) noexcept : key_(other.key_), held_(other.held_) {
    other.held_ = false;
}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
    if (this != &other) {
        release();
        key_ = other.key_;
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

DatabaseLock::~DatabaseLock() { release(); }

// The last holder closes the descriptor, which releases the flock.
void DatabaseLock::release() {
    if (!held_) return;
    held_ = false;
    std::lock_guard guard(heldFilesMutex);
    auto& files = heldFiles();
    auto held = files.find(key_);
    if (held == files.end() || --held->second.holders > 0) return;
    for (int parked : held->second.parked) ::close(parked);
    ::close(held->second.fd);
    files.erase(held);
}

}  // namespace fenrow
