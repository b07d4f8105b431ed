/*
 * Keeps the return address for letters in the settings table. Until the saved flag reads "1",
 * reading proposes a sender built from the check-account settings. Saving trims the four fields,
 * writes them, sets the flag, and answers with a fresh read. From then on the stored values win,
 * even blank ones.
 */
#include "negotiations/letter_sender.hpp"

#include "store/settings.hpp"
#include "util/log.hpp"
#include "util/text.hpp"

namespace fenrow {
namespace {

constexpr const char* kNameKey = "negotiations_sender_name";
constexpr const char* kAddressKey = "negotiations_sender_address";
constexpr const char* kPhoneKey = "negotiations_sender_phone";
constexpr const char* kEmailKey = "negotiations_sender_email";
constexpr const char* kSavedKey = "negotiations_sender_saved";

std::string trimmedSetting(Connection& db, const char* key) { return trimSpace(readSetting(db, key).value_or("")); }

// "City, ST 12345", or whichever part exists.
std::string cityLine(Connection& db) {
    const std::string city = trimmedSetting(db, "check_account_city");
    // The inner trim drops the joining space when either part is missing. Example: state "IL" with
    // an empty zip gives "IL", and city "Springfield" then gives "Springfield, IL".
    const std::string stateZip =
        trimSpace(trimmedSetting(db, "check_account_state") + " " + trimmedSetting(db, "check_account_zip"));
    if (!city.empty() && !stateZip.empty()) return city + ", " + stateZip;
    return city.empty() ? stateZip : city;
}

// The account holder printed on checks: the natural sender of a household's letters.
LetterSender proposedFromCheckSettings(Connection& db) {
    LetterSender sender;
    sender.name = trimmedSetting(db, "check_account_name");
    // Address lines that are empty are left out, so the result has no blank line. A street with no
    // city line gives a single line.
    for (const std::string& line : {trimmedSetting(db, "check_account_address"), cityLine(db)}) {
        if (line.empty()) continue;
        if (!sender.address.empty()) sender.address += "\n";
        sender.address += line;
    }
    return sender;
}

}  // namespace

LetterSender readLetterSender(Connection& db) {
    if (readSetting(db, kSavedKey) != "1") return proposedFromCheckSettings(db);
    return LetterSender{readSetting(db, kNameKey).value_or(""), readSetting(db, kAddressKey).value_or(""),
                        readSetting(db, kPhoneKey).value_or(""), readSetting(db, kEmailKey).value_or(""), true};
}

LetterSender saveLetterSender(Connection& db, const LetterSender& sender) {
    const std::pair<const char*, std::string> values[] = {
        {kNameKey, trimSpace(sender.name)},
        {kAddressKey, trimSpace(unixLineEnds(sender.address))},
        {kPhoneKey, trimSpace(sender.phone)},
        {kEmailKey, trimSpace(sender.email)},
    };
    for (const auto& [key, value] : values) {
        if (auto written = writeSetting(db, key, value); !written) logf("SaveLetterSender: {}", written.error());
    }
    (void)writeSetting(db, kSavedKey, "1");
    // Answers what a read now gives, so the caller sees the trimmed values as stored.
    return readLetterSender(db);
}

}  // namespace fenrow
