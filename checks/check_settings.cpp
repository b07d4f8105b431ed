/*
 * Maps CheckSettings to settings keys through pairs of key and member pointer, so reading and
 * writing walk the same eight text keys in one order. The next number is stored as decimal text
 * under its own key.
 */
#include "checks/check_settings.hpp"

#include <charconv>
#include <optional>

#include "store/settings.hpp"

namespace fenrow {
namespace {

// The pointer to member lets one loop reach any string field as settings.*member.
struct TextKey {
    const char* key;
    std::string CheckSettings::*member;
};

constexpr TextKey kTextKeys[] = {
    {"check_account_name", &CheckSettings::accountName},
    {"check_account_address", &CheckSettings::accountAddress},
    {"check_account_city", &CheckSettings::accountCity},
    {"check_account_state", &CheckSettings::accountState},
    {"check_account_zip", &CheckSettings::accountZip},
    {"check_bank_name", &CheckSettings::bankName},
    {"check_routing_number", &CheckSettings::routingNumber},
    {"check_account_number", &CheckSettings::accountNumber},
};

constexpr const char* kNextNumberKey = "check_next_number";

// from_chars rejects a leading '+', so one is skipped. The whole text must be consumed and must
// fit an int. For example, "+42" gives 42 and "-5" gives -5, while "42x", "+" and "" give nothing.
std::optional<int> parseWhole(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    int value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc{} || stop != end || begin == end) return std::nullopt;
    return value;
}

}  // namespace

CheckSettings readCheckSettings(Connection& db) {
    CheckSettings settings;
    for (const auto& [key, member] : kTextKeys) {
        if (auto value = readSetting(db, key)) settings.*member = *value;
    }
    if (auto text = readSetting(db, kNextNumberKey)) {
        if (auto number = parseWhole(*text)) settings.nextNumber = *number;
    }
    return settings;
}

void writeCheckSettings(Connection& db, const CheckSettings& settings) {
    // Each Result is discarded, so a failed key does not stop the later ones.
    for (const auto& [key, member] : kTextKeys) (void)writeSetting(db, key, settings.*member);
    writeNextCheckNumber(db, settings.nextNumber);
}

void writeNextCheckNumber(Connection& db, std::int64_t nextNumber) {
    (void)writeSetting(db, kNextNumberKey, std::to_string(nextNumber));
}

}  // namespace fenrow
