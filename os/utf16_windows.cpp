/*
 * Converts between UTF-8 and UTF-16 with two calls each: the first gives the needed length, the
 * second fills a string of exactly that size. It also turns Windows error codes into English
 * system messages in UTF-8, with trailing punctuation and line ends removed.
 */
#include <windows.h>

#include "os/utf16_windows.hpp"

namespace fenrow {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The explicit length makes the API convert exactly these units, so no terminating zero is
    // counted in length or written.
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

std::string windowsErrorText(unsigned long code) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // When the system has no message, the text becomes "system error " and the code, for example
    // "system error 5".
    std::wstring text = length && message ? std::wstring(message, length) : L"system error " + std::to_wstring(code);
    if (message) LocalFree(message);
    // Removes any run of these characters, so "Access is denied.\r\n" becomes "Access is denied",
    // and a message ending in "..." loses every dot.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ')) {
        text.pop_back();
    }
    return narrow(text);
}

}  // namespace fenrow
