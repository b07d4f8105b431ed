/*
 * Implements the file layer on Windows through Win32, widening UTF-8 paths to UTF-16 at each call.
 * A private object has a protected access list naming only the current user's identifier.
 * PrivateDescriptor builds that list from SDDL text, isPrivate checks it, and the identifier is
 * read once from the process token and cached. OpenFile owns one handle, which it moves but never
 * copies; its destructor closes it unless syncAndClose took it. Locks sit on the single byte at
 * kLockByte.
 */
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

#include "os/files.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {
namespace {

// Far past any data and past the bytes SQLite locks (from 1 GiB on), so our
// lock never stands in SQLite's way or in the way of a read.
constexpr std::uint64_t kLockByte = 0x7FFFFFFF00000000ULL;

// The default reads the last error at the call, so callers that make other calls first pass the
// code they saved.
std::string systemError(std::string_view what, const std::string& path, DWORD error = GetLastError()) {
    return std::string(what) + " " + path + ": " + windowsErrorText(error);
}

// A FILETIME of exactly kUnixEpoch ticks becomes the Unix epoch, and one 10,000,000 ticks later
// becomes one second after it. Times before 1970 give a negative duration.
std::chrono::system_clock::time_point timeOf(FILETIME written) {
    // FILETIME counts 100 ns steps from 1601; the Unix epoch is this many later.
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ULL;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    const auto since = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
        static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kUnixEpoch));
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

// A reparse point counts as other only when it was opened as itself. Handles that are not on disk,
// such as pipes or character devices, are other too.
std::optional<FileFacts> factsOf(HANDLE handle, bool followedLinks) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
    FileFacts facts;
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followedLinks;
    if (link || GetFileType(handle) != FILE_TYPE_DISK) {
        facts.kind = FileKind::other;
    } else {
        facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::folder : FileKind::regular;
    }
    // The volume serial and both index halves together form the FileId, so equal ids mean the same
    // file.
    facts.id = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    facts.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    facts.modified = timeOf(info.ftLastWriteTime);
    return facts;
}

// The text form of the user's security identifier, as access lists name it.
std::wstring userSid() {
    // This runs once per process, and a failure caches an empty string for good. The first
    // GetTokenInformation call only learns the size it needs.
    static const std::wstring sid = [] {
        std::wstring text;
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return text;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<std::uint8_t> buffer(size);
        wchar_t* converted = nullptr;
        if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &converted)) {
            text = converted;
            LocalFree(converted);
        }
        CloseHandle(token);
        return text;
    }();
    return sid;
}

// An owner-only security descriptor: full access for the user, nobody else,
// and nothing inherited from the folder above. Folders pass it on.
struct PrivateDescriptor {
    // The descriptor is owned here and freed with LocalFree. It stays null when the identifier is
    // empty or the SDDL conversion fails, and then callers get no access list.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    explicit PrivateDescriptor(bool folder) {
        const std::wstring sid = userSid();
        if (sid.empty()) return;
        // D: starts the access list and P protects it from inheritance. The one allow entry gives
        // FA, full access, to the user; OICI passes the entry on to files and folders made inside.
        const std::wstring sddl = L"D:P(A;" + std::wstring(folder ? L"OICI" : L"") + L";FA;;;" + sid + L")";
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
    }
    ~PrivateDescriptor() {
        if (descriptor) LocalFree(descriptor);
    }
    // Copies are deleted because two copies would free the same descriptor.
    PrivateDescriptor(const PrivateDescriptor&) = delete;
    PrivateDescriptor& operator=(const PrivateDescriptor&) = delete;

    // The list points into descriptor and lives only as long as this object.
    PACL dacl() const {
        BOOL present = FALSE, defaulted = FALSE;
        PACL list = nullptr;
        if (!descriptor || !GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted)) return nullptr;
        return list;
    }
};

// True when the object's access list is protected and lets the user alone in.
bool isPrivate(const std::wstring& path) {
    // The list must be protected, hold at least one entry and have every entry allow only the
    // user. A null list would let everyone in, so it counts as not private.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    bool onlyUser = dacl && GetSecurityDescriptorControl(descriptor, &control, &revision) &&
                    (control & SE_DACL_PROTECTED) && dacl->AceCount > 0;
    for (WORD i = 0; onlyUser && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            onlyUser = false;
            break;
        }
        wchar_t* sid = nullptr;
        // Entries are compared by the text of their identifier, and the rights mask is not
        // examined.
        onlyUser = ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &sid) && userSid() == sid;
        if (sid) LocalFree(sid);
    }
    // descriptor owns dacl's memory, so it is freed only after the loop.
    LocalFree(descriptor);
    return onlyUser;
}

// Replaces the access list with the owner-only one and marks it protected. The answer is false
// when no list could be built or the call fails.
bool setPrivate(const std::wstring& path, bool folder) {
    PrivateDescriptor owner(folder);
    PACL dacl = owner.dacl();
    return dacl && SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                         nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder, and FILE_READ_ATTRIBUTES with every
// sharing mode reads facts alongside other openers.
HANDLE openForFacts(const std::wstring& path, bool followLinks) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

}  // namespace

// Wide paths keep non-ASCII names intact, where narrow ones would pass through the active code
// page.
std::filesystem::path nativePath(std::string_view utf8) { return std::filesystem::path(widen(utf8)); }
std::string utf8Path(const std::filesystem::path& path) { return narrow(path.native()); }

// A handle is opened to get the volume serial and file index that FileId needs.
std::optional<FileFacts> fileFacts(const std::string& path, bool followLinks) {
    HANDLE handle = openForFacts(widen(path), followLinks);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    auto facts = factsOf(handle, followLinks);
    CloseHandle(handle);
    return facts;
}

Result<OpenFile> OpenFile::open(const std::string& path, OpenMode mode) {
    const std::wstring wide = widen(path);
    // WRITE_DAC is requested only when the access list will be replaced below.
    DWORD access = GENERIC_READ | (mode.write ? GENERIC_WRITE : 0);
    if (mode.resetAccess && mode.privateToUser) access |= WRITE_DAC;
    // createNew wins. create with truncate gives CREATE_ALWAYS, create alone gives OPEN_ALWAYS,
    // truncate alone gives TRUNCATE_EXISTING, and otherwise the file must already exist.
    DWORD disposition = OPEN_EXISTING;
    if (mode.createNew) {
        disposition = CREATE_NEW;
    } else if (mode.create) {
        disposition = mode.truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
    } else if (mode.truncate) {
        disposition = TRUNCATE_EXISTING;
    }
    // The security attributes act only when CreateFileW creates the file, and a null descriptor
    // means default security.
    PrivateDescriptor owner(false);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), owner.descriptor, FALSE};
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode.followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Every sharing mode is granted, so others may read, write, rename or delete the file while it
    // is open.
    HANDLE handle = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                mode.privateToUser ? &security : nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail(systemError("open", path));
    // The handle is wrapped at once, so the early returns below close it through the destructor.
    OpenFile file(handle);
    // With FILE_FLAG_OPEN_REPARSE_POINT, CreateFileW opens a link itself rather than failing, so
    // the link is refused here.
    if (!mode.followLinks) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return fail("open " + path + ": a symbolic link is not followed here");
        }
    }
    // A protected replacement of an existing file's list, the counterpart of fchmod on Linux.
    if (mode.resetAccess && mode.privateToUser) {
        if (SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, owner.dacl(), nullptr) != ERROR_SUCCESS) {
            return fail(systemError("open", path));
        }
    }
    return file;
}

// The source is left null so that its destructor closes nothing.
OpenFile::OpenFile(OpenFile&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (handle_) CloseHandle(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (handle_) CloseHandle(handle_);
}

bool OpenFile::isOpen() const { return handle_ != nullptr; }

// Links count as followed, since the handle is whatever open reached.
Result<FileFacts> OpenFile::facts() const {
    auto facts = factsOf(handle_, true);
    if (!facts) return fail(windowsErrorText(GetLastError()));
    return *facts;
}

// Each ReadFile carries its own offset in OVERLAPPED, with requests capped at 1 GiB to fit a
// DWORD. ERROR_HANDLE_EOF or zero bytes read ends the loop with what was read.
Result<std::size_t> OpenFile::readAt(std::span<std::uint8_t> bytes, std::int64_t offset) const {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + got;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(handle_, bytes.data() + got, wanted, &read, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return fail(windowsErrorText(GetLastError()));
        }
        if (read == 0) break;
        got += read;
    }
    return got;
}

Result<void> OpenFile::writeAll(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // Chunks of at most 1 GiB fit a DWORD, and a partial write continues from the bytes not
        // yet taken.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), wanted, &written, nullptr)) return fail(windowsErrorText(GetLastError()));
        bytes = bytes.subspan(written);
    }
    return {};
}

// The handle is taken first, and the flush error is saved before CloseHandle can replace it.
Result<void> OpenFile::syncAndClose() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    const bool flushed = FlushFileBuffers(handle);
    const DWORD error = GetLastError();
    const bool closed = CloseHandle(handle);
    if (!flushed || !closed) return fail(windowsErrorText(flushed ? GetLastError() : error));
    return {};
}

// The lock covers one byte at kLockByte, so a read of bytes 0 to 1000 never meets it. A
// conflicting holder makes the call answer false at once.
Result<bool> OpenFile::tryLock(bool exclusive) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kLockByte);
    at.OffsetHigh = static_cast<DWORD>(kLockByte >> 32);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(handle_, flags, 0, 1, 0, &at)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    return fail(windowsErrorText(error));
}

// Unlocks the same single byte, and the result is ignored.
void OpenFile::unlock() {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kLockByte);
    at.OffsetHigh = static_cast<DWORD>(kLockByte >> 32);
    UnlockFileEx(handle_, 0, 1, 0, &at);
}

// An existing folder counts as success and keeps its list. The owner-only list applies only to a
// folder created here with privateToUser.
Result<void> makeFolder(const std::string& folder, bool privateToUser) {
    PrivateDescriptor owner(true);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), owner.descriptor, FALSE};
    if (!CreateDirectoryW(widen(folder).c_str(), privateToUser ? &security : nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        return fail(systemError("mkdir", folder));
    }
    return {};
}

std::optional<std::string> makePrivate(const std::string& path) {
    // Facts are taken without following links, so a link is other and is left alone.
    auto facts = fileFacts(path, false);
    if (!facts || facts->kind == FileKind::other) return std::nullopt;
    const std::wstring wide = widen(path);
    if (isPrivate(wide) || !setPrivate(wide, facts->kind == FileKind::folder)) return std::nullopt;
    return "owner-only access list";
}

bool isOwnPrivateFolder(const std::string& folder) {
    // The owner must be the current user, compared by identifier text. A folder that is too open
    // gets an inheritable owner-only list and passes only if that works.
    auto facts = fileFacts(folder, false);
    if (!facts || facts->kind != FileKind::folder) return false;
    const std::wstring wide = widen(folder);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    wchar_t* ownerText = nullptr;
    const bool ours = owner && ConvertSidToStringSidW(owner, &ownerText) && userSid() == ownerText;
    if (ownerText) LocalFree(ownerText);
    LocalFree(descriptor);
    return ours && (isPrivate(wide) || setPrivate(wide, true));
}

Result<void> replaceFile(const std::string& from, const std::string& to) {
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk, which stands in for Linux's
    // folder sync.
    if (!MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return fail(systemError("rename " + from, to));
    }
    return {};
}

Result<bool> linkAsNew(const std::string& existing, const std::string& path) {
    // CreateHardLinkW takes the new name first, the reverse of link's order on Linux, and either
    // existence code means the name is taken.
    if (CreateHardLinkW(widen(path).c_str(), widen(existing).c_str(), nullptr)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    return fail(systemError("link", path, error));
}

Result<void> removeFile(const std::string& path) {
    // DeleteFileW on a symbolic link removes the link itself.
    if (!DeleteFileW(widen(path).c_str())) return fail(systemError("remove", path));
    return {};
}

}  // namespace fenrow
