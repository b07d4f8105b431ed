/*
 * Loads every negotiation with its accounts, timeline entries and attachment metadata through a
 * small fixed set of whole-table queries. The rows are then joined in memory through maps keyed by
 * negotiation id or entry id. If the negotiation rows can't be read, the result is empty. A
 * failing child query only leaves the parts it would have filled empty. Attachments are grouped
 * before entries, because each entry moves its list out of the attachment map. Entries are then
 * moved into their negotiations the same way.
 */
#include "negotiations/negotiation_tree.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "negotiations/negotiation_cleaning.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

// The key is the parent's id. Each vector keeps the order in which the query returned its rows.
template <class Record>
using GroupedBy = std::unordered_map<std::string, std::vector<Record>>;

// Steps through every row of a fixed query, handing each to readRow. A query
// that fails is logged as "<label>: <error>" and ends the walk.
template <class ReadRow>
bool eachRow(Connection& db, const char* sql, const char* label, ReadRow readRow) {
    auto query = db.prepare(sql);
    if (!query) {
        logf("{}: {}", label, query.error());
        return false;
    }
    for (;;) {
        auto row = query->step();
        if (!row) {
            logf("{}: {}", label, row.error());
            return false;
        }
        // True only after the last row. On a failure, the rows already passed to readRow stay in
        // the caller's containers.
        if (!*row) return true;
        readRow(*query);
    }
}

// A NULL in a NOT NULL column can only come from a damaged file; such a row
// is reported and left out rather than shown as a record of blanks.
bool hasNull(const Statement& row, int columns, const char* label) {
    // Stops at the first NULL. The logged column number counts from 0.
    for (int column = 0; column < columns; ++column) {
        if (row.isNull(column)) {
            logf("{}: NULL in column {}", label, column);
            return true;
        }
    }
    return false;
}

std::vector<Negotiation> readNegotiationRows(Connection& db, bool& ok) {
    std::vector<Negotiation> list;
    // The false for a failed query reaches readNegotiations through ok. It uses 14 columns, the
    // count hasNull checks below.
    ok = eachRow(db,
                 "SELECT id, person, collector, reference, original_creditor, claimed, status, next_step, phone,"
                 " email, address, notes, created_at, updated_at FROM negotiations"
                 " ORDER BY updated_at DESC, collector",
                 "GetNegotiations", [&](const Statement& row) {
                     if (hasNull(row, 14, "GetNegotiations scan")) return;
                     Negotiation n;
                     n.id = row.text(0);
                     n.person = row.text(1);
                     n.collector = row.text(2);
                     n.reference = row.text(3);
                     n.originalCreditor = row.text(4);
                     // Overwritten later by attachAccounts with the summary of the accounts.
                     n.claimed = row.real(5);
                     n.status = row.text(6);
                     n.nextStep = row.text(7);
                     n.phone = row.text(8);
                     n.email = row.text(9);
                     n.address = row.text(10);
                     n.notes = row.text(11);
                     n.createdAt = row.text(12);
                     n.updatedAt = row.text(13);
                     list.push_back(std::move(n));
                 });
    return list;
}

GroupedBy<NegotiationAccount> readAccountsByNegotiation(Connection& db) {
    GroupedBy<NegotiationAccount> groups;
    // The rowid breaks ties, so accounts with the same sort_order and the same creation time keep
    // a stable order.
    eachRow(db,
            "SELECT negotiation_id, id, original_creditor, reference, claimed, resolved FROM negotiation_accounts"
            " ORDER BY sort_order, created_at, rowid",
            "GetNegotiations accounts", [&](const Statement& row) {
                if (hasNull(row, 6, "GetNegotiations account scan")) return;
                // operator[] creates the group on a negotiation's first account.
                groups[row.text(0)].push_back(
                    NegotiationAccount{row.text(1), row.text(2), row.text(3), row.real(4), row.integer(5) != 0});
            });
    return groups;
}

// Ids of the attachments with a non-empty preview, answered from the index on
// the preview's length (the table row would mean reading past the content).
std::unordered_set<std::string> attachmentsWithPreview(Connection& db) {
    std::unordered_set<std::string> ids;
    // length(NULL) is NULL, so a missing preview fails the test just as an empty one does.
    eachRow(db,
            "SELECT id FROM negotiation_attachments WHERE length(thumb) > 0",
            "GetNegotiations attachments", [&](const Statement& row) { ids.insert(row.text(0)); });
    return ids;
}

GroupedBy<NegotiationAttachment> readAttachmentsByEntry(Connection& db) {
    const auto withPreview = attachmentsWithPreview(db);
    GroupedBy<NegotiationAttachment> groups;
    // No blob column is selected, so the listing index can answer this query without reading
    // attachment contents.
    eachRow(db,
            "SELECT id, entry_id, name, mime, size, created_at FROM negotiation_attachments"
            " ORDER BY created_at, rowid",
            "GetNegotiations attachments", [&](const Statement& row) {
                if (hasNull(row, 6, "GetNegotiations attachment scan")) return;
                NegotiationAttachment a{row.text(0), row.text(1),   row.text(2), row.text(3),
                                        row.integer(4), false, row.text(5)};
                // hasThumb starts false and is set only for ids found in the preview set.
                a.hasThumb = withPreview.count(a.id) > 0;
                groups[a.entryId].push_back(std::move(a));
            });
    return groups;
}

// The map is taken by non-const reference because each entry moves its attachments out.
// Attachments whose entry_id matches no entry are left in the map and never shown.
GroupedBy<NegotiationEntry> readEntriesByNegotiation(Connection& db, GroupedBy<NegotiationAttachment>& attachments) {
    GroupedBy<NegotiationEntry> groups;
    eachRow(db,
            "SELECT id, negotiation_id, account_id, date, direction, channel, summary, offer_amount,"
            " offer_payments, offer_status, deadline, deadline_label, deadline_done, created_at"
            " FROM negotiation_entries ORDER BY date DESC, created_at DESC, rowid DESC",
            "GetNegotiations entries", [&](const Statement& row) {
                if (hasNull(row, 14, "GetNegotiations entry scan")) return;
                NegotiationEntry e;
                e.id = row.text(0);
                e.negotiationId = row.text(1);
                e.accountId = row.text(2);
                e.date = row.text(3);
                e.direction = row.text(4);
                e.channel = row.text(5);
                e.summary = row.text(6);
                e.offerAmount = row.real(7);
                // Narrowed to int from the 64-bit column value.
                e.offerPayments = static_cast<int>(row.integer(8));
                e.offerStatus = row.text(9);
                e.deadline = row.text(10);
                e.deadlineLabel = row.text(11);
                e.deadlineDone = row.integer(12) != 0;
                e.createdAt = row.text(13);
                if (auto found = attachments.find(e.id); found != attachments.end()) {
                    e.attachments = std::move(found->second);
                }
                groups[e.negotiationId].push_back(std::move(e));
            });
    return groups;
}

// Accounts from the table; a negotiation that has none there but still
// carries the old single-account values shows those as one account.
void attachAccounts(Negotiation& n, GroupedBy<NegotiationAccount>& accounts) {
    if (auto found = accounts.find(n.id); found != accounts.end()) {
        n.accounts = std::move(found->second);
    } else if (!n.reference.empty() || !n.originalCreditor.empty() || n.claimed > 0) {
        n.accounts = {NegotiationAccount{"", n.originalCreditor, n.reference, n.claimed, false}};
    } else {
        // An empty but non-null list, so the negotiation reads as having no accounts rather than
        // an unknown list.
        n.accounts = std::vector<NegotiationAccount>{};
    }
    // The stored summary columns are replaced by a summary computed from the accounts just
    // attached.
    auto summary = summarizeAccounts(*n.accounts);
    n.reference = summary.reference;
    n.originalCreditor = summary.originalCreditor;
    n.claimed = summary.claimed;
}

}  // namespace

std::vector<Negotiation> readNegotiations(Connection& db) {
    bool ok = false;
    auto list = readNegotiationRows(db, ok);
    // Only the negotiation rows decide failure. Failures of the child queries were logged and
    // leave empty groups.
    if (!ok) return {};
    auto accounts = readAccountsByNegotiation(db);
    for (auto& n : list) attachAccounts(n, accounts);

    // Attachments are read before entries, because entries take their attachment lists from this
    // map.
    auto attachments = readAttachmentsByEntry(db);
    auto entries = readEntriesByNegotiation(db, attachments);
    for (auto& n : list) {
        // Negotiations with no entries keep their default entries list.
        if (auto found = entries.find(n.id); found != entries.end()) n.entries = std::move(found->second);
    }
    return list;
}

}  // namespace fenrow
