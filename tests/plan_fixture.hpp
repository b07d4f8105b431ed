// Helpers of the plan tests: a pinned "now" at local noon of a calendar day,
// dates written as text, and periods shown as one line each so a table of
// expected periods reads like the calendar.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "plan/periods.hpp"
#include "util/timestamp.hpp"

namespace fenrow::testing {

// Noon local time on the day, so the local date is that day in every zone.
inline Clock::time_point localNoon(int year, int month, int day) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&when));
}

// A test name made of a case's description: "weekly, today is the pay day" -> "WeeklyTodayIsThePayDay".
inline std::string testName(const std::string& description) {
    std::string name;
    bool wordStart = true;
    for (char c : description) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name;
}

inline Date date(const std::string& text) { return parseDate(text).value(); }

// "2026-12-11 2026-12-18 Dec 11–17"
inline std::vector<std::string> describe(const std::vector<StoredPeriod>& periods) {
    std::vector<std::string> lines;
    for (const auto& period : periods) lines.push_back(period.start + " " + period.end + " " + period.label);
    return lines;
}

}  // namespace fenrow::testing
