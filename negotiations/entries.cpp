/*
 * Saves and deletes timeline entries of a negotiation. A save cleans the request, makes sure the
 * negotiation exists and resolves its account, then runs one transaction: the entry row is written
 * first, then the listed attachments are removed and the new ones added under the entry's id. Only
 * after a successful save or delete is the negotiation touched. Each public call answers with
 * readNegotiations, whether the write succeeded or not.
 */
#include "negotiations/entries.hpp"

#include <fmt/format.h>

#include "negotiations/attachments.hpp"
#include "negotiations/labelled_steps.hpp"
#include "negotiations/negotiation_tree.hpp"
#include "negotiations/negotiations.hpp"
#include "negotiations/vocabulary.hpp"
#include "records/statements.hpp"
#include "util/log.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// An empty id inserts a row under a fresh UUID with created_at set to now. Otherwise the update
// matches on both id and negotiation id, so an id from another negotiation changes nothing. The
// result is the id that was written.
Result<std::string> storeEntryRow(Connection& db, const NegotiationEntry& e, const std::string& now) {
    if (e.id.empty()) {
        std::string id = newUuid();
        auto inserted = runStatement(
            db,
            "INSERT INTO negotiation_entries (id, negotiation_id, account_id, date, direction, channel, summary,"
            " offer_amount, offer_payments, offer_status, deadline, deadline_label, deadline_done, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            id, e.negotiationId, e.accountId, e.date, e.direction, e.channel, e.summary, e.offerAmount,
            e.offerPayments, e.offerStatus, e.deadline, e.deadlineLabel, e.deadlineDone, now);
        if (!inserted) return fail(inserted.error());
        return id;
    }
    auto updated = runStatement(
        db,
        "UPDATE negotiation_entries SET account_id = ?, date = ?, direction = ?, channel = ?, summary = ?,"
        " offer_amount = ?, offer_payments = ?, offer_status = ?, deadline = ?, deadline_label = ?,"
        " deadline_done = ? WHERE id = ? AND negotiation_id = ?",
        e.accountId, e.date, e.direction, e.channel, e.summary, e.offerAmount, e.offerPayments, e.offerStatus,
        e.deadline, e.deadlineLabel, e.deadlineDone, e.id, e.negotiationId);
    if (!updated) return fail(updated.error());
    // A matching miss is not an SQL error, so the changed-row count is the only sign of it;
    // without this check the attachments would be filed under an entry that does not exist.
    if (sqlite3_changes(db.raw()) == 0) {
        return fail(fmt::format("no entry {:?} on collector {:?}", e.id, e.negotiationId));
    }
    return e.id;
}

// One prepared statement serves every attachment. A skipped attachment does not stop the others. j
// counts the position in added, skipped ones included, so stored attachments keep their relative
// order.
Result<void> addAttachments(Connection& db, const NegotiationEntry& entry, const std::string& entryId,
                            const std::vector<NewNegotiationAttachment>& added, Clock::time_point now) {
    auto insert = db.prepare(
        "INSERT INTO negotiation_attachments (id, negotiation_id, entry_id, name, mime, size, data, thumb,"
        " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert) return fail(insert.error());
    for (std::size_t j = 0; j < added.size(); ++j) {
        CleanedAttachment cleaned = cleanAttachment(added[j]);
        if (!cleaned.accepted) {
            logf("SaveNegotiationEntry: skipped attachment {} ({:?}): empty or over {} bytes", j, cleaned.name,
                 kMaxAttachmentBytes);
            continue;
        }
        (void)insert->reset();
        // bindAll fills parameters 1 to 6; the content and the preview are bound by position, and
        // a missing preview is stored as NULL.
        insert->bindAll(newUuid(), entry.negotiationId, entryId, cleaned.name, cleaned.mime,
                        static_cast<std::int64_t>(cleaned.data.size()));
        insert->bindBlob(7, cleaned.data);
        if (cleaned.thumb) {
            insert->bindBlob(8, *cleaned.thumb);
        } else {
            insert->bindNull(8);
        }
        // One microsecond apart, so the attachments of one save keep their order;
        // the fraction keeps its width so that order holds when sorted as text.
        insert->bind(9, rfc3339NanoFixed(now + std::chrono::microseconds(j)));
        // The first failed insert ends the loop and hands its error to saveEntryTx's transaction
        // callback.
        if (auto done = insert->run(); !done) return done;
    }
    return {};
}

Result<void> saveEntryTx(Connection& db, const NegotiationEntry& entry,
                         const std::vector<NewNegotiationAttachment>& added, const std::vector<std::string>& removedIds,
                         Clock::time_point now) {
    return inTransaction(db, [&]() -> Result<void> {
        // The entry is written first because a new entry only gets its id here, and both the
        // deletes and the inserts below need it.
        auto entryId = storeEntryRow(db, entry, rfc3339Nano(now));
        if (!entryId) return fail(entryId.error());
        for (const auto& id : removedIds) {
            // Matching entry_id as well means an id belonging to another entry's attachment
            // deletes nothing and raises no error.
            auto removed = runStatement(db, "DELETE FROM negotiation_attachments WHERE id = ? AND entry_id = ?", id,
                                        *entryId);
            if (!removed) return removed;
        }
        return addAttachments(db, entry, *entryId, added, now);
    });
}

std::string entryNegotiation(Connection& db, const std::string& entryId) {
    auto query = db.prepare("SELECT negotiation_id FROM negotiation_entries WHERE id = ?");
    if (!query) return {};
    query->bindAll(entryId);
    auto row = query->step();
    // Empty when the query cannot be prepared, the step fails, or no entry has this id.
    return row && *row ? query->text(0) : std::string();
}

}  // namespace

NegotiationEntry cleanNegotiationEntry(NegotiationEntry e, Clock::time_point now) {
    e.id = trimSpace(e.id);
    e.negotiationId = trimSpace(e.negotiationId);
    e.accountId = trimSpace(e.accountId);
    e.deadlineLabel = trimSpace(e.deadlineLabel);
    e.summary = trimEnd(e.summary, " \t\r\n");
    // Example: "2024-02-30" fails to parse and becomes today's local date.
    if (!parseDate(e.date)) e.date = formatDate(localDate(now));
    e.direction = entryDirectionOrThem(e.direction);
    e.channel = e.direction == "note" ? std::string() : entryChannelOrLetter(e.channel);
    if (e.offerAmount > 0) {
        // Example: an offer of 500 with 0 payments is kept as 1 payment.
        if (e.offerPayments < 1) e.offerPayments = 1;
        e.offerStatus = offerStatusOrOpen(e.offerStatus);
    } else {
        e.offerAmount = 0;
        e.offerPayments = 0;
        e.offerStatus.clear();
    }
    if (!parseDate(e.deadline)) {
        e.deadline.clear();
        e.deadlineLabel.clear();
        e.deadlineDone = false;
    }
    // The entry itself carries no attachment list; saving takes attachments only from the separate
    // added and removed lists.
    e.attachments.clear();
    return e;
}

std::vector<Negotiation> saveNegotiationEntry(Connection& db, const NegotiationEntry& request,
                                              const std::vector<NewNegotiationAttachment>& added,
                                              const std::vector<std::string>& removedIds, Clock::time_point now) {
    NegotiationEntry entry = cleanNegotiationEntry(request, now);
    // Checked before any write, so an entry is never stored under a missing negotiation.
    if (!negotiationExists(db, entry.negotiationId)) {
        logf("SaveNegotiationEntry: no collector {:?}", entry.negotiationId);
        return readNegotiations(db);
    }
    entry.accountId = accountOf(db, entry.negotiationId, entry.accountId);
    if (auto saved = saveEntryTx(db, entry, added, removedIds, now); !saved) {
        logf("SaveNegotiationEntry: {}", saved.error());
        return readNegotiations(db);
    }
    // Touched only after the transaction succeeded; both failure paths above return without it.
    touchNegotiation(db, entry.negotiationId, now);
    return readNegotiations(db);
}

std::vector<Negotiation> deleteNegotiationEntry(Connection& db, const std::string& id, Clock::time_point now) {
    // One transaction, so an entry is never left without the attachments the
    // user saw on it, nor a letter pointing to an entry that is gone.
    static constexpr LabelledStep kSteps[] = {
        {"DELETE FROM negotiation_attachments WHERE entry_id = ?", "DeleteNegotiationEntry attachments"},
        {"DELETE FROM negotiation_entries WHERE id = ?", "DeleteNegotiationEntry"},
        {"UPDATE negotiation_letters SET entry_id = '' WHERE entry_id = ?", "DeleteNegotiationEntry letters"},
    };
    // Looked up before the steps run, because they delete the entry row. For an unknown id this is
    // empty: the steps still run, delete nothing, and no negotiation is touched.
    const std::string negotiationId = entryNegotiation(db, id);
    if (runLabelledSteps(db, kSteps, id, "DeleteNegotiationEntry", "DeleteNegotiationEntry") &&
        !negotiationId.empty()) {
        touchNegotiation(db, negotiationId, now);
    }
    return readNegotiations(db);
}

}  // namespace fenrow
