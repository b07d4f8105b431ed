// Timeline entries: cleaning, saving with added and removed attachments in one
// transaction, the attachment limits and type detection, previews, and
// deleting an entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "negotiations/attachments.hpp"
#include "negotiations_fixture.hpp"

namespace fenrow {
namespace {

using testing::account;
using testing::bytes;
using testing::localNoon;

using NegotiationEntries = testing::NegotiationsTest;

// Exercises timeline entries: cleanNegotiationEntry is tested directly as a pure function with a
// pinned clock, and the fixture tests go through saveNegotiationEntry, deleteNegotiationEntry and
// the bridge, then read the stored rows back with raw SQL. The failure cases use the fixture's
// failWrites trigger, which aborts the next matching write with "disk full". They compare the
// returned tree with a snapshot taken beforehand to show that nothing partial was kept. kPng is a
// 16-byte content sample for attachments whose type must come out as image/png even with no
// extension or declared type. It is built with an explicit length because it holds NUL bytes,
// which would otherwise end the string early.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);

// Every field except date, direction and channel keeps its default, so each case below differs
// from the others only in what its `with` lambda changes.
NegotiationEntry draft(const std::string& direction, const std::string& channel) {
    NegotiationEntry e;
    e.date = "2025-02-03";
    e.direction = direction;
    e.channel = channel;
    return e;
}

// Today is pinned to 2025-03-04, so any case whose entry date cannot be used expects 2025-03-04 in
// place of its own date.
TEST(EntryCleaning, VocabulariesOffersAndDatesFallBackToTheirDefaults) {
    const auto now = localNoon(2025, 3, 4);
    // `expected` joins the cleaned fields with '|' in the order the comment lists, with
    // deadlineDone written as 0 or 1.
    struct Case {
        const char* what;
        NegotiationEntry entry;
        const char* expected;  // direction|channel|date|offer|payments|status|deadline|label|done
    };
    // Takes the entry by value, so each case mutates its own fresh draft. The lambdas use the
    // comma operator to set several fields in one statement.
    auto with = [](NegotiationEntry e, auto change) {
        change(e);
        return e;
    };
    // Worked examples: "They" becomes "them" but "Phone" is not taken as a channel and falls back
    // to letter. An offer of 1200 with no payments gets 1 payment, and the unknown "pending"
    // becomes "open". "2025-02-30" is not a real day, so the deadline, its label and its done mark
    // all clear. "2025-2-3" is not zero-padded, so the date falls back to today.
    const Case cases[] = {
        {"a note never has a channel", draft("note", "phone"), "note||2025-02-03|0|0||||0"},
        {"ours without a channel is a letter", draft("us", ""), "us|letter|2025-02-03|0|0||||0"},
        {"capitalised direction", draft("They", "Phone"), "them|letter|2025-02-03|0|0||||0"},
        {"offer of nothing keeps no offer fields",
         with(draft("them", "phone"), [](auto& e) { e.offerPayments = 3, e.offerStatus = "accepted"; }),
         "them|phone|2025-02-03|0|0||||0"},
        {"offer without payments or known status",
         with(draft("them", "email"), [](auto& e) { e.offerAmount = 1200, e.offerStatus = "pending"; }),
         "them|email|2025-02-03|1200|1|open|||0"},
        {"negative offer",
         with(draft("them", "email"), [](auto& e) { e.offerAmount = -3, e.offerPayments = 2; }),
         "them|email|2025-02-03|0|0||||0"},
        {"impossible deadline clears its label and mark",
         with(draft("us", "court"),
              [](auto& e) { e.deadline = "2025-02-30", e.deadlineLabel = "reply", e.deadlineDone = true; }),
         "us|court|2025-02-03|0|0||||0"},
        {"real deadline",
         with(draft("us", "court"), [](auto& e) { e.deadline = "2025-03-10", e.deadlineLabel = " reply "; }),
         "us|court|2025-02-03|0|0||2025-03-10|reply|0"},
        {"short date becomes today", with(draft("us", "text"), [](auto& e) { e.date = "2025-2-3"; }),
         "us|text|2025-03-04|0|0||||0"},
        {"signed or zero years are no dates",
         with(draft("us", "text"),
              [](auto& e) { e.date = "-001-01-01", e.deadline = "0000-01-01", e.deadlineLabel = "reply"; }),
         "us|text|2025-03-04|0|0||||0"},
    };
    // Streaming c.what into the expectation labels the case that failed, since all cases share one
    // test.
    for (const auto& c : cases) {
        auto e = cleanNegotiationEntry(c.entry, now);
        EXPECT_EQ(fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", e.direction, e.channel, e.date, e.offerAmount,
                              e.offerPayments, e.offerStatus, e.deadline, e.deadlineLabel, e.deadlineDone ? 1 : 0),
                  c.expected)
            << c.what;
    }
}

// Attachments that are empty or over kMaxAttachmentBytes are dropped with a log line, and every
// other attachment in the same save is still stored in request order.
TEST_F(NegotiationEntries, AttachmentsOutsideTheLimitsAreSkippedWhileTheRestIsStored) {
    const std::string id = collector("Midland");
    // exact.bin sits at the limit and is kept, while over.bin is one byte past it. The Windows
    // path keeps only its last part, with '?' turned into '_'. "Application/PDF " is trimmed and
    // lowercased. A preview is kept only when it is within kMaxPreviewBytes and is image content.
    std::vector<NewNegotiationAttachment> added = {
        {"empty.txt", "", {}, {}},
        {"exact.bin", "application/x-test", std::vector<std::uint8_t>(kMaxAttachmentBytes, 'a'), {}},
        {"over.bin", "application/x-test", std::vector<std::uint8_t>(kMaxAttachmentBytes + 1, 'a'), {}},
        {"C:\\scans\\letter?.pdf", "Application/PDF ", bytes("%PDF-1.7"), {}},
        {"pic", "", bytes(kPng), bytes(kPng)},
        {"big preview.png", "", bytes(kPng), std::vector<std::uint8_t>(kMaxPreviewBytes + 1, 0x89)},
        {"text preview.png", "", bytes(kPng), bytes("not an image")},
    };
    ::testing::internal::CaptureStderr();
    // Stderr is captured only around the save, so the log holds just the skip messages.
    const std::string entryId = entry(id, "scans", added);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("SaveNegotiationEntry: skipped attachment 0 (\"empty.txt\"): empty or over 20971520 bytes"),
              std::string::npos)
        << log;
    // Index 2 is over.bin's position in the request, counted before anything was skipped.
    EXPECT_NE(log.find("skipped attachment 2 (\"over.bin\")"), std::string::npos) << log;

    auto stored = named(list(), "Midland").entries.at(0).attachments;
    std::vector<std::string> lines;
    // fmt writes the bool as "true" or "false", which the expected lines rely on.
    for (const auto& a : stored) lines.push_back(fmt::format("{} {} {} {}", a.name, a.mime, a.size, a.hasThumb));
    EXPECT_EQ(lines, (std::vector<std::string>{"exact.bin application/x-test 20971520 false",
                                               "letter_.pdf application/pdf 8 false", "pic image/png 16 true",
                                               "big preview.png image/png 16 false",
                                               "text preview.png image/png 16 false"}));
    // The four rows without a thumb are exact.bin, letter_.pdf and the two rejected previews. Only
    // pic keeps its preview.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_attachments WHERE thumb IS NULL"), "4");
    // An id still comes back even though two attachments were skipped.
    EXPECT_FALSE(entryId.empty());
}

// Three attachments saved in one call at the same instant must still be listed in request order.
TEST_F(NegotiationEntries, AttachmentsOfOneSaveKeepTheirOrderWhenSavedOnAWholeSecond) {
    // At UTC the zone is written "Z", which sorts after the fraction's point.
    const char* savedZone = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string restoreZone = savedZone ? savedZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::string id = collector("Midland");
    entry(id, "scans", {{"1.txt", "", bytes("a"), {}}, {"2.txt", "", bytes("b"), {}}, {"3.txt", "", bytes("c"), {}}});
    std::string names;
    for (const auto& a : named(list(), "Midland").entries.at(0).attachments) names += a.name + " ";
    EXPECT_EQ(names, "1.txt 2.txt 3.txt ");
    // Restores the caller's zone, unsetting TZ if it was unset before, and tzset makes later tests
    // see it again.
    savedZone ? ::setenv("TZ", restoreZone.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

TEST_F(NegotiationEntries, UpdatingRemovesOnlyThisEntrysAttachmentsAndMovesTheCollectorUp) {
    // Midland is touched on 2025-01-01 and Other on 2025-02-01, so Other starts out newest and
    // Midland can only be first afterwards if the update touches it.
    const std::string id = collector("Midland", {account("ACME", 1)}, localNoon(2025, 1, 1));
    const std::string otherCollector = collector("Other", {account("X", 1)}, localNoon(2025, 2, 1));
    const std::string otherAccount = named(list(), "Other").accounts->at(0).id;
    const std::string first = entry(id, "first", {{"a.txt", "", bytes("a"), {}}, {"b.txt", "", bytes("b"), {}}});
    const std::string second = entry(id, "second", {{"c.txt", "", bytes("c"), {}}});
    // Returns the entry's attachment names joined by commas in created_at order, or an empty
    // string when there are none.
    auto attachments = [&](const std::string& entryId) {
        return query("SELECT group_concat(name) FROM (SELECT name FROM negotiation_attachments WHERE entry_id = '" +
                     entryId + "' ORDER BY created_at)");
    };
    // a.txt belongs to the first entry and c.txt to the second; both ids are passed for removal
    // below.
    const std::string a = query("SELECT id FROM negotiation_attachments WHERE name = 'a.txt'");
    const std::string c = query("SELECT id FROM negotiation_attachments WHERE name = 'c.txt'");

    NegotiationEntry change = named(list(), "Midland").entries.at(1);  // same day: the later one comes first
    ASSERT_EQ(change.id, first);
    change.summary = "first, edited";
    change.accountId = otherAccount;
    auto all = withDb([&](Connection& db) {
        // Adds d.txt and asks to remove a and c. The save time of 2025-03-09 is later than both
        // collectors' times.
        return saveNegotiationEntry(db, change, {{"d.txt", "", bytes("d"), {}}}, {a, c}, localNoon(2025, 3, 9));
    });
    EXPECT_EQ(all[0].id, id);  // touched last
    // a.txt is gone, b.txt remains and d.txt is added after it.
    EXPECT_EQ(attachments(first), "b.txt,d.txt");
    // c.txt survives because it belongs to a different entry than the one being saved.
    EXPECT_EQ(attachments(second), "c.txt");
    // The other collector's account is not kept on this entry, so account_id comes back empty
    // before the '|'.
    EXPECT_EQ(query("SELECT account_id || '|' || summary FROM negotiation_entries WHERE id = '" + first + "'"),
              "|first, edited");
    EXPECT_FALSE(otherCollector.empty());
}

TEST_F(NegotiationEntries, NothingIsStoredForAMissingCollectorOrEntryOrWhenAWriteFails) {
    const std::string id = collector("Midland");
    const std::string existing = entry(id, "kept", {{"a.txt", "", bytes("a"), {}}});
    // A snapshot of the whole tree before any attempt; every case must return exactly this.
    const std::string before = Json(list()).dump();

    NegotiationEntry orphan = draft("them", "letter");
    orphan.negotiationId = "gone";
    NegotiationEntry wrongEntry = draft("them", "letter");
    wrongEntry.negotiationId = id;
    wrongEntry.id = "no-such-entry";
    NegotiationEntry edit = named(list(), "Midland").entries.at(0);
    edit.summary = "changed";
    // The only attachment is a.txt on the existing entry. Each case asks to remove it and add
    // new.txt.
    const std::string a = query("SELECT id FROM negotiation_attachments");

    const struct {
        const char* what;
        NegotiationEntry entry;
        const char* failing;
        std::string logged;
    } cases[] = {
        {"missing collector", orphan, nullptr, "SaveNegotiationEntry: no collector \"gone\""},
        {"missing entry", wrongEntry, nullptr,
         "SaveNegotiationEntry: no entry \"no-such-entry\" on collector \"" + id + "\""},
        {"adding an attachment fails after the edit and the removal", edit, "INSERT ON negotiation_attachments",
         "SaveNegotiationEntry: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the third case installs a trigger, so the first two fail on their lookups alone.
        if (c.failing) failWrites(c.failing);
        ::testing::internal::CaptureStderr();
        auto after = withDb([&](Connection& db) {
            return saveNegotiationEntry(db, c.entry, {{"new.txt", "", bytes("n"), {}}}, {a}, localNoon(2025, 3, 9));
        });
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Dropped straight after the call, so later cases and queries run without the trigger.
        allowWrites();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Compared with the snapshot: a.txt is still stored, new.txt is absent and the summary is
        // unchanged.
        EXPECT_EQ(Json(after).dump(), before);
    }
    EXPECT_FALSE(existing.empty());
}

TEST_F(NegotiationEntries, DeletingAnEntryTakesItsAttachmentsAndUnlinksItsLetter) {
    const std::string id = collector("Midland", {}, localNoon(2025, 1, 1));
    collector("Newer", {}, localNoon(2025, 2, 1));
    auto sent = letter(id, "Dispute");
    // With addEntry true the marking adds a timeline entry, whose id the returned letter carries
    // in entryId.
    sent = withDb([&](Connection& db) {
               return markNegotiationLetterSent(db, sent.id, "2025-03-01", "letter", "", true, now);
           }).value();
    entry(id, "other", {{"a.txt", "", bytes("a"), {}}});
    // Holds the id of the second entry, the only one that has an attachment.
    const std::string attachmentEntry = query("SELECT entry_id FROM negotiation_attachments");

    // Unlinking the letter fails, so the whole delete must roll back.
    failWrites("UPDATE ON negotiation_letters");
    ::testing::internal::CaptureStderr();
    withDb([&](Connection& db) { return deleteNegotiationEntry(db, sent.entryId, localNoon(2025, 3, 20)); });
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("DeleteNegotiationEntry letters: disk full"),
              std::string::npos);
    allowWrites();
    // Both entries remain: the letter's entry and the one with the attachment.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "2");  // rolled back whole

    withDb([&](Connection& db) { return deleteNegotiationEntry(db, sent.entryId, localNoon(2025, 3, 20)); });
    // After deleting the letter's entry, this removes the last one. Midland is touched on
    // 2025-03-21, which lifts it above Newer.
    auto all = withDb([&](Connection& db) { return deleteNegotiationEntry(db, attachmentEntry, localNoon(2025, 3, 21)); });
    EXPECT_EQ(all[0].collector, "Midland");
    EXPECT_TRUE(all[0].entries.empty());
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_attachments"), "0");
    // The letter keeps its sent status, but its link to the deleted entry is cleared.
    EXPECT_EQ(query("SELECT status || '|' || entry_id FROM negotiation_letters"), "sent|");
}

TEST_F(NegotiationEntries, PreviewsAndContentsComeBackAsDataUrls) {
    const std::string id = collector("Midland");
    entry(id, "scan", {{"pic.png", "", bytes(kPng), bytes(kPng)}, {"note.txt", "", bytes("hi"), {}}});
    const std::string pic = query("SELECT id FROM negotiation_attachments WHERE name = 'pic.png'");

    // Previews come back as an object keyed by attachment id. note.txt has none, so it is absent.
    auto previews = call("GetNegotiationThumbnails", Json::array({id}).dump());
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[pic], "data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==");

    const std::string note = query("SELECT id FROM negotiation_attachments WHERE name = 'note.txt'");
    // The stored mime carries a charset parameter, while the data URL uses only text/plain.
    EXPECT_EQ(call("GetNegotiationAttachment", Json::array({note}).dump()).dump(),
              R"({"name":"note.txt","mime":"text/plain; charset=utf-8","size":2,"dataUrl":"data:text/plain;base64,aGk="})");
    // app.call returns the raw BridgeReply, so its kind and body can be checked without parsing.
    auto missing = app.call("GetNegotiationAttachment", R"(["gone"])");
    EXPECT_EQ(missing.kind, BridgeReply::Kind::Rejected);
    EXPECT_EQ(missing.body, "that attachment no longer exists");
}

TEST_F(NegotiationEntries, BadBase64IsRefusedBeforeAnythingIsStored) {
    const std::string id = collector("Midland");
    // Arguments are the entry, an attachment list whose one item has invalid data, and an empty
    // removal list.
    auto reply = app.call("SaveNegotiationEntry",
                          Json::array({{{"negotiationId", id}}, {{{"name", "x"}, {"data", "not base64!"}}}, {}}).dump());
    // Malformed input is reported as BadArguments, a different kind from a refusal such as
    // Rejected.
    EXPECT_EQ(reply.kind, BridgeReply::Kind::BadArguments);
    EXPECT_NE(reply.body.find("data is not Base64 text"), std::string::npos) << reply.body;
    // No entry row exists, so the check ran before any write.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_entries"), "0");
}

}  // namespace
}  // namespace fenrow
