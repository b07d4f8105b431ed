// Windows speaks UTF-16 at its system calls; Fenrow's text is UTF-8. Every
// Windows file of os/ converts through these two, and only at the call.
#pragma once

#include <string>
#include <string_view>

namespace fenrow {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The system's message for an error code, in UTF-8, without the final period
// and line end Windows puts there.
std::string windowsErrorText(unsigned long code);

}  // namespace fenrow
