// Letters: saving drafts with their clean-ups, marking sent (with the optional
// timeline entry, all or nothing), reopening, deleting, and the sender's
// details proposed from the check settings until the user saves them.
#include <gtest/gtest.h>

#include "negotiations/letter_sender.hpp"
#include "negotiations_fixture.hpp"
#include "store/settings.hpp"

namespace fenrow {
namespace {

using testing::account;
using testing::localNoon;

using NegotiationLetters = testing::NegotiationsTest;

// Exercises letters through saveNegotiationLetter, markNegotiationLetterSent and the bridge, using
// the fixture's letter and markSent helpers and its pinned clock. Refusals come back as Result
// errors whose text is a user-facing sentence, and the tests check that they leave letters and
// entries unchanged. Marking as sent must roll back together with its timeline entry when the
// letter update fails. The sender's details are composed from the check_account_* settings until
// SaveLetterSender stores them, after which settings changes are ignored. This test checks that
// saving collapses whitespace runs in the title, normalises CRLF and drops trailing blank space
// from the body, and keeps an account only if it belongs to the letter's own collector.
TEST_F(NegotiationLetters, SavingTidiesTitleAndBodyAndKeepsOnlyTheCollectorsOwnAccount) {
    const std::string id = collector("Midland", {account("ACME", 10)});
    // Midland's only account, which a letter on Midland may keep.
    const std::string accountId = named(list(), "Midland").accounts->at(0).id;
    const std::string other = collector("Other", {account("X", 1)});
    const std::string otherAccount = named(list(), "Other").accounts->at(0).id;

    NegotiationLetter request;
    // Padded with spaces to show that the collector id is trimmed before lookup.
    request.negotiationId = " " + id + " ";
    request.accountId = accountId;
    request.title = "  Debt \t validation\n request ";
    request.body = "Dear Sir,\r\nPlease validate.  \r\n\r\n \t\n";
    auto saved = withDb([&](Connection& db) { return saveNegotiationLetter(db, request, now); });
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->title, "Debt validation request");
    EXPECT_EQ(saved->body, "Dear Sir,\nPlease validate.");
    EXPECT_EQ(saved->accountId, accountId);
    EXPECT_EQ(saved->status, "draft");
    // A fresh draft is created and updated in the same save, so the two timestamps match.
    EXPECT_EQ(saved->createdAt, saved->updatedAt);

    NegotiationLetter edit = *saved;
    // A title that is all whitespace becomes "Untitled letter".
    edit.title = " \t ";
    // This account belongs to the other collector, so the edit stores an empty accountId.
    edit.accountId = otherAccount;
    edit.negotiationId = other;  // ignored: a letter stays with its collector
    edit.status = "sent";        // ignored too
    auto edited = withDb([&](Connection& db) { return saveNegotiationLetter(db, edit, now); });
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->title, "Untitled letter");
    EXPECT_EQ(edited->accountId, "");
    EXPECT_EQ(edited->negotiationId, id);
    EXPECT_EQ(edited->status, "draft");

    // With no collector this is a library letter, and the expectations show its account is dropped
    // too.
    NegotiationLetter library;
    library.title = "Template";
    library.accountId = accountId;
    auto stored = withDb([&](Connection& db) { return saveNegotiationLetter(db, library, now); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accountId, "");
    EXPECT_EQ(stored->negotiationId, "");
}

TEST_F(NegotiationLetters, RefusalsComeBackAsSentencesAndChangeNothing) {
    const std::string id = collector("Midland");
    auto draft = letter(id, "Draft");
    auto sent = letter(id, "Sent");
    // Marked without an entry, so the entry count at the end still starts from zero.
    markSent(sent.id, false);
    auto library = letter("", "Library");
    NegotiationLetter toDeleted;
    toDeleted.negotiationId = "deleted-collector";
    // A sent letter cannot be edited, even to set its status back to draft.
    NegotiationLetter editSent = sent;
    editSent.status = "draft";
    NegotiationLetter editMissing = draft;
    editMissing.id = "gone";
    // A snapshot of all letters before the refusals, compared again at the end.
    const std::string before = Json(withDb([](Connection& db) { return readNegotiationLetters(db); })).dump();

    // Each returned closure copies its letter, so the cases do not share or depend on the
    // temporaries built above.
    auto save = [&](const NegotiationLetter& l) {
        return [&, l](Connection& db) { return saveNegotiationLetter(db, l, now); };
    };
    auto mark = [&](const std::string& letterId) {
        return [&, letterId](Connection& db) {
            return markNegotiationLetterSent(db, letterId, "", "", "", true, now);
        };
    };
    const struct {
        // std::function lets the save and mark closures, which have different types, sit in one
        // array.
        std::function<Result<NegotiationLetter>(Connection&)> change;
        const char* message;
    } cases[] = {
        {save(toDeleted), "that collector no longer exists"},
        {save(editSent), "this letter has been sent, so it can't be changed"},
        {save(editMissing), "that letter no longer exists"},
        {mark(library.id), "a library letter can't be sent; copy it to a collector first"},
        {mark(sent.id), "this letter is already marked as sent"},
        {mark("gone"), "that letter no longer exists"},
    };
    for (const auto& c : cases) {
        auto result = withDb(c.change);
        // ASSERT stops at the first case that unexpectedly succeeds, before its error() is read.
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error(), c.message);
    }
    EXPECT_EQ(Json(withDb([](Connection& db) { return readNegotiationLetters(db); })).dump(), before);
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "0");
}

TEST_F(NegotiationLetters, MarkingSentFreezesTheTextAndCanAddATimelineEntry) {
    const std::string id = collector("Midland", {account("ACME", 10)}, localNoon(2025, 1, 1));
    collector("Newer", {}, localNoon(2025, 2, 1));
    const std::string accountId = named(list(), "Midland").accounts->at(0).id;
    NegotiationLetter request;
    request.negotiationId = id;
    request.accountId = accountId;
    request.title = "Dispute";
    request.body = "Body text";
    auto draft = withDb([&](Connection& db) { return saveNegotiationLetter(db, request, now); }).value();

    // The sent date is empty, so today is used. The text is blank, so the stored body becomes the
    // sent text. The reply is expected to report the channel as letter.
    auto reply = call("MarkNegotiationLetterSent", Json::array({draft.id, "", "phone", " \n ", true}).dump());
    EXPECT_EQ(reply["status"], "sent");
    EXPECT_EQ(reply["sentChannel"], "letter");
    // Ten characters is the length of a YYYY-MM-DD date.
    EXPECT_EQ(reply["sentOn"].get<std::string>().size(), 10u);  // today
    EXPECT_EQ(reply["sentText"], "Body text");
    EXPECT_EQ(reply["body"], "Body text");
    const std::string entryId = reply["entryId"];
    // The entry copies the collector and account, is written as ours by letter, and takes the
    // letter's title as its summary. SQLite prints the REAL offer 0 as 0.0.
    EXPECT_EQ(query("SELECT negotiation_id || '|' || account_id || '|' || direction || '|' || channel || '|' || "
                    "summary || '|' || offer_amount || '|' || deadline FROM negotiation_entries WHERE id = '" +
                    entryId + "'"),
              id + "|" + accountId + "|us|letter|Dispute|0.0|");
    EXPECT_EQ(list()[0].id, id);  // touched

    auto second = letter(id, "Follow-up", "Second");
    // Newest, touched in 2030, is on top before the second marking.
    collector("Newest", {}, localNoon(2030, 1, 1));
    auto quiet = withDb([&](Connection& db) {
        // The explicit date and email channel are kept, the trailing CRLF is trimmed from the
        // text, and no entry is added.
        return markNegotiationLetterSent(db, second.id, "2025-03-02", "email", "As sent\r\n", false,
                                         localNoon(2031, 1, 1));
    });
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->entryId, "");
    EXPECT_EQ(quiet->sentOn, "2025-03-02");
    EXPECT_EQ(quiet->sentText, "As sent");
    EXPECT_EQ(list()[0].id, id);  // still moves to the top without an entry
    // Only the first marking added an entry.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "1");
}

TEST_F(NegotiationLetters, AMarkingThatFailsMidwayAddsNoEntry) {
    const std::string id = collector("Midland");
    auto draft = letter(id, "Dispute");
    // The failing update aborts the marking, and the test expects the trigger's message as the
    // error.
    failWrites("UPDATE ON negotiation_letters");
    auto result = withDb([&](Connection& db) { return markNegotiationLetterSent(db, draft.id, "", "", "", true, now); });
    allowWrites();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "disk full");
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "0");
    // The letter stays a draft and no entry was inserted, so the two writes commit or fail
    // together.
    EXPECT_EQ(query("SELECT status FROM negotiation_letters"), "draft");
}

TEST_F(NegotiationLetters, ReopeningClearsTheSentStateButLeavesTheEntry) {
    const std::string id = collector("Midland");
    auto draft = letter(id, "Dispute");
    // markSent adds an entry by default; the checks below show that reopening leaves it in place.
    markSent(draft.id);

    auto reopened = call("ReopenNegotiationLetter", Json::array({draft.id}).dump());
    EXPECT_EQ(reopened["status"], "draft");
    EXPECT_EQ(reopened["sentOn"], "");
    EXPECT_EQ(reopened["sentChannel"], "");
    EXPECT_EQ(reopened["sentText"], "");
    EXPECT_EQ(reopened["entryId"], "");
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "1");

    auto missing = app.call("ReopenNegotiationLetter", R"(["gone"])");
    EXPECT_EQ(missing.kind, BridgeReply::Kind::Rejected);
    EXPECT_EQ(missing.body, "that letter no longer exists");

    // An empty list remains, because SetUp removed the library letter and this was the only
    // letter.
    auto left = call("DeleteNegotiationLetter", Json::array({draft.id}).dump());
    EXPECT_EQ(left, Json::array());
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "1");
}

TEST_F(NegotiationLetters, TheSenderIsProposedFromTheCheckSettingsUntilSaved) {
    // An ASSERT inside the lambda returns only from the lambda, so the test goes on even if a
    // write fails.
    auto set = [&](const char* key, const char* value) {
        withDb([&](Connection& db) { ASSERT_TRUE(writeSetting(db, key, value)); });
    };
    auto sender = [&] { return call("GetLetterSender", "[]"); };
    set("check_account_zip", " 12345 ");
    // With only the zip set, the proposed address is that zip, trimmed.
    EXPECT_EQ(sender().dump(), R"({"name":"","address":"12345","phone":"","email":"","saved":false})");

    set("check_account_name", "  Ann Smith ");
    set("check_account_address", " 1 Main St ");
    set("check_account_city", " Springfield ");
    set("check_account_state", " IL ");
    // Composed as the street, a newline, then "City, ST ZIP", each part trimmed.
    EXPECT_EQ(sender().dump(),
              R"({"name":"Ann Smith","address":"1 Main St\nSpringfield, IL 12345","phone":"","email":"","saved":false})");

    // The saved fields are trimmed and CRLF is normalised. The request's "saved": false is
    // ignored, and the reply reports true.
    auto saved = call("SaveLetterSender", R"([{"name": " Ann ", "address": " 2 Oak Rd\r\nShelbyville \n",
        "phone": " 555 ", "email": " a@b.c ", "saved": false}])");
    EXPECT_EQ(saved.dump(),
              R"({"name":"Ann","address":"2 Oak Rd\nShelbyville","phone":"555","email":"a@b.c","saved":true})");
    set("check_account_name", "Someone Else");
    // Once the details are saved, a later settings change no longer alters what GetLetterSender
    // returns.
    EXPECT_EQ(sender(), saved);
}

}  // namespace
}  // namespace fenrow
