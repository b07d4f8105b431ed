// Building, storing and searching pay periods.
#include "plan/periods.hpp"

#include <fmt/format.h>

namespace fenrow {

namespace {

// Only true flags are written, so an unflagged period stays a plain start, end and label object,
// and absent keys read back as false.
void setFlag(Json& json, const char* key, bool flag) {
    if (flag) json[key] = true;
}

// A missing key, a non-boolean value and false all read as false, so a malformed flag never
// throws.
bool readFlag(const Json& json, const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_boolean() && found->get<bool>();
}

// A missing or non-string value reads as empty text instead of failing.
std::string readText(const Json& json, const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Day without a leading zero after the month abbreviation, e.g. the second of January gives "Jan
// 2".
std::string monthDay(Date date) {
    return fmt::format("{} {}", monthAbbreviation(date.month()), static_cast<unsigned>(date.day()));
}

}  // namespace

void to_json(Json& json, const StoredPeriod& period) {
    json = Json{{"start", period.start}, {"end", period.end}, {"label", period.label}};
    setFlag(json, "archived", period.archived);
    setFlag(json, "deleted", period.deleted);
    setFlag(json, "modified", period.modified);
}

void from_json(const Json& json, StoredPeriod& period) {
    // Reset first so that keys absent from the JSON, or a non-object value, leave default fields
    // rather than whatever the period held before.
    period = StoredPeriod{};
    if (!json.is_object()) return;
    period.start = readText(json, "start");
    period.end = readText(json, "end");
    period.label = readText(json, "label");
    period.archived = readFlag(json, "archived");
    period.deleted = readFlag(json, "deleted");
    period.modified = readFlag(json, "modified");
}

std::string encodePeriods(const std::vector<StoredPeriod>& periods) { return Json(periods).dump(); }

std::optional<std::vector<StoredPeriod>> decodePeriods(const std::string& text) {
    // With exceptions off, bad text yields a discarded value, which fails the array check and
    // gives nothing.
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_array()) return std::nullopt;
    std::vector<StoredPeriod> periods;
    periods.reserve(json.size());
    for (const Json& element : json) {
        // One non-object element rejects the whole list; an object with missing or mistyped keys
        // still decodes with empty or false fields.
        if (!element.is_object()) return std::nullopt;
        periods.push_back(element.get<StoredPeriod>());
    }
    return periods;
}

std::vector<StoredPeriod> computePeriods(const std::string& frequency, int day1, int day2,
                                         Clock::time_point now, int count) {
    // The schedule's two text fields are passed empty.
    return computePeriods(PaydaySettings{frequency, day1, day2, "", ""}, now, count);
}

std::vector<Date> upcomingPaydays(const PaydaySettings& schedule, Date today, int count) {
    std::vector<Date> paydays;
    Date payday = currentPeriodStart(schedule, today);
    // A payday falling on today is kept; only an earlier period start is stepped once forward.
    if (payday < today) payday = nextPeriodStart(schedule, payday);
    for (int i = 0; i < count; ++i) {
        paydays.push_back(payday);
        payday = nextPeriodStart(schedule, payday);
    }
    return paydays;
}

std::vector<StoredPeriod> computePeriods(const PaydaySettings& schedule, Clock::time_point now, int count) {
    std::vector<StoredPeriod> periods;
    // Counts below 1 give no periods; no upper bound is applied here.
    if (count < 1) return periods;
    periods.reserve(static_cast<std::size_t>(count));
    // Each end is the next start, so the periods touch with no gap or overlap.
    Date start = currentPeriodStart(schedule, localDate(now));
    for (int i = 0; i < count; ++i) {
        const Date next = nextPeriodStart(schedule, start);
        periods.push_back(StoredPeriod{formatDate(start), formatDate(next), periodLabel(start, next)});
        start = next;
    }
    return periods;
}

std::optional<PeriodDates> periodDates(const StoredPeriod& period) {
    auto start = parseDate(period.start);
    auto end = parseDate(period.end);
    if (!start || !end) return std::nullopt;
    return PeriodDates{*start, *end};
}

// Periods whose dates fail to parse are skipped; when periods overlap, the earliest index wins.
int periodIndex(const std::vector<StoredPeriod>& periods, Date date) {
    for (std::size_t i = 0; i < periods.size(); ++i) {
        auto dates = periodDates(periods[i]);
        if (dates && dates->contains(date)) return static_cast<int>(i);
    }
    return -1;
}

std::string planDateRange(const std::vector<StoredPeriod>& periods) {
    const StoredPeriod* first = nullptr;
    const StoredPeriod* last = nullptr;
    for (const auto& period : periods) {
        if (period.hidden()) continue;
        if (!first) first = &period;
        last = &period;
    }
    if (!first) return "";
    auto from = parseDate(first->start);
    auto lastEnd = parseDate(last->end);
    if (!from || !lastEnd) return "";
    // End is exclusive, so the last day shown is the one before it, e.g. end 2026-03-27 shows as
    // Mar 26.
    const Date to = addDays(*lastEnd, -1);
    // The years compared are those of the first and last shown days, so a plan whose end is Jan 1
    // still reads as one year.
    if (from->year() == to.year()) {
        return fmt::format("{} \u2013 {}, {}", monthDay(*from), monthDay(to), static_cast<int>(to.year()));
    }
    return fmt::format("{}, {} \u2013 {}, {}", monthDay(*from), static_cast<int>(from->year()), monthDay(to),
                       static_cast<int>(to.year()));
}

}  // namespace fenrow
