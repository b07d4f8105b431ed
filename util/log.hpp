// The one process-wide logger. Every line goes to standard error and starts
// with the local date and time, "YYYY/MM/DD HH:MM:SS ", then the message.
#pragma once

#include <fmt/format.h>

#include <ctime>
#include <string>
#include <string_view>

namespace fenrow {

// Writes one line; safe to call from any thread.
void logLine(std::string_view message);

template <class... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

// The prefix for a given moment, exposed for tests.
std::string logPrefix(std::time_t when);

}  // namespace fenrow
