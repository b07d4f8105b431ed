#include <windows.h>
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>

#include "os/folders.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {
namespace {

// %APPDATA% and %LOCALAPPDATA% name the folders for every program started
// from this environment; the known folder stands in when the variable is
// unset or not an absolute path.
std::optional<std::string> userFolder(const wchar_t* variable, REFKNOWNFOLDERID id) {
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH + 1);
    if (length > 2 && length <= MAX_PATH && (value[1] == L':' || (value[0] == L'\\' && value[1] == L'\\'))) {
        return narrow(std::wstring_view(value, length));
    }
    wchar_t* path = nullptr;
    std::optional<std::string> folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path && path[0]) folder = narrow(path);
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

// The roaming application-data folder travels with the user's profile; the
// local one stays on this computer, which is where a cache belongs.
std::optional<std::string> userConfigDir() { return userFolder(L"APPDATA", FOLDERID_RoamingAppData); }
std::optional<std::string> userCacheDir() { return userFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData); }
std::optional<std::string> userDataDir() { return userFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData); }

std::string tempDir() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH) return ".";
    std::wstring folder(path, length);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return narrow(folder);
}

std::optional<std::string> executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::nullopt;
        if (length < path.size()) return narrow(std::wstring_view(path.data(), length));
        path.resize(path.size() * 2);
    }
}

std::string joinPath(const std::string& base, const std::string& name) {
    // Like a cleaned path join: "." adds nothing in front of a relative name.
    if (base.empty() || base == ".") return name;
    if (base.back() == '/' || base.back() == '\\') return base + name;
    return base + "\\" + name;
}

}  // namespace fenrow
