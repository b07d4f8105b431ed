#include "store/database_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fenrow {
namespace {

constexpr std::string_view kInUse = "another Fenrow is already using ";

}  // namespace

std::string databaseInUse(std::string_view path) { return std::string(kInUse) + std::string(path); }

bool isDatabaseInUse(std::string_view error) { return error.substr(0, kInUse.size()) == kInUse; }

Result<DatabaseLock> DatabaseLock::acquire(const std::string& path) {
    if (path.empty() || path == ":memory:") return DatabaseLock();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open " + path + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return fail(databaseInUse(path));
        return fail("lock " + path + ": " + std::strerror(error));
    }
    return DatabaseLock(fd);
}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Closing the descriptor releases the flock.
DatabaseLock::~DatabaseLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fenrow
