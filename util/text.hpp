// Small text clean-ups shared by the routines that tidy what the page sends.
#pragma once

#include <string>
#include <string_view>

namespace fenrow {

// Without white space (space, tab, line feed, vertical tab, form feed, carriage return) at either end.
std::string trimSpace(std::string_view text);

// Without any of the given characters at the end.
std::string trimEnd(std::string_view text, std::string_view characters);

// Every CR LF pair turned into a single line feed.
std::string unixLineEnds(std::string_view text);

std::string lowerAscii(std::string_view text);

}  // namespace fenrow
