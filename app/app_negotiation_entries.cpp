// App's operations on timeline entries and their attachments. Viewing,
// opening and saving a copy answer an error the page shows; a change is one
// transaction that answers what is stored, or an error when a write failed.
// Files are written outside the database lock: only reading the attachment
// needs the database.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "app/shell.hpp"
#include "negotiations/attachments.hpp"
#include "negotiations/entries.hpp"
#include "negotiations/file_names.hpp"
#include "negotiations/opened_attachments.hpp"
#include "os/launcher.hpp"

namespace fenrow {

namespace {

// Fallback for changes made with no database open: the page gets an empty collector list.
std::vector<Negotiation> noNegotiations() { return {}; }

// Fallback for attachment reads, so that with no database open the page gets an error it can show
// rather than an empty file.
Error notOpen() { return fail("the database is not open"); }

// firstProblem answers the first failing check in list order, so the page sees one message, for
// the earliest field at fault; the deadline label is held to the name length limit and the summary
// is checked as free text.
Result<void> entryProblem(const NegotiationEntry& entry) {
    return firstProblem({checkText("entry id", entry.id), checkText("collector id", entry.negotiationId),
                         checkText("account id", entry.accountId), checkText("date", entry.date),
                         checkText("direction", entry.direction), checkText("channel", entry.channel),
                         checkFreeText("summary", entry.summary), checkAmount("offer", entry.offerAmount),
                         checkText("offer status", entry.offerStatus), checkText("deadline", entry.deadline),
                         checkText("deadline label", entry.deadlineLabel, maxNameCharacters),
                         checkText("creation time", entry.createdAt),
                         // A day that is not one is refused rather than quietly replaced: the
                         // user would lose the day they meant (an empty one still means today,
                         // or no deadline).
                         checkOptionalDay("date", entry.date), checkOptionalDay("deadline", entry.deadline)});
}

// Stops at the first added attachment whose name or media type is refused, then at the first
// removed id that is refused; two empty lists pass.
Result<void> attachmentsProblem(const std::vector<NewNegotiationAttachment>& added,
                                const std::vector<std::string>& removedIds) {
    for (const auto& attachment : added) {
        if (auto refused = firstProblem({checkText("attachment name", attachment.name, maxNameCharacters),
                                         checkText("attachment type", attachment.mime, maxMediaTypeCharacters)});
            !refused) {
            return refused;
        }
    }
    for (const auto& id : removedIds) {
        if (auto refused = checkText("attachment id", id); !refused) return refused;
    }
    return {};
}

}  // namespace

Result<std::vector<Negotiation>> App::SaveNegotiationEntry(NegotiationEntry entry,
                                                           std::vector<NewNegotiationAttachment> added,
                                                           std::vector<std::string> removedIds) {
    // All input is checked before withChange runs, so a refused entry never opens a transaction
    // and leaves the stored timeline exactly as it was.
    if (auto refused = firstProblem({entryProblem(entry), attachmentsProblem(added, removedIds)}); !refused) {
        return fail(refused.error());
    }
    return withChange(
        [&](Connection& db) { return saveNegotiationEntry(db, entry, added, removedIds, Clock::now()); },
        noNegotiations);
}

Result<std::vector<Negotiation>> App::DeleteNegotiationEntry(std::string id) {
    return withChange([&](Connection& db) { return deleteNegotiationEntry(db, id, Clock::now()); },
                        noNegotiations);
}

// With no database open the answer is an empty map, so the page shows no thumbnails instead of an
// error.
std::map<std::string, std::string> App::GetNegotiationThumbnails(std::string negotiationId) {
    return withDatabase([&](Connection& db) { return negotiationThumbnails(db, negotiationId); },
                        [] { return std::map<std::string, std::string>{}; });
}

Result<NegotiationAttachmentFile> App::GetNegotiationAttachment(std::string id) {
    // Only this read runs with the database; the file answer is built once withDatabase has
    // returned.
    auto attachment = withDatabase([&](Connection& db) { return attachmentBytes(db, id); },
                                   []() -> Result<StoredAttachment> { return notOpen(); });
    if (!attachment) return fail(attachment.error());
    return attachmentFile(*attachment);
}

Result<void> App::OpenNegotiationAttachment(std::string id) {
    auto attachment = withDatabase([&](Connection& db) { return attachmentBytes(db, id); },
                                   []() -> Result<StoredAttachment> { return notOpen(); });
    if (!attachment) return fail(attachment.error());
    // The copy goes into the opened-attachments folder under the attachment's id, and its path is
    // handed to the shell to open; a failed write stops before anything is launched.
    auto path = writeOpenedCopy(openedAttachmentsDir(), id, *attachment);
    if (!path) return fail(path.error());
    return openWithShell(*path);
}

Result<std::string> App::SaveNegotiationAttachmentAs(std::string id) {
    auto attachment = withDatabase([&](Connection& db) { return attachmentBytes(db, id); },
                                   []() -> Result<StoredAttachment> { return notOpen(); });
    if (!attachment) return fail(attachment.error());
    Shell* shell = shell_.load();
    // With no shell, or when the dialog is cancelled, the answer is an empty string; the name
    // offered is built from the stored name and media type, and no file filter is set.
    if (!shell) return std::string();
    FileDialogOptions options{"Save a Copy", attachmentFileName(attachment->name, attachment->mime), "", ""};
    auto chosen = shell->saveFileDialog(options);
    if (!chosen || chosen->empty()) return std::string();
    if (auto written = writeSavedCopy(*chosen, attachment->data); !written) return fail(written.error());
    return *chosen;
}

}  // namespace fenrow
