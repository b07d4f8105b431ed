// Starting processes on Windows: CreateProcessW with no handle of ours
// inherited, and ShellExecuteExW for a file's default program. A detached
// waiter closes each process handle once its process ends.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <thread>

#include "os/launcher.hpp"
#include "os/utf16_windows.hpp"

namespace fenrow {
namespace {

// One argument quoted so CommandLineToArgvW (and the C runtime) read it back as it was.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            text.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            text.append(backslashes * 2 + 1, L'\\');
        } else {
            text.append(backslashes, L'\\');
        }
        text.push_back(argument[i]);
    }
    text.push_back(L'"');
    return text;
}

void closeWhenDone(HANDLE process) {
    try {
        std::thread([process] {
            WaitForSingleObject(process, INFINITE);
            CloseHandle(process);
        }).detach();
    } catch (const std::system_error&) {
        CloseHandle(process);
    }
}

}  // namespace

Result<void> startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return fail("no program to start");
    std::wstring commandLine = quoted(widen(program));
    for (const auto& argument : arguments) commandLine += L" " + quoted(widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The application name is left to the system's search when it has no folder, as PATH lookup does elsewhere.
    const bool hasFolder = program.find_first_of("/\\") != std::string::npos;
    const std::wstring application = widen(program);
    if (!CreateProcessW(hasFolder ? application.c_str() : nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &process)) {
        return fail("cannot start " + program + ": " + windowsErrorText(GetLastError()));
    }
    CloseHandle(process.hThread);
    closeWhenDone(process.hProcess);
    return {};
}

Result<void> openWithShell(const std::string& path) {
    if (path.empty()) return fail("nothing to open");
    const std::wstring target = widen(path);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) return fail("cannot open " + path + ": " + windowsErrorText(GetLastError()));
    if (info.hProcess) closeWhenDone(info.hProcess);
    return {};
}

}  // namespace fenrow
