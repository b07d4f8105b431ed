// Shared facilities: identifiers, timestamps, dates and the log prefix.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <vector>

#include "util/json.hpp"
#include "util/log.hpp"
#include "util/timestamp.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// Pins the local zone for the duration of a test.
class LocalZone {
public:
    // Saves any TZ already set for the destructor; tzset makes the C library reread TZ, without
    // which local-time conversions keep the earlier zone.
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone() {
        // An empty saved_ stands for an unset or empty TZ, so the variable is removed.
        if (saved_.empty()) ::unsetenv("TZ"); else ::setenv("TZ", saved_.c_str(), 1);
        ::tzset();
    }
private:
    std::string saved_;
};

// Seconds plus nanoseconds after Clock's epoch; duration_cast truncates if Clock ticks more
// coarsely than nanoseconds.
Clock::time_point at(std::int64_t seconds, std::int64_t nanos = 0) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds) +
                                                                         std::chrono::nanoseconds(nanos)));
}

struct SampleRecord {
    // day defaults to 1 so an absent member can be told apart from one read as 0.
    int day = 1;
    std::int64_t size = 0;
    double amount = 0;
};
FENROW_JSON_RECORD(SampleRecord, day, size, amount)

TEST(JsonRecords, WholeNumberMembersAreReadInRangeOrRefusedNeverCast) {
    const auto read = [](const char* text) { return Json::parse(text).get<SampleRecord>(); };
    // 9007199254740992 is 2^53: a double with no fraction converts exactly into the 64-bit member,
    // just as 5.0 becomes day 5.
    EXPECT_EQ(read(R"({"day": 5.0, "size": 9007199254740992.0})").size, 9007199254740992);
    EXPECT_EQ(read(R"({"day": 5.0})").day, 5);
    EXPECT_EQ(read(R"({"day": -2147483648})").day, -2147483648);
    EXPECT_EQ(read(R"({"amount": 2.5})").day, 1) << "an absent member keeps its default";
    // Fractions, values outside the int or int64 range (2147483648 is one past the int maximum)
    // and numbers written as strings must throw, never be truncated.
    for (const char* refused : {R"({"day": 1e300})", R"({"day": 2.5})", R"({"day": 2147483648.0})",
                                R"({"size": -1e19})", R"({"size": 1e288})", R"({"day": "5"})",
                                R"({"day": 2147483648})", R"({"day": -2147483649})", R"({"day": 18446744073709551615})"}) {
        EXPECT_THROW(read(refused), std::exception) << refused;
    }
}

TEST(Uuid, IsCanonicalLowerCaseVersion4AndUnique) {
    // Lower case only, with version digit 4 and a variant digit of 8, 9, a or b.
    std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::vector<std::string> ids = newUuids(1000);
    ASSERT_EQ(ids.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ids.push_back(newUuid());
    std::set<std::string> seen;
    for (const std::string& id : ids) {
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // Ids from the batch call and the single calls share one set, so a repeat across the two calls
    // also fails.
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_TRUE(newUuids(0).empty());
}

TEST(Timestamp, WritesZoneAsZOrSignedOffset) {
    // 2026-03-01 08:30:00 UTC
    const auto moment = at(1772353800);
    {
        LocalZone zone("UTC");
        EXPECT_EQ(rfc3339Seconds(moment), "2026-03-01T08:30:00Z");
    }
    {
        LocalZone zone("Europe/Berlin");
        EXPECT_EQ(rfc3339Seconds(moment), "2026-03-01T09:30:00+01:00");
    }
    {
        LocalZone zone("America/St_Johns");
        // A half-hour zone: the offset keeps its minutes, so 08:30Z reads 05:00-03:30.
        EXPECT_EQ(rfc3339Seconds(moment), "2026-03-01T05:00:00-03:30");
    }
}

TEST(Timestamp, FractionDropsTrailingZeros) {
    LocalZone zone("UTC");
    EXPECT_EQ(rfc3339Nano(at(1772353800)), "2026-03-01T08:30:00Z");
    EXPECT_EQ(rfc3339Nano(at(1772353800, 500000000)), "2026-03-01T08:30:00.5Z");
    EXPECT_EQ(rfc3339Nano(at(1772353800, 123456789)), "2026-03-01T08:30:00.123456789Z");
    // One microsecond keeps the zeros before it and drops the three after it.
    EXPECT_EQ(rfc3339Nano(at(1772353800, 1000)), "2026-03-01T08:30:00.000001Z");
    EXPECT_EQ(rfc3339NanoFixed(at(1772353800)), "2026-03-01T08:30:00.000000000Z");
    EXPECT_EQ(rfc3339NanoFixed(at(1772353800, 1000)), "2026-03-01T08:30:00.000001000Z");
}

TEST(Dates, ParseAndFormatRoundTripAndRejectImpossibleDates) {
    using namespace std::chrono;
    EXPECT_EQ(formatDate(year{2024} / February / 29), "2024-02-29");
    EXPECT_EQ(parseDate("2024-02-29"), year{2024} / February / 29);
    // Refused: a 29 February outside a leap year, months 13 and 0, one-digit or signed fields,
    // trailing text, empty input and year zero.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "2024-01-01x", "", "abcd-ef-gh",
                            "-001-01-01", "0000-01-01", "+202-01-01", "2024-+1-01", "2024-01--1"}) {
        EXPECT_FALSE(parseDate(bad).has_value()) << bad;
    }
}

TEST(Log, PrefixIsLocalDateAndTime) {
    LocalZone zone("UTC");
    // Whole seconds in; slashes between the date parts and one trailing space out.
    EXPECT_EQ(logPrefix(1772353800), "2026/03/01 08:30:00 ");
}

}  // namespace
}  // namespace fenrow
