// The records of the debt-negotiation tool as the page sees them: collectors
// (negotiations) with the accounts they claim, timeline entries with their
// attachments, and letters with the sender's details. Member names are the
// JSON keys, in the order the page sees them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json.hpp"

namespace fenrow {

struct NegotiationAccount {
    std::string id;  // empty for an account not yet stored
    std::string originalCreditor;
    std::string reference;
    double claimed = 0;
    bool resolved = false;
};
FENROW_JSON_RECORD(NegotiationAccount, id, originalCreditor, reference, claimed, resolved)

// Metadata of one stored attachment; the content is fetched on its own.
struct NegotiationAttachment {
    std::string id;
    std::string entryId;
    std::string name;
    std::string mime;
    std::int64_t size = 0;
    bool hasThumb = false;
    std::string createdAt;
};
FENROW_JSON_RECORD(NegotiationAttachment, id, entryId, name, mime, size, hasThumb, createdAt)

struct NegotiationEntry {
    std::string id;
    std::string negotiationId;
    std::string accountId;
    std::string date;
    std::string direction;
    std::string channel;
    std::string summary;
    double offerAmount = 0;
    int offerPayments = 0;
    std::string offerStatus;
    std::string deadline;
    std::string deadlineLabel;
    bool deadlineDone = false;
    std::string createdAt;
    std::vector<NegotiationAttachment> attachments;  // oldest first
};
void to_json(Json& json, const NegotiationEntry& entry);
// Attachments sent back by the page are ignored: they change only through
// the added and removed lists of an entry save.
void from_json(const Json& json, NegotiationEntry& entry);

struct Negotiation {
    std::string id;
    std::string person;
    std::string collector;
    // Null in a request from an older page that still sends the single-account
    // fields below; always a list when read from the database.
    std::optional<std::vector<NegotiationAccount>> accounts;
    std::string reference;
    std::string originalCreditor;
    double claimed = 0;
    std::string status;
    std::string nextStep;
    std::string phone;
    std::string email;
    std::string address;
    std::string notes;
    std::string createdAt;
    std::string updatedAt;
    std::vector<NegotiationEntry> entries;  // newest first
};
void to_json(Json& json, const Negotiation& negotiation);
void from_json(const Json& json, Negotiation& negotiation);

// An attachment sent with an entry save; both byte fields travel as Base64.
struct NewNegotiationAttachment {
    std::string name;
    std::string mime;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> thumb;  // may be empty
};
void from_json(const Json& json, NewNegotiationAttachment& attachment);

// One attachment for the viewer, its content as a data URL.
struct NegotiationAttachmentFile {
    std::string name;
    std::string mime;
    std::int64_t size = 0;
    std::string dataUrl;
};
FENROW_JSON_RECORD(NegotiationAttachmentFile, name, mime, size, dataUrl)

struct NegotiationLetter {
    std::string id;
    std::string negotiationId;  // empty: a library letter
    std::string accountId;
    std::string title;
    std::string body;
    std::string status;
    std::string sentOn;
    std::string sentChannel;
    std::string sentText;
    std::string entryId;
    std::string createdAt;
    std::string updatedAt;
};
FENROW_JSON_RECORD(NegotiationLetter, id, negotiationId, accountId, title, body, status, sentOn, sentChannel,
                   sentText, entryId, createdAt, updatedAt)

struct LetterSender {
    std::string name;
    std::string address;
    std::string phone;
    std::string email;
    bool saved = false;
};
FENROW_JSON_RECORD(LetterSender, name, address, phone, email, saved)

}  // namespace fenrow
