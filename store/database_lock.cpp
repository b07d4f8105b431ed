#include "store/database_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace fenrow {
namespace {

constexpr std::string_view kInUse = "another Fenrow is already using ";

// The files this process holds locked: one descriptor each, and how many
// DatabaseLock objects share it.
struct HeldFile {
    int fd = -1;
    int holders = 0;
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

    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open " + path + ": " + std::strerror(errno));
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("open " + path + ": " + std::strerror(error));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return fail(databaseInUse(path));
        return fail("lock " + path + ": " + std::strerror(error));
    }
    files[keyOf(info)] = HeldFile{fd, 1};
    return DatabaseLock(keyOf(info));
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
    ::close(held->second.fd);
    files.erase(held);
}

}  // namespace fenrow
