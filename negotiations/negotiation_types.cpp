// JSON for the negotiation records whose reading needs more than the plain
// record macro: a null account list, ignored attachment lists, and bytes.
#include "negotiations/negotiation_types.hpp"

#include <stdexcept>
#include <type_traits>

#include "util/base64.hpp"

namespace fenrow {
namespace {

// Reads a member when present and not null, leaving the default otherwise.
// Whole numbers follow the rule every record member uses: never cast.
template <class T>
void readMember(const Json& json, const char* key, T& into) {
    // An absent key and an explicit JSON null are treated alike, so the member keeps whatever
    // default the record's initialiser gave it.
    auto found = json.find(key);
    if (found == json.end() || found->is_null()) return;
    // bool is excluded because it counts as an integral type, so true and false are read directly
    // by get. Every other whole-number member goes through wholeNumberOf, which is given the key.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        into = wholeNumberOf<T>(*found, key);
    } else {
        into = found->get<T>();
    }
}

// Decodes straight from the parsed text, which may hold a whole file.
std::vector<std::uint8_t> readBytes(const Json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || found->is_null()) return {};
    // get_ref requires the value to be a JSON string and reads it in place; a number or an object
    // here throws from the JSON library before the decoder runs.
    auto bytes = decodeBase64(found->get_ref<const std::string&>());
    // Text that is not valid Base64 raises invalid_argument naming the key, so a request parser
    // can tell whether data or thumb was rejected.
    if (!bytes) throw std::invalid_argument(std::string(key) + " is not Base64 text");
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace

// attachments is written out here but never read back by the matching from_json, so for that
// member the JSON round trip goes one way only.
void to_json(Json& json, const NegotiationEntry& e) {
    json = Json{{"id", e.id},
                {"negotiationId", e.negotiationId},
                {"accountId", e.accountId},
                {"date", e.date},
                {"direction", e.direction},
                {"channel", e.channel},
                {"summary", e.summary},
                {"offerAmount", e.offerAmount},
                {"offerPayments", e.offerPayments},
                {"offerStatus", e.offerStatus},
                {"deadline", e.deadline},
                {"deadlineLabel", e.deadlineLabel},
                {"deadlineDone", e.deadlineDone},
                {"createdAt", e.createdAt},
                {"attachments", e.attachments}};
}

// Only the fourteen scalar members are read, and each one tolerates absence or null; the parsed
// entry's attachment list stays empty.
void from_json(const Json& json, NegotiationEntry& e) {
    readMember(json, "id", e.id);
    readMember(json, "negotiationId", e.negotiationId);
    readMember(json, "accountId", e.accountId);
    readMember(json, "date", e.date);
    readMember(json, "direction", e.direction);
    readMember(json, "channel", e.channel);
    readMember(json, "summary", e.summary);
    readMember(json, "offerAmount", e.offerAmount);
    readMember(json, "offerPayments", e.offerPayments);
    readMember(json, "offerStatus", e.offerStatus);
    readMember(json, "deadline", e.deadline);
    readMember(json, "deadlineLabel", e.deadlineLabel);
    readMember(json, "deadlineDone", e.deadlineDone);
    readMember(json, "createdAt", e.createdAt);
}

// When the account list is absent it is written as an empty array, so the page never receives null
// for accounts even though from_json can produce it.
void to_json(Json& json, const Negotiation& n) {
    json = Json{{"id", n.id},
                {"person", n.person},
                {"collector", n.collector},
                {"accounts", n.accounts.value_or(std::vector<NegotiationAccount>{})},
                {"reference", n.reference},
                {"originalCreditor", n.originalCreditor},
                {"claimed", n.claimed},
                {"status", n.status},
                {"nextStep", n.nextStep},
                {"phone", n.phone},
                {"email", n.email},
                {"address", n.address},
                {"notes", n.notes},
                {"createdAt", n.createdAt},
                {"updatedAt", n.updatedAt},
                {"entries", n.entries}};
}

// createdAt, updatedAt and entries are not read, so in a parsed request they keep their defaults
// and their values come only from the database.
void from_json(const Json& json, Negotiation& n) {
    readMember(json, "id", n.id);
    readMember(json, "person", n.person);
    readMember(json, "collector", n.collector);
    // An absent or null accounts member leaves the optional empty instead of holding an empty
    // list, which keeps those two cases distinct.
    auto accounts = json.find("accounts");
    if (accounts != json.end() && !accounts->is_null()) n.accounts = accounts->get<std::vector<NegotiationAccount>>();
    readMember(json, "reference", n.reference);
    readMember(json, "originalCreditor", n.originalCreditor);
    readMember(json, "claimed", n.claimed);
    readMember(json, "status", n.status);
    readMember(json, "nextStep", n.nextStep);
    readMember(json, "phone", n.phone);
    readMember(json, "email", n.email);
    readMember(json, "address", n.address);
    readMember(json, "notes", n.notes);
}

// Both byte fields fall back to an empty vector when absent or null.
void from_json(const Json& json, NewNegotiationAttachment& a) {
    readMember(json, "name", a.name);
    readMember(json, "mime", a.mime);
    a.data = readBytes(json, "data");
    a.thumb = readBytes(json, "thumb");
}

}  // namespace fenrow
