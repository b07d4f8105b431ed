// On Windows the shell chooses a file's program by its extension alone: the
// types it gives a file are the one the registry lists for the extension,
// and "an executable" when the shell would run the file (an extension the
// system marks as dangerous, or one of PATHEXT's).
#include <windows.h>
// after windows.h
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>

#include "os/desktop_types.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {
namespace {

std::wstring extensionOf(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    const auto slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::wstring extension = widen(fileName.substr(dot));
    for (auto& c : extension) c = static_cast<wchar_t>(std::towlower(c));
    return extension;
}

bool inPathExt(const std::wstring& extension) {
    wchar_t value[4096] = {};
    const DWORD length = GetEnvironmentVariableW(L"PATHEXT", value, 4096);
    std::wstring list = length > 0 && length < 4096 ? std::wstring(value, length) : L".COM;.EXE;.BAT;.CMD";
    for (auto& c : list) c = static_cast<wchar_t>(std::towlower(c));
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos) end = list.size();
        if (list.compare(start, end - start, extension) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string registeredType(const std::wstring& extension) {
    wchar_t type[256] = {};
    DWORD size = 256;
    if (AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_CONTENTTYPE, extension.c_str(), nullptr, type, &size) !=
        S_OK) {
        return {};
    }
    return narrow(type);
}

}  // namespace

std::vector<std::string> desktopTypesOf(const std::string& fileName, std::span<const std::uint8_t>) {
    const std::wstring extension = extensionOf(fileName);
    if (extension.empty()) return {};
    std::vector<std::string> types;
    if (AssocIsDangerous(extension.c_str()) || inPathExt(extension)) types.push_back("application/x-executable");
    if (auto type = registeredType(extension); !type.empty() && type != "application/octet-stream" &&
                                               std::find(types.begin(), types.end(), type) == types.end()) {
        types.push_back(type);
    }
    return types;
}

bool desktopTypeIsA(const std::string& type, const std::string& ancestor) { return type == ancestor; }

}  // namespace fenrow
