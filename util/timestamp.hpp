// Local RFC 3339 timestamps and YYYY-MM-DD calendar dates.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fenrow {

using Clock = std::chrono::system_clock;

// Whole seconds with the local zone, e.g. "2026-03-01T09:30:00+01:00" (or "...Z" at UTC).
std::string rfc3339Seconds(Clock::time_point when);

// Up to nine fractional digits, trailing zeros (and a bare point) dropped.
std::string rfc3339Nano(Clock::time_point when);

// Always nine fractional digits, so texts written in one zone sort as their
// moments do: with digits dropped, "…:00Z" would sort after "…:00.000001Z".
std::string rfc3339NanoFixed(Clock::time_point when);

// The local calendar date of a moment.
std::chrono::year_month_day localDate(Clock::time_point when);

// "YYYY-MM-DD".
std::string formatDate(std::chrono::year_month_day date);

// Parses "YYYY-MM-DD" exactly; nothing for any other text or an impossible date.
std::optional<std::chrono::year_month_day> parseDate(std::string_view text);

}  // namespace fenrow
