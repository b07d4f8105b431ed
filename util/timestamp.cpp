/*
 * Formats moments as local RFC 3339 text and converts between moments, calendar dates and
 * YYYY-MM-DD text. The three timestamp forms share formatLocal, which splits the whole second into
 * local fields with localtime_r and appends the given fraction and a zone suffix from the local
 * offset. parseDate checks the exact shape and digits before reading numbers, then lets
 * year_month_day reject impossible days.
 */
#include "util/timestamp.hpp"

#include <fmt/format.h>

#include <charconv>
#include <ctime>

namespace fenrow {
namespace {

std::string zoneSuffix(long offsetSeconds) {
    // A zero offset is written as Z, never as +00:00.
    if (offsetSeconds == 0) return "Z";
    char sign = offsetSeconds < 0 ? '-' : '+';
    long magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    // Leftover seconds of the offset are dropped; e.g. -19800 gives 5 hours and 1800/60 = 30
    // minutes, so "-05:30".
    return fmt::format("{}{:02}:{:02}", sign, magnitude / 3600, (magnitude % 3600) / 60);
}

std::string formatLocal(Clock::time_point when, std::string_view fraction) {
    // Floored like the callers' whole second, so the fraction they pass always counts forward from
    // the second shown, even before the epoch.
    std::time_t seconds = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from zero, hence the additions.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{}", local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec, fraction, zoneSuffix(local.tm_gmtoff));
}

}  // namespace

std::string rfc3339Seconds(Clock::time_point when) { return formatLocal(when, ""); }

std::string rfc3339Nano(Clock::time_point when) {
    auto whole = std::chrono::floor<std::chrono::seconds>(when);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(when - whole).count();
    std::string fraction;
    // A whole second gets no fraction and no bare point; e.g. 120 ms formats as .120000000 and is
    // trimmed to .12.
    if (nanos > 0) {
        fraction = fmt::format(".{:09}", nanos);
        while (fraction.back() == '0') fraction.pop_back();
    }
    return formatLocal(when, fraction);
}

std::string rfc3339NanoFixed(Clock::time_point when) {
    auto whole = std::chrono::floor<std::chrono::seconds>(when);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(when - whole).count();
    // Nine digits even at zero, e.g. ".000000000".
    return formatLocal(when, fmt::format(".{:09}", nanos));
}

std::chrono::year_month_day localDate(Clock::time_point when) {
    std::time_t seconds = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&seconds, &local);
    // Built from the tm fields, so the date is the local one, not the UTC one.
    return std::chrono::year{local.tm_year + 1900} /
           std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

std::string formatDate(std::chrono::year_month_day date) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<std::chrono::year_month_day> parseDate(std::string_view text) {
    // Length and dash positions first, so only the eight digit positions are left to check.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits only: from_chars would read a sign, so "-001" or "+1" must not reach it.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    auto number = [&](std::size_t from, std::size_t length) -> std::optional<int> {
        int value = 0;
        auto piece = text.substr(from, length);
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
        return value;
    };
    auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    // Zero year, month or day is refused here; ok() below refuses months over 12 and days past the
    // month's end, such as 2023-02-29.
    if (!y || !m || !d || *y < 1 || *m < 1 || *d < 1) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                     std::chrono::day{static_cast<unsigned>(*d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace fenrow
