/*
 * Writes negotiations and their accounts to SQLite, and every public call answers with a freshly
 * read negotiation tree. A save cleans the request, then in one inTransaction call stores the
 * negotiation row and reconciles its account rows against the listed accounts. A merge moves
 * fromId's child rows onto intoId, combines the contact fields, deletes fromId, and then saves
 * intoId again through the same save path, so its accounts are renumbered. Errors travel up as
 * Result failures to the public functions, which only log them.
 */
#include "negotiations/negotiations.hpp"

#include <fmt/format.h>

#include <set>

#include "negotiations/labelled_steps.hpp"
#include "negotiations/negotiation_cleaning.hpp"
#include "negotiations/negotiation_tree.hpp"
#include "records/statements.hpp"
#include "util/log.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// The contact fields a merge combines.
struct ContactRecord {
    // Field order matches the SELECT in contactRecord, which builds this record positionally from
    // columns 0 to 4.
    std::string nextStep, phone, email, address, notes;
};

// Text holding only whitespace counts as blank, so a merge replaces a field that contains just
// spaces.
bool blank(const std::string& text) { return trimSpace(text).empty(); }

// Collects every stored account id of the negotiation. reconcileAccounts erases the ids it meets
// and deletes whatever is left.
Result<std::set<std::string>> storedAccountIds(Connection& db, const std::string& negotiationId) {
    auto query = db.prepare("SELECT id FROM negotiation_accounts WHERE negotiation_id = ?");
    if (!query) return fail(query.error());
    query->bindAll(negotiationId);
    std::set<std::string> ids;
    // step yields an error, false at the end of the rows, or true with a row ready. Any error
    // discards the partial set.
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return ids;
        ids.insert(query->text(0));
    }
}

// An empty id means an insert under a fresh UUID, with created_at equal to updated_at; otherwise
// the existing row is updated. Either way the caller gets the id to hang the account rows on.
Result<std::string> storeNegotiationRow(Connection& db, const Negotiation& n, const std::string& now) {
    if (n.id.empty()) {
        std::string id = newUuid();
        auto inserted = runStatement(
            db,
            "INSERT INTO negotiations (id, person, collector, reference, original_creditor, claimed, status,"
            " next_step, phone, email, address, notes, created_at, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            id, n.person, n.collector, n.reference, n.originalCreditor, n.claimed, n.status, n.nextStep, n.phone,
            n.email, n.address, n.notes, now, now);
        if (!inserted) return fail(inserted.error());
        return id;
    }
    auto updated = runStatement(db,
                                "UPDATE negotiations SET person = ?, collector = ?, reference = ?,"
                                " original_creditor = ?, claimed = ?, status = ?, next_step = ?, phone = ?,"
                                " email = ?, address = ?, notes = ?, updated_at = ? WHERE id = ?",
                                n.person, n.collector, n.reference, n.originalCreditor, n.claimed, n.status,
                                n.nextStep, n.phone, n.email, n.address, n.notes, now, n.id);
    if (!updated) return fail(updated.error());
    // An UPDATE that matches no row is not an SQLite error, so the change count is checked. This
    // turns an unknown id into a failure instead of storing accounts under a negotiation that does
    // not exist.
    if (sqlite3_changes(db.raw()) == 0) return fail(fmt::format("no collector {:?}", n.id));
    return n.id;
}

// Deletes one account and lets go of the entries and letters that were about it.
Result<void> dropAccount(Connection& db, const std::string& accountId) {
    if (auto r = runStatement(db, "DELETE FROM negotiation_accounts WHERE id = ?", accountId); !r) return r;
    // Entries and letters are kept; only their account_id is cleared to '', so they stay with the
    // negotiation but point at no account.
    if (auto r = runStatement(db, "UPDATE negotiation_entries SET account_id = '' WHERE account_id = ?", accountId);
        !r) {
        return r;
    }
    return runStatement(db, "UPDATE negotiation_letters SET account_id = '' WHERE account_id = ?", accountId);
}

Result<void> reconcileAccounts(Connection& db, const std::string& negotiationId,
                               const std::vector<NegotiationAccount>& accounts, Clock::time_point now) {
    auto unlisted = storedAccountIds(db, negotiationId);
    if (!unlisted) return fail(unlisted.error());
    // The position in the request list becomes sort_order. Example: with stored {a, b} and list
    // [b, x], b is updated with sort_order 0, x is inserted under a new UUID with sort_order 1,
    // and a stays in unlisted and is dropped.
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const auto& account = accounts[i];
        const int position = static_cast<int>(i);
        // An id is only honoured once and only for this negotiation's own
        // accounts; anything else becomes a new row with an id of our making.
        if (unlisted->erase(account.id) > 0) {
            auto updated = runStatement(db,
                                        "UPDATE negotiation_accounts SET original_creditor = ?, reference = ?,"
                                        " claimed = ?, resolved = ?, sort_order = ? WHERE id = ?",
                                        account.originalCreditor, account.reference, account.claimed,
                                        account.resolved, position, account.id);
            if (!updated) return updated;
            continue;
        }
        // A repeated id lands here on its second occurrence, because the first erase already
        // removed it from the set. Duplicates therefore become separate new rows.
        auto inserted = runStatement(db,
                                     "INSERT INTO negotiation_accounts (id, negotiation_id, original_creditor,"
                                     " reference, claimed, resolved, sort_order, created_at)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                     newUuid(), negotiationId, account.originalCreditor, account.reference,
                                     account.claimed, account.resolved, position, rfc3339Nano(now));
        if (!inserted) return inserted;
    }
    // Drops run only after all updates and inserts; the first failing drop stops the loop and
    // returns its error.
    for (const auto& id : *unlisted) {
        if (auto dropped = dropAccount(db, id); !dropped) return dropped;
    }
    return {};
}

// cleaned.accounts is dereferenced unconditionally, so it must hold a list. Both callers pass the
// output of cleanNegotiation.
Result<void> saveNegotiationTx(Connection& db, const Negotiation& cleaned, Clock::time_point now) {
    return inTransaction(db, [&]() -> Result<void> {
        auto id = storeNegotiationRow(db, cleaned, rfc3339Seconds(now));
        if (!id) return fail(id.error());
        return reconcileAccounts(db, *id, *cleaned.accounts, now);
    });
}

Result<ContactRecord> contactRecord(Connection& db, const std::string& id) {
    auto query = db.prepare("SELECT next_step, phone, email, address, notes FROM negotiations WHERE id = ?");
    if (!query) return fail(query.error());
    query->bindAll(id);
    auto row = query->step();
    if (!row) return fail(row.error());
    // A missing row is an error, so a merge stops before its first write.
    if (!*row) return fail(fmt::format("no collector {:?}", id));
    return ContactRecord{query->text(0), query->text(1), query->text(2), query->text(3), query->text(4)};
}

ContactRecord mergedContact(const ContactRecord& into, const ContactRecord& from) {
    // intoId's value wins unless it is blank. Example: an into phone of "  " and a from phone of
    // "555" gives "555".
    auto keepOrTake = [](const std::string& mine, const std::string& theirs) { return blank(mine) ? theirs : mine; };
    ContactRecord merged{keepOrTake(into.nextStep, from.nextStep), keepOrTake(into.phone, from.phone),
                         keepOrTake(into.email, from.email), keepOrTake(into.address, from.address), into.notes};
    // Notes are joined rather than chosen. After blank into notes, from's notes follow directly;
    // otherwise a blank line separates the two. Blank from notes leave into's notes unchanged.
    if (!blank(from.notes)) merged.notes = blank(into.notes) ? into.notes + from.notes : into.notes + "\n\n" + from.notes;
    return merged;
}

Result<void> mergeNegotiationsTx(Connection& db, const std::string& intoId, const std::string& fromId,
                                 Clock::time_point now) {
    return inTransaction(db, [&]() -> Result<void> {
        auto into = contactRecord(db, intoId);
        if (!into) return fail(into.error());
        auto from = contactRecord(db, fromId);
        if (!from) return fail(from.error());
        const ContactRecord merged = mergedContact(*into, *from);

        // MAX is NULL when intoId has no accounts, so COALESCE gives 0. If into's sort orders are
        // 0 and 1, the result is 2, and from's accounts 0 and 1 become 2 and 3.
        auto offset = db.prepare(
            "SELECT COALESCE(MAX(sort_order) + 1, 0) FROM negotiation_accounts WHERE negotiation_id = ?");
        if (!offset) return fail(offset.error());
        offset->bindAll(intoId);
        // The aggregate always yields one row, so only a step error is checked before column 0 is
        // read.
        if (auto row = offset->step(); !row) return fail(row.error());
        const std::int64_t firstFree = offset->integer(0);

        if (auto r = runStatement(db,
                                  "UPDATE negotiation_accounts SET negotiation_id = ?, sort_order = sort_order + ?"
                                  " WHERE negotiation_id = ?",
                                  intoId, firstFree, fromId);
            !r) {
            return r;
        }
        // These rows only change owner; any account_id they hold is left as it was.
        for (const char* sql : {"UPDATE negotiation_entries SET negotiation_id = ? WHERE negotiation_id = ?",
                                "UPDATE negotiation_attachments SET negotiation_id = ? WHERE negotiation_id = ?",
                                "UPDATE negotiation_letters SET negotiation_id = ? WHERE negotiation_id = ?"}) {
            if (auto r = runStatement(db, sql, intoId, fromId); !r) return r;
        }
        if (auto r = runStatement(db,
                                  "UPDATE negotiations SET next_step = ?, phone = ?, email = ?, address = ?,"
                                  " notes = ?, updated_at = ? WHERE id = ?",
                                  merged.nextStep, merged.phone, merged.email, merged.address, merged.notes,
                                  rfc3339Seconds(now), intoId);
            !r) {
            return r;
        }
        return runStatement(db, "DELETE FROM negotiations WHERE id = ?", fromId);
    });
}

// Rewrites the merged negotiation's summary and numbers its accounts 0, 1, 2, …
void resaveMerged(Connection& db, const std::string& intoId, Clock::time_point now) {
    // Reads the whole tree to find one negotiation; accounts read from the database come back as a
    // list, which saveNegotiationTx's dereference needs.
    for (const auto& n : readNegotiations(db)) {
        if (n.id != intoId) continue;
        // This save runs after the merge's own inTransaction call, so a failure here is only
        // logged and the caller still returns the tree.
        if (auto saved = saveNegotiationTx(db, cleanNegotiation(n), now); !saved) {
            logf("MergeNegotiations summary: {}", saved.error());
        }
        return;
    }
    logf("MergeNegotiations summary: {}", fmt::format("no collector {:?}", intoId));
}

}  // namespace

std::vector<Negotiation> saveNegotiation(Connection& db, const Negotiation& request, Clock::time_point now) {
    const Negotiation cleaned = cleanNegotiation(request);
    // If the collector is empty after cleaning, the save is skipped, and the tree is read and
    // returned unchanged.
    if (cleaned.collector.empty()) {
        logf("SaveNegotiation: no collector name");
    } else if (auto saved = saveNegotiationTx(db, cleaned, now); !saved) {
        logf("SaveNegotiation: {}", saved.error());
    }
    return readNegotiations(db);
}

std::vector<Negotiation> mergeNegotiations(Connection& db, const std::string& intoId, const std::string& fromId,
                                           Clock::time_point now) {
    // Empty ids and a self-merge are refused before any write. Merging a negotiation into itself
    // would move its rows onto itself and then delete it.
    if (intoId.empty() || fromId.empty() || intoId == fromId) {
        logf("MergeNegotiations: can't merge {:?} into {:?}", fromId, intoId);
        return readNegotiations(db);
    }
    // A failed merge skips resaveMerged, so only a completed merge is saved again.
    if (auto merged = mergeNegotiationsTx(db, intoId, fromId, now); !merged) {
        logf("MergeNegotiations: {}", merged.error());
        return readNegotiations(db);
    }
    resaveMerged(db, intoId, now);
    return readNegotiations(db);
}

std::vector<Negotiation> deleteNegotiation(Connection& db, const std::string& id) {
    // Attachments, entries, accounts and letters are deleted before the negotiation row itself.
    static constexpr LabelledStep kSteps[] = {
        {"DELETE FROM negotiation_attachments WHERE negotiation_id = ?", "DeleteNegotiation attachments"},
        {"DELETE FROM negotiation_entries WHERE negotiation_id = ?", "DeleteNegotiation entries"},
        {"DELETE FROM negotiation_accounts WHERE negotiation_id = ?", "DeleteNegotiation accounts"},
        // The id test keeps library letters (negotiation_id '') safe even when asked to delete "".
        {"DELETE FROM negotiation_letters WHERE negotiation_id = ?1 AND ?1 <> ''", "DeleteNegotiation letters"},
        {"DELETE FROM negotiations WHERE id = ?", "DeleteNegotiation"},
    };
    runLabelledSteps(db, kSteps, id, "DeleteNegotiation", "DeleteNegotiation commit");
    return readNegotiations(db);
}

std::string accountOf(Connection& db, const std::string& negotiationId, const std::string& accountId) {
    // An empty account id gives "" without running a query. Any prepare or step error also gives
    // "", so a failure reads as "not this negotiation's account".
    if (accountId.empty()) return {};
    auto query = db.prepare("SELECT 1 FROM negotiation_accounts WHERE id = ? AND negotiation_id = ?");
    if (!query) return {};
    query->bindAll(accountId, negotiationId);
    auto row = query->step();
    return row && *row ? accountId : std::string();
}

// A prepare or step error answers false, the same as an unknown id.
bool negotiationExists(Connection& db, const std::string& id) {
    auto query = db.prepare("SELECT 1 FROM negotiations WHERE id = ?");
    if (!query) return false;
    query->bindAll(id);
    auto row = query->step();
    return row && *row;
}

// Only updated_at is rewritten, in whole seconds. An unknown id changes no row and logs nothing.
void touchNegotiation(Connection& db, const std::string& id, Clock::time_point when) {
    if (auto touched = runStatement(db, "UPDATE negotiations SET updated_at = ? WHERE id = ?", rfc3339Seconds(when), id);
        !touched) {
        logf("touchNegotiation: {}", touched.error());
    }
}

}  // namespace fenrow
