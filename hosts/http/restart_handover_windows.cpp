// Starting the successor process and picking up what it inherits.
#include <windows.h>

#include <cwctype>
#include <vector>

#include "hosts/http/access_token.hpp"
#include "hosts/http/restart_handover.hpp"
#include "os/folders.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {
namespace {

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::towupper(text[i]) != std::towupper(prefix[i])) return false;
    }
    return true;
}

// Our environment block without any previous token, plus the one to hand
// over: "NAME=value" texts one after another, each ending in a zero, and a
// zero after the last.
std::wstring successorEnvironment(const std::string& token) {
    const std::wstring prefix = widen(kInheritedTokenVariable) + L"=";
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; entry && *entry; entry += std::wcslen(entry) + 1) {
        std::wstring variable(entry);
        if (startsWithNoCase(variable, prefix)) continue;
        block += variable;
        block.push_back(L'\0');
    }
    if (current) FreeEnvironmentStringsW(current);
    block += prefix + widen(token);
    block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

}  // namespace

Result<void> startSuccessor(int port, const std::string& token) {
    auto program = executablePath();
    if (!program) return fail("cannot tell the path of this program");
    const std::wstring application = widen(*program);
    std::wstring commandLine = L"\"" + application + L"\" --serve --port " + std::to_wstring(port);
    std::wstring environment = successorEnvironment(token);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // No handle passes on: an inherited listening socket would keep the port
    // taken from the successor itself.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), nullptr, &startup, &process)) {
        return fail("cannot start " + *program + ": " + windowsErrorText(GetLastError()));
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

std::string takeInheritedToken() {
    const std::wstring name = widen(kInheritedTokenVariable);
    std::wstring value(256, L'\0');
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    std::string token = length > 0 && length < value.size() ? narrow(std::wstring_view(value.data(), length)) : "";
    SetEnvironmentVariableW(name.c_str(), nullptr);
    _wputenv_s(name.c_str(), L"");
    return looksLikeAccessToken(token) ? token : std::string();
}

}  // namespace fenrow
