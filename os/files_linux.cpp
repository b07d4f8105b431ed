/*
 * Implements the file layer on Linux with POSIX calls, passing UTF-8 paths through unchanged.
 * OpenFile owns one descriptor, which it moves but never copies; its destructor closes it unless
 * syncAndClose already took it. facts, readAt, writeAll, tryLock and unlock all act on that
 * descriptor, so they need an opened file. Failures carry errno's text, and systemError adds the
 * operation and path.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "os/files.hpp"

namespace fenrow {
namespace {

// The default reads errno at the call, so a caller that calls close first must save errno and pass
// it in.
std::string systemError(std::string_view what, const std::string& path, int error = errno) {
    return fmt::format("{} {}: {}", what, path, std::strerror(error));
}

FileFacts factsOf(const struct stat& info) {
    FileFacts facts;
    facts.kind = S_ISREG(info.st_mode) ? FileKind::regular : S_ISDIR(info.st_mode) ? FileKind::folder : FileKind::other;
    facts.id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    facts.size = static_cast<std::int64_t>(info.st_size);
    // Seconds and nanoseconds are added before the cast, so sub-second precision survives as far
    // as the clock's tick allows.
    facts.modified = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return facts;
}

// Syncs the folder holding path, so a new name in it survives a crash.
void syncFolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    // For "a/b/c.db" this syncs "a/b", for "/c.db" it syncs "/", and for "c.db" it syncs ".";
    // failures are ignored.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path nativePath(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }
std::string utf8Path(const std::filesystem::path& path) { return path.string(); }

std::optional<FileFacts> fileFacts(const std::string& path, bool followLinks) {
    struct stat info {};
    // lstat describes a final link itself, which factsOf reports as other.
    if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return std::nullopt;
    return factsOf(info);
}

Result<OpenFile> OpenFile::open(const std::string& path, OpenMode mode) {
    // O_NONBLOCK keeps open from waiting for a writer on a named pipe, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (mode.write ? O_RDWR : O_RDONLY);
    if (mode.create) flags |= O_CREAT;
    if (mode.createNew) flags |= O_CREAT | O_EXCL;
    if (mode.truncate) flags |= O_TRUNC;
    if (!mode.followLinks) flags |= O_NOFOLLOW;
    // These bits apply only when open creates the file, and the umask narrows them: 0644 under
    // umask 027 gives 0640.
    const mode_t bits = mode.privateToUser ? 0600 : 0644;
    int fd = ::open(path.c_str(), flags, bits);
    if (fd < 0) return fail(systemError("open", path));
    // An earlier file keeps its old bits through O_CREAT; set them outright.
    if (mode.resetAccess && ::fchmod(fd, bits) != 0) {
        // errno is saved before close can overwrite it.
        const int error = errno;
        ::close(fd);
        return fail(systemError("open", path, error));
    }
    // Blocking from here on: only the open had to be kept from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OpenFile(fd);
}

// The source is left holding -1 so that its destructor closes nothing.
OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// The self check keeps a self-move from closing the descriptor it would keep.
OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OpenFile::isOpen() const { return fd_ >= 0; }

Result<FileFacts> OpenFile::facts() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return fail(std::strerror(errno));
    return factsOf(info);
}

// pread leaves the file offset alone. The loop retries after signals and continues after short
// reads until 0 marks the end: asking 100 bytes at offset 950 of a 1000-byte file answers 50.
Result<std::size_t> OpenFile::readAt(std::span<std::uint8_t> bytes, std::int64_t offset) const {
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// write may take only part of the span, and the rest is written from the current offset.
Result<void> OpenFile::writeAll(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return fail(std::strerror(errno));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

// The descriptor is taken first, so the destructor never closes it twice. fsync's errno is saved
// because close may change it.
Result<void> OpenFile::syncAndClose() {
    int fd = fd_;
    fd_ = -1;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !synced) return fail(std::strerror(synced ? errno : error));
    return {};
}

// LOCK_NB makes flock answer at once, and a conflicting holder gives EWOULDBLOCK, reported as
// false. A second call on the same descriptor converts the held lock.
Result<bool> OpenFile::tryLock(bool exclusive) {
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    return fail(std::strerror(errno));
}

void OpenFile::unlock() { ::flock(fd_, LOCK_UN); }

Result<void> makeFolder(const std::string& folder, bool privateToUser) {
    // Any existing path counts as success and keeps its bits.
    if (::mkdir(folder.c_str(), privateToUser ? 0700 : 0755) != 0 && errno != EEXIST) {
        return fail(systemError("mkdir", folder));
    }
    return {};
}

std::optional<std::string> makePrivate(const std::string& path) {
    struct stat info {};
    // Only the owner's bits survive: 0755 becomes 0700 and is logged as "700". Nothing changes
    // when no group or other bit is set.
    if (::lstat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return std::nullopt;
    mode_t mode = info.st_mode & 0700;
    if (::chmod(path.c_str(), mode) != 0) return std::nullopt;
    return fmt::format("{:o}", mode);
}

bool isOwnPrivateFolder(const std::string& folder) {
    struct stat info {};
    // lstat refuses a link to a folder. A folder that is too open passes only if the chmod to 0700
    // works.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

Result<void> replaceFile(const std::string& from, const std::string& to) {
    // rename replaces to in one step, and the folder sync makes the new name last; a failure of
    // that sync is not reported.
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(systemError("rename " + from, to));
    syncFolderOf(to);
    return {};
}

Result<bool> linkAsNew(const std::string& existing, const std::string& path) {
    // link never overwrites, so EEXIST means the name is taken.
    if (::link(existing.c_str(), path.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    return fail(systemError("link", path));
}

Result<void> removeFile(const std::string& path) {
    // unlink removes a link itself, never its target.
    if (::unlink(path.c_str()) != 0) return fail(systemError("remove", path));
    return {};
}

}  // namespace fenrow
