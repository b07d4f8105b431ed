// Files as the operating system keeps them, for the layers that write the
// household's data. Paths travel as UTF-8 text everywhere and are converted
// only here, at the system call. Files are always opened as bytes (never
// with any translation of line ends), and a file or folder made "private"
// is for its user alone: mode 0600/0700 on Linux, an owner-only access list
// on Windows.
#pragma once

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace fenrow {

// The path the standard library should be handed for this UTF-8 text, and the
// UTF-8 text of a path it gave back.
std::filesystem::path nativePath(std::string_view utf8);
std::string utf8Path(const std::filesystem::path& path);

// Which file a path leads to, whatever the spelling: device and inode on
// Linux, volume serial number and file index on Windows.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FileId&) const = default;
};

enum class FileKind { regular, folder, other };

struct FileFacts {
    FileKind kind = FileKind::other;
    FileId id;
    std::int64_t size = 0;
    std::chrono::system_clock::time_point modified;
};

// What is at path, following a final symbolic link or not; nothing when
// there is nothing there or it cannot be looked at.
std::optional<FileFacts> fileFacts(const std::string& path, bool followLinks = true);

struct OpenMode {
    bool write = false;         // open for writing too
    bool create = false;        // create the file when missing
    bool createNew = false;     // fail when it exists already
    bool truncate = false;      // empty it first
    bool followLinks = true;    // a final symbolic link is followed
    bool privateToUser = false; // created for its user alone, else readable by all
    bool resetAccess = false;   // an existing file gets a created one's access too
};

// One open file. Opening never blocks on a named pipe or a device; its
// failures read "open {path}: {reason}".
class OpenFile {
public:
    static Result<OpenFile> open(const std::string& path, OpenMode mode);

    OpenFile() = default;
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    bool isOpen() const;
    Result<FileFacts> facts() const;
    // Reads up to bytes.size() bytes from offset; fewer only at the end.
    Result<std::size_t> readAt(std::span<std::uint8_t> bytes, std::int64_t offset) const;
    Result<void> writeAll(std::span<const std::uint8_t> bytes);
    // Writes what was written through to the disk, then closes.
    Result<void> syncAndClose();

    // The lock that tells Fenrow processes apart: advisory, on the whole file
    // with flock on Linux and on one byte far past any data with LockFileEx on
    // Windows (SQLite locks bytes of its own, which must stay free). False
    // when another process holds it in a way that excludes this request.
    Result<bool> tryLock(bool exclusive);
    void unlock();

private:
#ifdef _WIN32
    explicit OpenFile(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
#else
    explicit OpenFile(int fd) : fd_(fd) {}
    int fd_ = -1;
#endif
};

// Makes the folder when missing (its parent must exist); a folder made here
// and asked to be private is for its user alone. Fails with
// "mkdir {folder}: {reason}".
Result<void> makeFolder(const std::string& folder, bool privateToUser);

// Narrows who may use an existing file or folder (never a link's target) to
// its user alone. Answers what was changed, for the log; nothing when it
// already was private, is not a regular file or folder, or cannot be changed.
std::optional<std::string> makePrivate(const std::string& path);

// True when the folder at path (not a link) belongs to the user running us
// and nobody else may use it; it may have been left too open, in which case
// it is made private first.
bool isOwnPrivateFolder(const std::string& folder);

// Gives the file at from the name to, replacing a file there, and gets the
// change to the disk before answering. Fails with "rename {from} {to}: {reason}".
Result<void> replaceFile(const std::string& from, const std::string& to);

// Gives the existing file a second name, which must not exist yet: false when
// it does. Other failures read "link {path}: {reason}".
Result<bool> linkAsNew(const std::string& existing, const std::string& path);

// Removes a file (never a link's target). Fails with "remove {path}: {reason}".
Result<void> removeFile(const std::string& path);

}  // namespace fenrow
