/*
 * Stores and changes rows of negotiation_letters, which hold both letters tied to a collector
 * (negotiationId set) and library letters (negotiationId empty). Every path that writes ends by
 * reading the row back through letterByID, so callers get what the database holds rather than what
 * they passed in. A letter stays a draft until markNegotiationLetterSent freezes it, and can
 * optionally add a timeline entry in the same transaction. saveNegotiationLetter refuses sent
 * letters, so reopenNegotiationLetter is the only way back to editing. The list readers log a
 * failure and answer a list instead of an error.
 */
#include "negotiations/letters.hpp"

#include <regex>

#include "negotiations/negotiations.hpp"
#include "negotiations/vocabulary.hpp"
#include "records/statements.hpp"
#include "util/log.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// The column order is the field order scanLetter relies on, from index 0 (id) to 11 (updated_at),
// so a new column has to be added to both, in the same position.
constexpr const char* kLetterColumns =
    "id, negotiation_id, account_id, title, body, status, sent_on, sent_channel, sent_text, entry_id, created_at,"
    " updated_at";

// Reads the row the statement was last stepped to and fills the twelve fields of NegotiationLetter
// in positional order, all as text.
NegotiationLetter scanLetter(const Statement& row) {
    return NegotiationLetter{row.text(0), row.text(1), row.text(2),  row.text(3),  row.text(4),  row.text(5),
                             row.text(6), row.text(7), row.text(8), row.text(9), row.text(10), row.text(11)};
}

// Collapses each run of ASCII whitespace to one space and then trims with trimSpace; for example "
// Final\n\tnotice " becomes "Final notice", and a title of only spaces and line breaks becomes
// "Untitled letter".
std::string cleanTitle(const std::string& title) {
    // As a function-local static, the pattern is compiled once, on the first call.
    static const std::regex whiteSpaceRun("[ \\t\\n\\v\\f\\r]+");
    std::string single = trimSpace(std::regex_replace(title, whiteSpaceRun, " "));
    return single.empty() ? "Untitled letter" : single;
}

// Line feeds only, with no trailing blank lines or spaces.
std::string cleanLetterText(const std::string& text) { return trimEnd(unixLineEnds(text), " \t\n"); }

// Writes the timeline entry for a sent letter, with direction 'us', the letter's title as its
// summary and the sent day as its date; the account is taken from accountOf for the letter's
// negotiation and account.
Result<void> insertSentEntry(Connection& db, const NegotiationLetter& letter, const std::string& entryId,
                             const std::string& sentOn, const std::string& channel, const std::string& now) {
    return runStatement(db,
                        "INSERT INTO negotiation_entries (id, negotiation_id, account_id, date, direction, channel,"
                        " summary, created_at) VALUES (?, ?, ?, ?, 'us', ?, ?, ?)",
                        entryId, letter.negotiationId, accountOf(db, letter.negotiationId, letter.accountId), sentOn,
                        channel, letter.title, now);
}

}  // namespace

// A prepare failure answers the empty list. A step failure answers {}, which drops the rows
// already read, so the page never gets half a list.
std::vector<NegotiationLetter> readNegotiationLetters(Connection& db) {
    std::vector<NegotiationLetter> letters;
    auto query = db.prepare(std::string("SELECT ") + kLetterColumns +
                            " FROM negotiation_letters ORDER BY updated_at DESC, title");
    if (!query) {
        logf("GetNegotiationLetters: {}", query.error());
        return letters;
    }
    for (;;) {
        auto row = query->step();
        if (!row) {
            logf("GetNegotiationLetters: {}", row.error());
            return {};
        }
        // A step that succeeds without a row means the query is exhausted.
        if (!*row) return letters;
        letters.push_back(scanLetter(*query));
    }
}

Result<NegotiationLetter> letterByID(Connection& db, const std::string& id) {
    auto query = db.prepare(std::string("SELECT ") + kLetterColumns + " FROM negotiation_letters WHERE id = ?");
    if (!query) return fail(query.error());
    query->bindAll(id);
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return fail("that letter no longer exists");
    return scanLetter(*query);
}

// With an id, this updates a stored draft. The negotiation from the request is ignored on that
// path, so a letter can't be moved to another collector. Without an id, it inserts a new draft,
// and an empty negotiationId makes it a library letter. The status is left to the column default,
// which is 'draft'.
Result<NegotiationLetter> saveNegotiationLetter(Connection& db, const NegotiationLetter& request,
                                                Clock::time_point now) {
    const std::string id = trimSpace(request.id);
    const std::string negotiationId = trimSpace(request.negotiationId);
    const std::string accountId = trimSpace(request.accountId);
    const std::string title = cleanTitle(request.title);
    const std::string body = cleanLetterText(request.body);
    // One stamp serves as created_at and updated_at, so a new letter has both equal.
    const std::string stamp = rfc3339Nano(now);

    if (!id.empty()) {
        auto stored = letterByID(db, id);
        if (!stored) return stored;
        // The sent check comes before any write, so a refused save changes nothing.
        if (stored->status == "sent") return fail("this letter has been sent, so it can't be changed");
        // The account is resolved against the stored letter's negotiation, not the request's.
        auto updated = runStatement(db,
                                    "UPDATE negotiation_letters SET title = ?, body = ?, account_id = ?,"
                                    " updated_at = ? WHERE id = ?",
                                    title, body, accountOf(db, stored->negotiationId, accountId), stamp, id);
        if (!updated) return fail(updated.error());
        return letterByID(db, id);
    }
    // An empty negotiationId skips the existence check, because library letters belong to no
    // collector.
    if (!negotiationId.empty() && !negotiationExists(db, negotiationId)) {
        return fail("that collector no longer exists");
    }
    const std::string newId = newUuid();
    auto inserted = runStatement(db,
                                 "INSERT INTO negotiation_letters (id, negotiation_id, account_id, title, body,"
                                 " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                 newId, negotiationId, accountOf(db, negotiationId, accountId), title, body, stamp,
                                 stamp);
    if (!inserted) return fail(inserted.error());
    return letterByID(db, newId);
}

Result<NegotiationLetter> markNegotiationLetterSent(Connection& db, const std::string& id, const std::string& sentOn,
                                                    const std::string& channel, const std::string& sentText,
                                                    bool addEntry, Clock::time_point now) {
    auto letter = letterByID(db, id);
    if (!letter) return letter;
    // Only a collector's letter can be sent. A library letter has to be copied to a collector
    // first.
    if (letter->negotiationId.empty()) return fail("a library letter can't be sent; copy it to a collector first");
    if (letter->status == "sent") return fail("this letter is already marked as sent");

    // A sentOn that parseDate rejects, such as "" or "soon", is replaced by the local date of now.
    const std::string day = parseDate(sentOn) ? sentOn : formatDate(localDate(now));
    // The same channel value goes to the entry and to the letter, so the two always agree.
    const std::string via = sendChannelOrLetter(channel);
    std::string text = cleanLetterText(sentText);
    // If the cleaned text is blank, for example "  \n", the stored body becomes sent_text.
    if (trimSpace(text).empty()) text = letter->body;
    const std::string stamp = rfc3339Nano(now);
    // Without an entry, entryId stays empty and entry_id is written as ''.
    const std::string entryId = addEntry ? newUuid() : std::string();

    // The entry insert and the status change run in one transaction. If either fails, the function
    // returns before touchNegotiation and the re-read.
    auto marked = inTransaction(db, [&]() -> Result<void> {
        if (addEntry) {
            if (auto added = insertSentEntry(db, *letter, entryId, day, via, stamp); !added) return added;
        }
        return runStatement(db,
                            "UPDATE negotiation_letters SET status = 'sent', sent_on = ?, sent_channel = ?,"
                            " sent_text = ?, entry_id = ?, updated_at = ? WHERE id = ?",
                            day, via, text, entryId, stamp, id);
    });
    if (!marked) return fail(marked.error());
    // touchNegotiation runs after the commit and its result is not checked, so a failure there
    // does not undo the sent mark.
    touchNegotiation(db, letter->negotiationId, now);
    return letterByID(db, id);
}

// There is no lookup before the update. An unknown id changes no row, and the re-read then answers
// "that letter no longer exists". Drafts and library letters are rewritten the same way.
Result<NegotiationLetter> reopenNegotiationLetter(Connection& db, const std::string& id, Clock::time_point now) {
    auto reopened = runStatement(db,
                                 "UPDATE negotiation_letters SET status = 'draft', sent_on = '', sent_channel = '',"
                                 " sent_text = '', entry_id = '', updated_at = ? WHERE id = ?",
                                 rfc3339Nano(now), id);
    if (!reopened) return fail(reopened.error());
    return letterByID(db, id);
}

// A failed delete is only logged. The fresh list is returned either way, so the page shows what is
// really stored.
std::vector<NegotiationLetter> deleteNegotiationLetter(Connection& db, const std::string& id) {
    if (auto deleted = runStatement(db, "DELETE FROM negotiation_letters WHERE id = ?", id); !deleted) {
        logf("DeleteNegotiationLetter: {}", deleted.error());
    }
    return readNegotiationLetters(db);
}

}  // namespace fenrow
