/*
 * Keeps the check face's layout as one JSON text under the check_layout settings key. Reading back
 * starts from an empty layout and takes each member only when it is present and not null, and lets
 * wrong types throw. layoutFromStoredText turns unparsable text, non-object JSON and any thrown
 * error into the default layout, and otherwise adds the default position of each element the
 * stored positions lack.
 */
#include "checks/check_layout.hpp"

#include <stdexcept>

#include "store/settings.hpp"

namespace fenrow {
namespace {

constexpr const char* kLayoutKey = "check_layout";

// Built once on first use. Both calls in layoutFromStoredText's insert return this same map, so
// their begin and end belong together.
const std::map<std::string, CheckPos>& defaultPositions() {
    static const std::map<std::string, CheckPos> positions = {
        {"ck-acct-name-el", {300, 141}}, {"ck-acct-addr-el", {330, 141}}, {"ck-number-el", {40, 1060}},
        {"ck-date-el", {126, 1005}},     {"ck-payto-el", {188, 180}},     {"ck-payee-addr-el", {213, 180}},
        {"ck-amount-el", {195, 996}},    {"ck-words-el", {262, 100}},     {"ck-bank-el", {374, 60}},
        {"ck-memo-el", {414, 120}},      {"ck-micr-el", {450, 405}},       {"ck-sig-el", {339, 820}},
    };
    return positions;
}

// An absent or null key leaves the member as it was. A value of the wrong type makes get_to throw,
// which layoutFromStoredText catches.
template <class Member>
void readMember(const Json& json, const char* key, Member& member) {
    auto found = json.find(key);
    if (found != json.end() && !found->is_null()) found->get_to(member);
}

// Sizes are read one by one: a size far outside an int is refused, never cast.
void readFontSizes(const Json& json, std::map<std::string, int>& sizes) {
    auto found = json.find("fontSizes");
    if (found == json.end() || found->is_null()) return;
    if (!found->is_object()) throw std::invalid_argument("fontSizes must be an object");
    for (const auto& [element, size] : found->items()) sizes[element] = wholeNumberOf<int>(size, "the font size of " + element);
}

}  // namespace

void to_json(Json& json, const CheckLayout& layout) {
    json = Json{{"visible", layout.visible},
                {"positions", layout.positions},
                {"fontSizes", layout.fontSizes},
                {"printOffset", layout.printOffset}};
}

void from_json(const Json& json, CheckLayout& layout) {
    // A fresh layout lets a member missing from the JSON keep its default.
    layout = CheckLayout{};
    readMember(json, "visible", layout.visible);
    readMember(json, "positions", layout.positions);
    readFontSizes(json, layout.fontSizes);
    readMember(json, "printOffset", layout.printOffset);
}

CheckLayout defaultCheckLayout() {
    CheckLayout layout;
    // Twelve flags, one per field of CheckElementVis in order.
    layout.visible = {true, true, true, true, true, true, true, true, true, true, true, true};
    layout.positions = defaultPositions();
    return layout;
}

CheckLayout layoutFromStoredText(const std::string& text) {
    // With exceptions off, malformed text gives a value that is not an object, so it falls to the
    // default.
    auto stored = Json::parse(text, nullptr, false);
    if (!stored.is_object()) return defaultCheckLayout();
    CheckLayout layout;
    try {
        layout = stored.get<CheckLayout>();
    } catch (const std::exception&) {
        // Members of the wrong type or out of range make the text no layout at all.
        return defaultCheckLayout();
    }
    // For example, stored positions holding only ck-micr-el keep that position and gain the
    // defaults of the other eleven elements.
    auto positions = stored.find("positions");
    if (positions == stored.end() || positions->is_null()) {
        layout.positions = defaultPositions();
    } else {
        // insert keeps an element's stored position and adds only the missing ones.
        layout.positions.insert(defaultPositions().begin(), defaultPositions().end());
    }
    return layout;
}

CheckLayout readCheckLayout(Connection& db) {
    auto text = readSetting(db, kLayoutKey);
    return text ? layoutFromStoredText(*text) : defaultCheckLayout();
}

Result<void> writeCheckLayout(Connection& db, const CheckLayout& layout) {
    std::string text;
    try {
        text = Json(layout).dump();
    } catch (const Json::exception& error) {
        // Text that is not UTF-8 cannot be written as JSON.
        return fail(error.what());
    }
    return writeSetting(db, kLayoutKey, text);
}

}  // namespace fenrow
