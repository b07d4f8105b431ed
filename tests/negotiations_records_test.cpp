// Negotiation records: the tables' own migration (including the move from
// the old single-account columns), saving with its cleaning and account
// reconciliation, the account summary, merging, deleting and reading the tree.
#include <gtest/gtest.h>

#include <regex>

#include "app/household_schema.hpp"
#include "negotiations/letter_template.hpp"
#include "negotiations/migrate.hpp"
#include "negotiations/negotiation_cleaning.hpp"
#include "negotiations_fixture.hpp"
#include "store/schema.hpp"

namespace fenrow {
namespace {

using testing::account;
using testing::localNoon;
using testing::queryText;

using NegotiationRecords = testing::NegotiationsTest;

// A database as a release before accounts had their own table left it.
constexpr const char* kLevelThreeSchema =
    "CREATE TABLE negotiations (id TEXT PRIMARY KEY, person TEXT NOT NULL DEFAULT '', collector TEXT NOT NULL,"
    " reference TEXT NOT NULL DEFAULT '', original_creditor TEXT NOT NULL DEFAULT '',"
    " claimed REAL NOT NULL DEFAULT 0, status TEXT NOT NULL DEFAULT 'open', next_step TEXT NOT NULL DEFAULT '',"
    " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',"
    " notes TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
    "CREATE TABLE negotiation_entries (id TEXT PRIMARY KEY, negotiation_id TEXT NOT NULL, date TEXT NOT NULL,"
    " direction TEXT NOT NULL DEFAULT 'them', channel TEXT NOT NULL DEFAULT '', summary TEXT NOT NULL DEFAULT '',"
    " offer_amount REAL NOT NULL DEFAULT 0, offer_payments INTEGER NOT NULL DEFAULT 0,"
    " offer_status TEXT NOT NULL DEFAULT '', deadline TEXT NOT NULL DEFAULT '',"
    " deadline_label TEXT NOT NULL DEFAULT '', deadline_done INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL);"
    "CREATE TABLE negotiation_attachments (id TEXT PRIMARY KEY, negotiation_id TEXT NOT NULL,"
    " entry_id TEXT NOT NULL, name TEXT NOT NULL, mime TEXT NOT NULL DEFAULT '', size INTEGER NOT NULL DEFAULT 0,"
    " data BLOB NOT NULL, thumb BLOB, created_at TEXT NOT NULL);"
    "CREATE TABLE negotiation_letters (id TEXT PRIMARY KEY, negotiation_id TEXT NOT NULL DEFAULT '',"
    " title TEXT NOT NULL, body TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'draft',"
    " sent_on TEXT NOT NULL DEFAULT '', sent_channel TEXT NOT NULL DEFAULT '', sent_text TEXT NOT NULL DEFAULT '',"
    " entry_id TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
    "INSERT INTO schema_meta (key, value) VALUES ('negotiations_version', '3');"
    "INSERT INTO negotiations (id, collector, original_creditor, reference, claimed, created_at, updated_at) VALUES"
    " ('n-creditor', 'Apex', 'Bank One', '', 0, '2024-01-02T10:00:00Z', '2024-01-02T10:00:00Z'),"
    " ('n-reference', 'Birch', '', 'R-9', 0, '2024-02-03T10:00:00Z', '2024-02-03T10:00:00Z'),"
    " ('n-claimed', 'Cedar', '', '', 310.5, '2024-03-04T10:00:00Z', '2024-03-04T10:00:00Z'),"
    " ('n-empty', 'Dune', '', '', 0, '2024-04-05T10:00:00Z', '2024-04-05T10:00:00Z');"
    "INSERT INTO negotiation_entries (id, negotiation_id, date, created_at) VALUES"
    " ('e-1', 'n-creditor', '2024-01-03', '2024-01-03T10:00:00Z')";

// Covers the negotiation tables' migration on raw connections, the pure helpers summarizeAccounts
// and cleanNegotiation, and fixture-based saving, merging, deleting and reading of the collector
// tree. kLevelThreeSchema recreates the negotiation tables at version 3 with single-account
// columns and seeds four collectors and one entry, so the upgrade can be checked row by row.
// Failure tests abort a write with a "disk full" trigger and compare the result with an earlier
// snapshot. This test checks that a fresh database reaches version 5 with five tables, seven
// indexes and one library letter, and that a second migrate changes nothing.
TEST(NegotiationMigration, ANewDatabaseGetsEveryTableAndTheOneLibraryLetter) {
    auto db = Connection::open(":memory:");
    ASSERT_TRUE(db);
    ASSERT_TRUE(migrate(*db));
    ASSERT_TRUE(migrate(*db));  // a second open changes nothing
    EXPECT_EQ(queryText(*db, "SELECT value FROM schema_meta WHERE key = 'negotiations_version'"), "5");
    // Ordered by name so the space-joined list is fixed.
    EXPECT_EQ(queryText(*db, "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = "
                             "'table' AND name LIKE 'negotiation%' ORDER BY name)"),
              "negotiation_accounts negotiation_attachments negotiation_entries negotiation_letters negotiations");
    // Five indexes by owner, two more that keep the attachment listing off the contents.
    EXPECT_EQ(queryText(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'negotiation%'"),
              "7");
    // negotiation_id is joined straight onto length(body) with no space, so "draft 516" means an
    // empty collector id followed by a 516-character body.
    EXPECT_EQ(queryText(*db, "SELECT count(*) || ' ' || title || ' ' || status || ' ' || negotiation_id || "
                             "length(body) FROM negotiation_letters"),
              "1 Correspondence Address Notice draft 516");
    // The account_id columns on entries and letters link rows to individual accounts.
    EXPECT_TRUE(hasColumn(*db, "negotiation_entries", "account_id"));
    EXPECT_TRUE(hasColumn(*db, "negotiation_letters", "account_id"));
}

TEST(NegotiationMigration, OldSingleAccountNegotiationsGetExactlyOneAccountEach) {
    auto db = Connection::open(":memory:");
    ASSERT_TRUE(db);
    // Builds the main schema up to level 18 before the version-3 negotiation tables are planted on
    // top.
    ASSERT_TRUE(migrateUpTo(*db, 18));
    ASSERT_TRUE(db->exec(kLevelThreeSchema));
    // Run twice so that the second run shows the upgrade is idempotent.
    ASSERT_TRUE(migrateNegotiations(*db));
    ASSERT_TRUE(migrateNegotiations(*db));

    EXPECT_EQ(queryText(*db, "SELECT value FROM schema_meta WHERE key = 'negotiations_version'"), "5");
    EXPECT_TRUE(hasColumn(*db, "negotiation_entries", "account_id"));
    EXPECT_TRUE(hasColumn(*db, "negotiation_letters", "account_id"));
    // Old entries are not tied to any account, so account_id is empty.
    EXPECT_EQ(queryText(*db, "SELECT account_id FROM negotiation_entries WHERE id = 'e-1'"), "");
    // Each old row with a creditor, reference or claim becomes exactly one account at sort_order
    // 0, with the row's created_at. Dune has none of these and gets no account. The claim of 0
    // prints as 0.0.
    EXPECT_EQ(queryText(*db, "SELECT group_concat(line, ' | ') FROM (SELECT negotiation_id || ',' || "
                             "original_creditor || ',' || reference || ',' || claimed || ',' || resolved || ',' || "
                             "sort_order || ',' || created_at AS line FROM negotiation_accounts ORDER BY "
                             "negotiation_id)"),
              "n-claimed,,,310.5,0,0,2024-03-04T10:00:00Z | n-creditor,Bank One,,0.0,0,0,2024-01-02T10:00:00Z | "
              "n-reference,,R-9,0.0,0,0,2024-02-03T10:00:00Z");
    EXPECT_EQ(queryText(*db, "SELECT count(*) FROM negotiation_letters"), "0");  // level 3 was already done
}

TEST(NegotiationMigration, ALevelThatFailsLeavesNothingBehind) {
    auto db = Connection::open(":memory:");
    ASSERT_TRUE(db);
    ASSERT_TRUE(migrateUpTo(*db, 18));
    ASSERT_TRUE(db->exec(kLevelThreeSchema));
    // Any insert into schema_meta aborts, so the version bump fails and the earlier steps of the
    // same level must roll back with it.
    ASSERT_TRUE(db->exec("CREATE TEMP TRIGGER fail BEFORE INSERT ON schema_meta BEGIN "
                         "SELECT RAISE(ABORT, 'disk full'); END"));
    auto migrated = migrateNegotiations(*db);
    ASSERT_FALSE(migrated);
    EXPECT_EQ(migrated.error(), "disk full");
    // Still version 3, with no new column and no accounts table, so the level is all or nothing.
    EXPECT_EQ(queryText(*db, "SELECT value FROM schema_meta WHERE key = 'negotiations_version'"), "3");
    EXPECT_FALSE(hasColumn(*db, "negotiation_entries", "account_id"));
    EXPECT_EQ(queryText(*db, "SELECT count(*) FROM sqlite_master WHERE name = 'negotiation_accounts'"), "0");
}

TEST(AccountSummary, NamesOpenAccountsAndTotalsTheirClaimsToTheCent) {
    // Worked numbers: only open accounts count, 100 + 50.126 = 150.126, which rounds to 150.13.
    // Creditors are deduplicated ignoring case and keep the first spelling, but references are not
    // deduplicated. When all accounts are resolved, every reference and creditor is still named
    // and the claim is 0. Beta's empty reference is left out.
    const struct {
        const char* what;
        std::vector<NegotiationAccount> accounts;
        const char* reference;
        const char* creditor;
        double claimed;
    } cases[] = {
        {"one resolved among open ones",
         {account("ACME", 100, false, "A-1"), account("acme", 50.126, false, "A-2"), account("Beta", 80, true, "B-1")},
         "A-1, A-2", "ACME", 150.13},
        {"all resolved",
         {account("ACME", 100, true, "A-1"), account("acme", 50.126, true, "A-1"), account("Beta", 80, true)},
         "A-1, A-1", "ACME, Beta", 0},
        {"half a cent rounds away from zero", {account("", 0.125, false, "X")}, "X", "", 0.13},
        {"none", {}, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto summary = summarizeAccounts(c.accounts);
        EXPECT_EQ(summary.reference, c.reference);
        EXPECT_EQ(summary.originalCreditor, c.creditor);
        // EXPECT_DOUBLE_EQ allows a few ULPs, since the rounded sums are not exact binary values.
        EXPECT_DOUBLE_EQ(summary.claimed, c.claimed);
    }
}

TEST(NegotiationCleaning, TrimsDropsEmptyAccountsAndResetsUnknownStatus) {
    Negotiation n;
    // A whitespace-only id cleans to empty.
    n.id = "  ";
    n.collector = "  Midland  ";
    // Only trailing whitespace is removed from the notes; the leading spaces stay.
    n.notes = "  keep leading\n \t\r\n";
    // "Disputed" is not accepted as written, so the status becomes open.
    n.status = "Disputed";
    // Fields are trimmed and a negative claim becomes 0. An account with neither creditor nor
    // reference is dropped, whatever its claim or resolved flag, so R-2 stays because of its
    // reference.
    n.accounts = std::vector<NegotiationAccount>{
        {" a1 ", " ACME ", " R-1 ", -5, false},  // kept, claimed 0
        {"", "", "", -5, false},                 // dropped
        {"", "", "", std::nan(""), true},        // dropped
        {"", "", "R-2", 12.5, true},
    };
    Negotiation cleaned = cleanNegotiation(n);
    EXPECT_EQ(cleaned.id, "");
    EXPECT_EQ(cleaned.collector, "Midland");
    EXPECT_EQ(cleaned.notes, "  keep leading");
    EXPECT_EQ(cleaned.status, "open");
    ASSERT_EQ(cleaned.accounts->size(), 2u);
    EXPECT_EQ(Json((*cleaned.accounts)[0]).dump(),
              R"({"id":"a1","originalCreditor":"ACME","reference":"R-1","claimed":0.0,"resolved":false})");
    // The top-level reference comes from open accounts only, so R-2, which is resolved, is left
    // out.
    EXPECT_EQ(cleaned.reference, "R-1");

    Negotiation legacy;
    legacy.reference = "A-1";
    legacy.claimed = 250;
    EXPECT_EQ(cleanNegotiation(legacy).accounts->size(), 1u);  // null list: the old single-account form
    legacy.accounts = std::vector<NegotiationAccount>{};
    EXPECT_TRUE(cleanNegotiation(legacy).accounts->empty());  // an empty list stays empty
}

TEST_F(NegotiationRecords, SavingStoresAccountsInOrderAndAnEmptyListRemovesThemAndTheirLinks) {
    // A null accounts list with top-level reference and claim is the old single-account form, and
    // it becomes one account.
    auto saved = call("SaveNegotiation", R"([{"collector": "Midland", "person": "Ann", "accounts": null,
        "reference": "A-1", "claimed": 250, "status": "negotiating"}])");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["accounts"].size(), 1u);
    EXPECT_EQ(saved[0]["accounts"][0]["reference"], "A-1");
    EXPECT_EQ(saved[0]["claimed"], 250.0);
    EXPECT_EQ(saved[0]["status"], "negotiating");
    EXPECT_EQ(saved[0]["createdAt"], saved[0]["updatedAt"]);
    EXPECT_EQ(saved[0]["entries"], Json::array());
    const std::string id = saved[0]["id"];
    const std::string accountId = saved[0]["accounts"][0]["id"];

    entry(id, "call", {}, accountId);
    // Inserted by hand because the fixture's letter helper sets no account.
    exec("INSERT INTO negotiation_letters (id, negotiation_id, account_id, title, created_at, updated_at)"
         " VALUES ('l-1', '" + id + "', '" + accountId + "', 'T', 'x', 'x')");
    ASSERT_EQ(query("SELECT account_id FROM negotiation_entries"), accountId);

    Json request = saved[0];
    // An empty list, unlike null, removes every account.
    request["accounts"] = Json::array();
    auto emptied = call("SaveNegotiation", Json::array({request}).dump());
    EXPECT_EQ(emptied[0]["accounts"], Json::array());
    // With no accounts, the derived reference is empty.
    EXPECT_EQ(emptied[0]["reference"], "");
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_accounts"), "0");
    // The entry's and the letter's links to the removed account are cleared rather than left
    // dangling.
    EXPECT_EQ(query("SELECT account_id FROM negotiation_entries"), "");
    EXPECT_EQ(query("SELECT account_id FROM negotiation_letters"), "");
}

TEST_F(NegotiationRecords, AccountsAreMatchedByTheirOwnIdsOnlyOnce) {
    const std::string other = collector("Other", {account("X", 1)});
    const std::string otherAccount = named(list(), "Other").accounts->at(0).id;
    const std::string id = collector("Midland", {account("ACME", 10), account("Beta", 20)});
    auto stored = *named(list(), "Midland").accounts;

    Negotiation n = named(list(), "Midland");
    // Sends Midland's second account twice, then an account id owned by Other under a new creditor
    // name.
    n.accounts = std::vector<NegotiationAccount>{stored[1], stored[1], {otherAccount, "Stolen", "", 5, false}};
    (*n.accounts)[0].claimed = 25;
    auto after = *named(withDb([&](Connection& db) { return saveNegotiation(db, n, now); }), "Midland").accounts;

    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].id, stored[1].id);  // updated in place, now first
    EXPECT_EQ(after[0].claimed, 25);
    EXPECT_NE(after[1].id, stored[1].id);  // the repeat became a new account
    EXPECT_NE(after[2].id, otherAccount);  // another collector's id is not taken over
    // ACME was left out of the list, so it is deleted.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_accounts WHERE id = '" + stored[0].id + "'"), "0");
    // Other's account still belongs to Other.
    EXPECT_EQ(query("SELECT negotiation_id FROM negotiation_accounts WHERE id = '" + otherAccount + "'"), other);
    // Sort orders are renumbered from list position.
    EXPECT_EQ(query("SELECT group_concat(sort_order) FROM (SELECT sort_order FROM negotiation_accounts"
                    " WHERE negotiation_id = '" + id + "' ORDER BY sort_order)"),
              "0,1,2");
}

TEST_F(NegotiationRecords, ASaveThatCannotBeStoredChangesNothingAndIsLogged) {
    const std::string id = collector("Midland", {account("ACME", 10)});
    const std::string before = Json(list()).dump();
    Negotiation renamed = named(list(), "Midland");
    renamed.collector = "Renamed";
    // The added Beta forces an account insert, so the third case fails after the collector row was
    // renamed.
    renamed.accounts->push_back(account("Beta", 5));
    Negotiation blankName = renamed;
    blankName.collector = " \t ";
    Negotiation vanished = renamed;
    vanished.id = "gone";

    const struct {
        const char* what;
        const char* failing;
        Negotiation request;
        const char* logged;
    } cases[] = {
        {"no collector name", nullptr, blankName, "SaveNegotiation: no collector name"},
        {"deleted meanwhile", nullptr, vanished, "SaveNegotiation: no collector \"gone\""},
        {"account insert fails after the row was updated", "INSERT ON negotiation_accounts", renamed,
         "SaveNegotiation: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failing) failWrites(c.failing);
        ::testing::internal::CaptureStderr();
        auto after = withDb([&](Connection& db) { return saveNegotiation(db, c.request, now); });
        const std::string log = ::testing::internal::GetCapturedStderr();
        allowWrites();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The tree equals the snapshot: not renamed, and no Beta.
        EXPECT_EQ(Json(after).dump(), before);
    }
    // Only ACME is stored, so none of the three saves kept an account.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_accounts"), "1");
    EXPECT_FALSE(id.empty());
}

TEST_F(NegotiationRecords, MergingFoldsAccountsEntriesLettersAndNotesIntoTheFirst) {
    const std::string a = collector("Alpha", {account("A0", 1), account("A1", 2), account("A2", 3)});
    const std::string b = collector("Bravo", {account("B0", 4), account("B1", 5)});
    // Alpha's phone is only spaces, so Bravo's 555 should fill it. Alpha's email is set and should
    // win.
    exec("UPDATE negotiations SET notes = 'alpha notes', phone = '  ', email = 'a@x' WHERE id = '" + a + "'");
    exec("UPDATE negotiations SET notes = 'bravo notes', phone = '555', email = 'b@x', person = 'Bob' WHERE id = '" +
         b + "'");
    const std::string bEntry = entry(b, "bravo call", {{"scan.pdf", "", testing::bytes("%PDF-1.4"), {}}});
    letter(b, "To Bravo");

    // Merges b into a; only one collector remains.
    auto merged = withDb([&](Connection& db) { return mergeNegotiations(db, a, b, now); });
    ASSERT_EQ(merged.size(), 1u);
    const Negotiation& alpha = merged[0];
    std::vector<std::string> creditors;
    for (const auto& acc : *alpha.accounts) creditors.push_back(acc.originalCreditor);
    // The target's accounts come first, then the merged-in ones, each in its own order.
    EXPECT_EQ(creditors, (std::vector<std::string>{"A0", "A1", "A2", "B0", "B1"}));
    EXPECT_EQ(query("SELECT group_concat(sort_order) FROM (SELECT sort_order FROM negotiation_accounts"
                    " ORDER BY sort_order)"),
              "0,1,2,3,4");
    // The claim is the sum of all five accounts: 1 + 2 + 3 + 4 + 5 = 15.
    EXPECT_EQ(alpha.claimed, 15);
    EXPECT_EQ(alpha.phone, "555");
    EXPECT_EQ(alpha.email, "a@x");
    // The notes are joined with one blank line between them.
    EXPECT_EQ(alpha.notes, "alpha notes\n\nbravo notes");
    // Bob is not carried over, so person stays empty.
    EXPECT_EQ(alpha.person, "");
    ASSERT_EQ(alpha.entries.size(), 1u);
    EXPECT_EQ(alpha.entries[0].id, bEntry);
    // The attachment and the letter now point at a.
    EXPECT_EQ(query("SELECT negotiation_id FROM negotiation_attachments"), a);
    EXPECT_EQ(query("SELECT negotiation_id FROM negotiation_letters"), a);
}

TEST_F(NegotiationRecords, MergeRefusalsAndFailuresChangeNothing) {
    const std::string a = collector("Alpha", {account("A0", 1)});
    const std::string b = collector("Bravo", {account("B0", 4)});
    const std::string before = Json(list()).dump();
    const struct {
        const char* what;
        std::string into, from;
        const char* failing;
        std::string logged;
    } cases[] = {
        {"into itself", a, a, nullptr, "MergeNegotiations: can't merge \"" + a + "\" into \"" + a + "\""},
        {"empty id", a, "", nullptr, "MergeNegotiations: can't merge \"\" into \"" + a + "\""},
        {"missing from", a, "gone", nullptr, "MergeNegotiations: no collector \"gone\""},
        {"deleting the from row fails", a, b, "DELETE ON negotiations", "MergeNegotiations: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failing) failWrites(c.failing);
        ::testing::internal::CaptureStderr();
        auto after = withDb([&](Connection& db) { return mergeNegotiations(db, c.into, c.from, now); });
        const std::string log = ::testing::internal::GetCapturedStderr();
        allowWrites();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Every case returns the unchanged tree.
        EXPECT_EQ(Json(after).dump(), before);
    }
}

TEST_F(NegotiationRecords, DeletingRemovesEverythingOfTheCollectorButNeverLibraryLetters) {
    const std::string keep = collector("Keep");
    const std::string gone = collector("Gone", {account("X", 1)});
    entry(keep, "kept");
    entry(gone, "removed", {{"a.txt", "", testing::bytes("hello"), {}}});
    auto sent = letter(gone, "Sent one");
    markSent(sent.id);
    // A library letter with no collector, which deletes must never remove.
    letter("", "Library");

    // An empty id and an unknown id are both no-ops.
    for (const char* id : {"", "no-such"}) {
        call("DeleteNegotiation", Json::array({id}).dump());
    }
    // The sent letter and the library letter are both still there.
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_letters"), "2");

    failWrites("DELETE ON negotiations");
    ::testing::internal::CaptureStderr();
    BridgeReply refused = app.call("DeleteNegotiation", Json::array({gone}).dump());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("DeleteNegotiation: disk full"), std::string::npos);
    allowWrites();
    // Answered as unsaved, not with a list that looks as if the delete happened.
    EXPECT_EQ(refused.kind, BridgeReply::Kind::Rejected);
    // The error is wrapped in a sentence saying the change was not saved.
    EXPECT_EQ(refused.body, "the change was not saved: disk full");
    EXPECT_EQ(query("SELECT count(*) FROM negotiations"), "2");
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_attachments"), "1");  // rolled back with the rest

    // The retry succeeds and returns only Keep.
    auto after = call("DeleteNegotiation", Json::array({gone}).dump());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["id"], keep);
    EXPECT_EQ(query("SELECT group_concat(summary) FROM negotiation_entries"), "kept");
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_attachments"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM negotiation_accounts"), "0");
    // Gone's sent letter is removed, and only the library letter survives.
    EXPECT_EQ(query("SELECT group_concat(title) FROM negotiation_letters"), "Library");
}

TEST_F(NegotiationRecords, TheTreeListsTheLatestTouchedFirstWithEntriesNewestFirst) {
    // Zulu is oldest. Alpha and Bravo share a time, and Alpha is expected first.
    const std::string older = collector("Zulu", {}, localNoon(2025, 1, 1));
    const std::string newer = collector("Alpha", {}, localNoon(2025, 2, 1));
    const std::string tie = collector("Bravo", {}, localNoon(2025, 2, 1));
    // e-new has the later date but the earlier created_at and is still expected first, so entries
    // order by date. e-orphan's collector does not exist, so it appears nowhere.
    exec("INSERT INTO negotiation_entries (id, negotiation_id, date, created_at) VALUES"
         " ('e-old', '" + older + "', '2025-01-05', '2025-01-05T10:00:00Z'),"
         " ('e-new', '" + older + "', '2025-01-09', '2025-01-01T10:00:00Z'),"
         " ('e-orphan', 'missing', '2025-01-09', '2025-01-01T10:00:00Z')");
    // t-2 is inserted before t-1, but t-1 has the earlier created_at and is expected first.
    exec("INSERT INTO negotiation_attachments (id, negotiation_id, entry_id, name, size, data, thumb, created_at)"
         " VALUES ('t-2', 'x', 'e-old', 'second', 1, x'00', NULL, '2025-01-05T10:00:02Z'),"
         " ('t-1', 'x', 'e-old', 'first', 3, x'000000', x'01', '2025-01-05T10:00:01Z')");
    // A row the old single-account form left without account rows.
    exec("UPDATE negotiations SET reference = 'OLD-1', claimed = 42 WHERE id = '" + tie + "'");

    auto all = call("GetNegotiations", "[]");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["collector"], "Alpha");
    EXPECT_EQ(all[1]["collector"], "Bravo");
    EXPECT_EQ(all[2]["collector"], "Zulu");
    // The legacy row gets one account with an empty id, built from its top-level reference and
    // claim.
    EXPECT_EQ(all[1]["accounts"].dump(),
              R"([{"id":"","originalCreditor":"","reference":"OLD-1","claimed":42.0,"resolved":false}])");
    const Json& entries = all[2]["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["id"], "e-new");
    // The listing reports size and hasThumb but leaves out the attachment contents.
    EXPECT_EQ(entries[1]["attachments"].dump(),
              R"([{"id":"t-1","entryId":"e-old","name":"first","mime":"","size":3,"hasThumb":true,)"
              R"("createdAt":"2025-01-05T10:00:01Z"},{"id":"t-2","entryId":"e-old","name":"second","mime":"",)"
              R"("size":1,"hasThumb":false,"createdAt":"2025-01-05T10:00:02Z"}])");
    EXPECT_EQ(entries[0]["attachments"], Json::array());
    // Whole seconds, with a Z or an offset depending on the zone of the machine.
    EXPECT_TRUE(std::regex_match(all[0]["updatedAt"].get<std::string>(),
                                 std::regex(R"(2025-02-01T12:00:00(Z|[+-]\d\d:\d\d))")))
        << all[0]["updatedAt"];  // whole seconds
}

// With no database open, lists come back empty while reads and writes of attachments and letters
// are rejected with a sentence. DeleteNegotiationLetter returns an empty list, and the sender
// calls answer with unsaved details.
TEST(NegotiationBridge, WithoutADatabaseListsAreEmptyAndAttachmentsAndLettersReject) {
    App app;
    const struct {
        const char* operation;
        const char* arguments;
        BridgeReply::Kind kind;
        const char* body;
    } calls[] = {
        {"GetNegotiations", "[]", BridgeReply::Kind::Ok, "[]"},
        {"SaveNegotiation", R"([{"collector": "X"}])", BridgeReply::Kind::Ok, "[]"},
        {"MergeNegotiations", R"(["a", "b"])", BridgeReply::Kind::Ok, "[]"},
        {"DeleteNegotiation", R"(["a"])", BridgeReply::Kind::Ok, "[]"},
        {"SaveNegotiationEntry", R"([{"negotiationId": "a"}, [], []])", BridgeReply::Kind::Ok, "[]"},
        {"DeleteNegotiationEntry", R"(["a"])", BridgeReply::Kind::Ok, "[]"},
        {"GetNegotiationThumbnails", R"(["a"])", BridgeReply::Kind::Ok, "{}"},
        {"GetNegotiationAttachment", R"(["a"])", BridgeReply::Kind::Rejected, "the database is not open"},
        {"OpenNegotiationAttachment", R"(["a"])", BridgeReply::Kind::Rejected, "the database is not open"},
        {"SaveNegotiationAttachmentAs", R"(["a"])", BridgeReply::Kind::Rejected, "the database is not open"},
        {"GetNegotiationLetters", "[]", BridgeReply::Kind::Ok, "[]"},
        {"SaveNegotiationLetter", R"([{"title": "x"}])", BridgeReply::Kind::Rejected, "the database is not open"},
        {"MarkNegotiationLetterSent", R"(["a", "", "", "", true])", BridgeReply::Kind::Rejected,
         "the database is not open"},
        {"ReopenNegotiationLetter", R"(["a"])", BridgeReply::Kind::Rejected, "the database is not open"},
        {"DeleteNegotiationLetter", R"(["a"])", BridgeReply::Kind::Ok, "[]"},
        {"GetLetterSender", "[]", BridgeReply::Kind::Ok,
         R"({"name":"","address":"","phone":"","email":"","saved":false})"},
        {"SaveLetterSender", R"([{"name": "Ann"}])", BridgeReply::Kind::Ok,
         R"({"name":"Ann","address":"","phone":"","email":"","saved":false})"},
    };
    // Each expectation names the failing operation; the first also prints the body.
    for (const auto& c : calls) {
        auto reply = app.call(c.operation, c.arguments);
        EXPECT_EQ(reply.kind, c.kind) << c.operation << ": " << reply.body;
        EXPECT_EQ(reply.body, c.body) << c.operation;
    }
}

}  // namespace
}  // namespace fenrow
