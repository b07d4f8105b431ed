// Undo and redo of page changes: every kind of change taken back and made
// again row for row, also on rows stored by the oldest schema, refusals when
// the data moved on, the history kept in the file across a restart, its
// bounds in steps and bytes, the file shrinking once steps are gone, and
// copies that leave without it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <random>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "databases/snapshot.hpp"
#include "negotiations/migrate.hpp"
#include "store/change_history.hpp"
#include "store/schema.hpp"
#include "store/undo_steps.hpp"
#include "test_support.hpp"
#include "util/base64.hpp"

namespace fenrow {
namespace {

using Kind = BridgeReply::Kind;
// Every table but the history, each as its rows in a fixed order.
using Dump = std::map<std::string, std::vector<std::string>>;

// Prints one cell with a type letter in front, so the integer 1, the real 1.0, the text "1" and
// the blob "1" all print differently and a change of storage class shows up as a difference.
std::string cellText(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL: return "NULL";
        case SQLITE_INTEGER: return "i" + std::to_string(sqlite3_column_int64(row, column));
        case SQLITE_FLOAT: return fmt::format("f{}", sqlite3_column_double(row, column));
        case SQLITE_BLOB: {
            const auto* start = static_cast<const char*>(sqlite3_column_blob(row, column));
            return "b" + std::string(start, start + sqlite3_column_bytes(row, column));
        }
        // Reached for SQLITE_TEXT, the only storage class not handled above.
        default: return "t" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
    }
}

// Takes a snapshot of every user table except change_history, so comparing two snapshots shows
// whether the data matches, whatever the history holds. Each table becomes its rows in sorted
// order, so rows put back by an undo in a new rowid order still compare equal.
Dump dumpDatabase(Connection& db) {
    std::vector<std::string> tables;
    auto names = db.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name <> 'change_history'");
    while (names && *names->step()) tables.push_back(names->text(0));
    Dump dump;
    for (const auto& table : tables) {
        sqlite3_stmt* raw = nullptr;
        std::string sql = "SELECT * FROM \"" + table + "\"";
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_EQ(sqlite3_prepare_v2(db.raw(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK);
        auto& rows = dump[table];
        while (sqlite3_step(raw) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(raw); ++column) row += cellText(raw, column) + "|";
            rows.push_back(row);
        }
        sqlite3_finalize(raw);
        // Sorting makes the comparison ignore the order in which SQLite returns rows, which can
        // change after rows are deleted and inserted again.
        std::sort(rows.begin(), rows.end());
    }
    return dump;
}

// Each test gets a database file in a fresh temporary home, reached only through App, so every
// change goes through the same calls the page uses and gets recorded the same way.
class ChangeHistory : public testing::TempHome {
public:
    // Empties expenses and negotiation_letters so tests start from known contents. Because the
    // deletion is plain SQL, it is not meant to be an undo step, so it never shows up as one.
    void SetUp() override {
        TempHome::SetUp();
        path = (root / "household.db").string();
        open();
        exec("DELETE FROM expenses; DELETE FROM negotiation_letters");
    }

    // Can be called again after close() to reopen the same file, which is how the restart and
    // file-size tests check what was kept on disk.
    void open() {
        auto database = openDBAt(path);
        ASSERT_TRUE(database) << database.error();
        app = std::make_unique<App>();
        app->useDatabase(*database);
    }
    // Destroying the App closes the database, so the file on disk is in its final state before its
    // size is read.
    void close() { app.reset(); }

    // Runs SQL on the connection directly, past the page's operations. The tests use it to change
    // data behind the history's back.
    void exec(const std::string& sql) {
        app->database()->use([&](Connection& db) { ASSERT_TRUE(db.exec(sql)) << sql; });
    }
    std::string query(const std::string& sql) {
        return app->database()->use([&](Connection& db) { return testing::queryText(db, sql); });
    }
    Dump dump() {
        return app->database()->use([](Connection& db) { return dumpDatabase(db); });
    }

    // Any call that does not come back Ok is marked as a failure but not stopped, so one bad call
    // is reported and the rest of the test still runs.
    Json call(const std::string& operation, const Json& arguments) {
        auto reply = app->call(operation, arguments.dump());
        EXPECT_EQ(reply.kind, Kind::Ok) << operation << ": " << reply.body;
        return Json::parse(reply.body, nullptr, false);
    }
    // The argument is the id of the step the caller believes is on top. The tests rely on the
    // default 0 being accepted for whatever step is on top, and pass a real id only to see a stale
    // one refused.
    BridgeReply undo(std::int64_t expected = 0) { return app->call("UndoChange", Json::array({expected}).dump()); }
    BridgeReply redo(std::int64_t expected = 0) { return app->call("RedoChange", Json::array({expected}).dump()); }
    Json undoState() { return call("GetUndoState", Json::array()); }

    // The cleanup loop in the byte-limit test relies on this returning an empty string once no row
    // matches.
    std::string idOf(const std::string& table, const std::string& column, const std::string& value) {
        return query("SELECT id FROM " + table + " WHERE " + column + " = '" + value + "' LIMIT 1");
    }
    std::string planItem(const std::string& name) {
        // Picks the earliest occurrence of the item, by week and then by position, so cases that
        // tick or move "Rent" or "Gym" always hit the same row.
        return query("SELECT id FROM plan_items WHERE name = '" + name + "' ORDER BY week, sort_order LIMIT 1");
    }

    // A household with something of every kind, made through the page's operations.
    void seedHousehold() {
        // Two tags, so expense cases can move a link from Home to Fun.
        call("AddTag", {"Home", "#6366f1"});
        call("AddTag", {"Fun", "#16a34a"});
        // Rent is linked to Home, which gives the tag rename and tag delete cases a link that must
        // come back with the tag.
        call("AddExpense", {"Rent", 1200, "monthly", 1, 0, {idOf("tags", "name", "Home")}});
        call("AddExpense", {"Gym", 45, "monthly", 5, 0, Json::array()});
        call("AddIncome", {"Salary", 2500, "monthly", 15, 0});
        call("AddBankAccount", {"Checking", 500});
        // The positional arguments are passed as the operation expects them; the tests only need a
        // card to exist.
        call("AddCreditCard", {"Visa", 5000, 1000, 24.99, 0, 95, 15, 1, 6, 10});
        call("AddLoan", {"Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly"});
        call("SavePaydaySettings", {"monthly", 1, 0});
        // A plan with items that Rent, Gym and the others show up in, for the plan item cases.
        call("GeneratePlan", {3});
        // Rent starts ticked, so "untick plan item" has something to untick and "regenerate period
        // with ticks" has a tick to keep.
        call("TogglePlanItem", {planItem("Rent")});
        call("SaveCheck", {1001, "2025-03-01", "Landlord", "", 1200, "rent"});
        // idOf matches the collector name exactly, so later lookups for "Acme" never pick "Acme
        // Recovery".
        call("SaveNegotiation", {{{"collector", "Acme"}, {"accounts", {{{"originalCreditor", "Bank"}, {"claimed", 900}}}}}});
        // A second collector that the merge case folds Acme into.
        call("SaveNegotiation", {{{"collector", "Acme Recovery"}, {"accounts", Json::array()}}});
        // The entry carries one attachment, so deleting the entry also removes an attachment row
        // that undo must put back.
        call("SaveNegotiationEntry", {{{"negotiationId", idOf("negotiations", "collector", "Acme")},
                                       {"date", "2025-03-02"}, {"direction", "them"}, {"channel", "letter"},
                                       {"summary", "First letter"}},
                                      {{{"name", "scan.txt"}, {"mime", "text/plain"}, {"data", "aGVsbG8="}}},
                                      Json::array()});
        // The letter is the last seeded step, so the undo label after seeding reads "Saved Offer".
        call("SaveNegotiationLetter", {{{"negotiationId", idOf("negotiations", "collector", "Acme")},
                                        {"title", "Offer"}, {"body", "Dear Sir"}}});
    }

    std::string path;
    std::unique_ptr<App> app;
};

// One change the page can make, with the label the top undo step should show right after it.
struct ChangeCase {
    const char* name;
    const char* label;  // what the page's notice says
    // Can run several operations, and the tests undo until the data is back, so a case need not be
    // one step.
    std::function<void(ChangeHistory&)> change;
};

// One line per kind of change the page makes.
const std::vector<ChangeCase>& changeCases() {
    using T = ChangeHistory;
    // Built once and kept. Each case runs against the seeded household, and the test puts the
    // household back before the next case, so the cases do not depend on each other's results.
    static const std::vector<ChangeCase> cases = {
        {"add expense", "Added Phone", [](T& t) { t.call("AddExpense", {"Phone", 30, "monthly", 3, 0, {t.idOf("tags", "name", "Fun")}}); }},
        {"update expense and its tags", "Changed Rent",
         [](T& t) { t.call("UpdateExpense", {t.idOf("expenses", "name", "Rent"), "Rent", 1250, "monthly", 2, 0, {t.idOf("tags", "name", "Fun")}}); }},
        {"due day", "Changed Gym", [](T& t) { t.call("SetDueDay", {t.idOf("expenses", "name", "Gym"), 9}); }},
        {"expense active", "Paused Gym", [](T& t) { t.call("ToggleExpenseActive", {t.idOf("expenses", "name", "Gym")}); }},
        {"delete expense", "Deleted Rent", [](T& t) { t.call("DeleteExpense", {t.idOf("expenses", "name", "Rent")}); }},
        {"rename tag", "Changed House", [](T& t) { t.call("UpdateTag", {t.idOf("tags", "name", "Home"), "House", "#000000"}); }},
        {"delete tag with links", "Deleted Home", [](T& t) { t.call("DeleteTag", {t.idOf("tags", "name", "Home")}); }},
        {"update income", "Changed Salary", [](T& t) { t.call("UpdateIncome", {t.idOf("income", "name", "Salary"), "Salary", 2600, "monthly", 15, 0}); }},
        {"delete income", "Deleted Salary", [](T& t) { t.call("DeleteIncome", {t.idOf("income", "name", "Salary")}); }},
        {"update account", "Changed Checking", [](T& t) { t.call("UpdateBankAccount", {t.idOf("bank_accounts", "name", "Checking"), "Checking", 750.25}); }},
        {"delete account", "Deleted Checking", [](T& t) { t.call("DeleteBankAccount", {t.idOf("bank_accounts", "name", "Checking")}); }},
        {"update card", "Changed Visa",
         [](T& t) { t.call("UpdateCreditCard", {t.idOf("credit_cards", "name", "Visa"), "Visa", 5000, 800, 19.99, 40, 95, 20, 1, 6, 10}); }},
        {"delete card", "Deleted Visa", [](T& t) { t.call("DeleteCreditCard", {t.idOf("credit_cards", "name", "Visa")}); }},
        {"loan instalment paid", "Marked Sofa", [](T& t) { t.call("MarkInstallmentPaid", {t.idOf("loans", "name", "Sofa")}); }},
        {"delete loan", "Deleted Sofa", [](T& t) { t.call("DeleteLoan", {t.idOf("loans", "name", "Sofa")}); }},
        {"pay schedule", "Saved payday settings", [](T& t) { t.call("SavePaydaySettings", {"weekly", 5, 0}); }},
        {"currency", "Changed currency", [](T& t) { t.call("SetCurrency", {"EUR"}); }},
        {"tools", "Saved tool settings", [](T& t) { t.call("SaveToolSettings", {true, false, true, false, true}); }},
        {"generate plan", "Generated plan", [](T& t) { t.call("GeneratePlan", {4}); }},
        {"tick plan item", "Marked Gym paid", [](T& t) { t.call("TogglePlanItem", {t.planItem("Gym")}); }},
        {"untick plan item", "Marked Rent unpaid", [](T& t) { t.call("TogglePlanItem", {t.planItem("Rent")}); }},
        {"disable plan item", "Disabled Gym", [](T& t) { t.call("TogglePlanItemDisabled", {t.planItem("Gym")}); }},
        {"edit plan item", "Changed Gym monthly", [](T& t) { t.call("EditPlanItem", {t.planItem("Gym"), "Gym monthly", 50}); }},
        {"add one-time item", "Added Gift", [](T& t) { t.call("AddTemporaryPlanItem", {0, "expense", "Gift", 25}); }},
        {"remove plan item", "Deleted Rent", [](T& t) { t.call("DeletePlanItem", {t.planItem("Rent")}); }},
        {"move plan item", "Moved Gym", [](T& t) { t.call("MovePlanItem", {t.planItem("Gym"), 2}); }},
        {"reorder plan items", "Reordered plan items",
         [](T& t) { t.call("ReorderPlanItems", Json::array({Json::array({t.planItem("Gym"), t.planItem("Rent")})})); }},
        {"regenerate period with ticks", "Regenerated period", [](T& t) {
             // Rent's removal is its own step; the label checked is the second step's,
             // "Regenerated period".
             t.call("DeletePlanItem", {t.planItem("Gym")});
             t.call("RegeneratePeriod", {0});
         }},
        {"extend plan", "Extended plan", [](T& t) { t.call("ExtendPlan", {2}); }},
        {"archive period", "Archived period", [](T& t) { t.call("ArchivePeriod", {0}); }},
        {"delete period", "Deleted period", [](T& t) { t.call("DeletePeriod", {1}); }},
        {"update check", "Changed Landlord Ltd",
         [](T& t) { t.call("UpdateCheck", {t.idOf("checks", "pay_to", "Landlord"), "2025-03-02", "Landlord Ltd", "", 1250, "rent"}); }},
        {"delete check", "Deleted Landlord", [](T& t) { t.call("DeleteCheck", {t.idOf("checks", "pay_to", "Landlord")}); }},
        {"merge collectors", "Merged negotiations", [](T& t) {
             // Merges Acme into Acme Recovery, using the two collectors made by seedHousehold.
             t.call("MergeNegotiations", {t.idOf("negotiations", "collector", "Acme"), t.idOf("negotiations", "collector", "Acme Recovery")});
         }},
        {"delete collector with its history", "Deleted Acme",
         [](T& t) { t.call("DeleteNegotiation", {t.idOf("negotiations", "collector", "Acme")}); }},
        {"delete entry with attachment", "Deleted First letter",
         [](T& t) { t.call("DeleteNegotiationEntry", {t.idOf("negotiation_entries", "summary", "First letter")}); }},
        {"letter sent with an entry", "Marked Offer", [](T& t) {
             // The final true asks for an entry to be written along with the sent letter, so the
             // undo must also remove a row from negotiation_entries.
             t.call("MarkNegotiationLetterSent", {t.idOf("negotiation_letters", "title", "Offer"), "2025-03-05", "email", "Dear Sir", true});
         }},
        {"delete letter", "Deleted Offer", [](T& t) { t.call("DeleteNegotiationLetter", {t.idOf("negotiation_letters", "title", "Offer")}); }},
    };
    return cases;
}

// For each case this checks four things: the change did something, the top step has the expected
// label, undoing brings the data back exactly, and redoing brings back exactly the changed data.
// It then undoes once more so the next case starts from the seeded household.
TEST_F(ChangeHistory, EveryKindOfChangeIsUndoneAndRedoneRowForRow) {
    seedHousehold();
    const Dump seeded = dump();
    for (const auto& c : changeCases()) {
        SCOPED_TRACE(c.name);
        const Dump before = dump();
        c.change(*this);
        const Dump after = dump();
        ASSERT_NE(after, before) << "the change changed nothing";
        EXPECT_EQ(undoState()["undo"]["label"], c.label);

        // The first undo must succeed on its own; the loop below then takes back any further steps
        // the case made.
        auto undone = undo();
        ASSERT_EQ(undone.kind, Kind::Ok) << undone.body;
        // Several operations make one case; undo each to get back to the start.
        while (dump() != before && undo().kind == Kind::Ok) {
        }
        EXPECT_EQ(dump(), before);

        // Redoes until the data matches the changed state or nothing is left to redo, since a case
        // with two steps needs two redos.
        for (auto redone = redo(); redone.kind == Kind::Ok && dump() != after;) redone = redo();
        EXPECT_EQ(dump(), after);
        while (dump() != before && undo().kind == Kind::Ok) {
        }
        // ASSERT so a case that leaves the household changed stops the loop, instead of every
        // later case failing against the wrong starting state.
        ASSERT_EQ(dump(), seeded);
    }
}

TEST_F(ChangeHistory, UndoIsRefusedWholeWhenTheDataMovedOnOutsideTheHistory) {
    seedHousehold();
    // This also removes Rent's link to Home, so the step holds both an expense row and a link row.
    call("UpdateExpense", {idOf("expenses", "name", "Rent"), "Rent", 1300, "monthly", 1, 0, Json::array()});
    // Another program (or an unrecorded change) alters the same row afterwards.
    exec("UPDATE expenses SET amount = 1400 WHERE name = 'Rent'");
    const Dump moved = dump();
    auto refused = undo();
    // The whole step is refused, the link included, and no part of it is applied.
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "Rent was changed since");
    EXPECT_EQ(dump(), moved);  // the tag link it would also restore stays as it was
    // The step can never apply again: it leaves the history rather than stand
    // in front of every older step.
    EXPECT_EQ(undoState()["undo"]["label"], "Saved Offer");
    // A refused step is also not offered for redo.
    EXPECT_TRUE(undoState()["redo"].is_null());

    // A plan regenerated, then one of its items changed behind its back.
    call("RegeneratePeriod", {0});
    // Changes a row the regenerate step wrote, so its undo would overwrite data it did not write.
    exec("UPDATE plan_items SET amount = 1 WHERE name = 'Gym'");
    const Dump before = dump();
    refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "Gym was changed since");
    EXPECT_EQ(dump(), before);
}

// Checks three rules: undo takes back only the step the caller named, naming a step that is no
// longer on top is refused, and any new change clears what could be redone.
TEST_F(ChangeHistory, OnlyTheOfferedStepIsTakenBackAndANewChangeEndsRedo) {
    call("AddTag", {"Home", "#6366f1"});
    // The id of the step for adding Home, which stops being on top once Fun is added.
    const auto first = undoState()["undo"]["id"].get<std::int64_t>();
    call("AddTag", {"Fun", "#16a34a"});
    auto stale = undo(first);
    EXPECT_EQ(stale.kind, Kind::Rejected);
    EXPECT_EQ(stale.body, "other changes came after it");
    ASSERT_EQ(undo().kind, Kind::Ok);
    // The undone step becomes the redo offer.
    EXPECT_EQ(undoState()["redo"]["label"], "Added Fun");
    call("AddTag", {"Pets", "#000000"});
    EXPECT_TRUE(undoState()["redo"].is_null());
    auto nothing = redo();
    EXPECT_EQ(nothing.kind, Kind::Rejected);
    EXPECT_EQ(nothing.body, "there is nothing to redo");
}

// Three saves of the same collector's notes in a row take back with one undo to the text before
// the first of them, while the step that created Acme stays below it.
TEST_F(ChangeHistory, TypingThatAutosavesIsOneStep) {
    call("SaveNegotiation", {{{"collector", "Acme"}, {"notes", ""}}});
    Json acme = call("GetNegotiations", Json::array())[0];
    const Dump before = dump();
    for (const char* notes : {"C", "Cal", "Called"}) {
        acme["notes"] = notes;
        call("SaveNegotiation", Json::array({acme}));
    }
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(dump(), before);
    // The step now on top is Acme's creation, so the three note saves were kept as one step.
    EXPECT_EQ(undoState()["undo"]["label"], "Saved Acme");
}

// Undo and redo are read from the database file, so they outlive the App, including a step that
// was undone before the restart.
TEST_F(ChangeHistory, HistoryBelongsToTheFileAndSurvivesARestart) {
    call("AddExpense", {"Rent", 1200, "monthly", 1, 0, Json::array()});
    const Dump before = dump();
    call("DeleteExpense", {idOf("expenses", "name", "Rent")});
    close();
    open();
    EXPECT_EQ(undoState()["undo"]["label"], "Deleted Rent");
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(dump(), before);
    close();
    open();
    EXPECT_EQ(undoState()["redo"]["label"], "Deleted Rent");
}

// After kChangeHistoryLimit + 10 steps, only the newest kChangeHistoryLimit are kept.
TEST_F(ChangeHistory, KeepsTheLatestFiftySteps) {
    for (int n = 0; n < kChangeHistoryLimit + 10; ++n) call("AddTag", {fmt::format("Tag {}", n), "#000000"});
    EXPECT_EQ(query("SELECT COUNT(*) FROM change_history"), std::to_string(kChangeHistoryLimit));
    for (int n = 0; n < kChangeHistoryLimit; ++n) ASSERT_EQ(undo().kind, Kind::Ok) << n;
    auto refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "there is nothing to undo");
    // The ten tags whose steps were dropped stay, because their additions can no longer be undone.
    EXPECT_EQ(query("SELECT group_concat(name) FROM tags"), "Tag 0,Tag 1,Tag 2,Tag 3,Tag 4,Tag 5,Tag 6,Tag 7,Tag 8,Tag 9");
}

TEST_F(ChangeHistory, ChangesOutsideThePagesOperationsAreNotSteps) {
    // Neither call is meant to be an undo step, so the history stays empty.
    call("AdoptLocalPlanMarks", {Json::array(), Json::array(), "statement-1"});
    call("SetStatementDismissed", {"statement-2"});
    EXPECT_TRUE(undoState()["undo"].is_null());
    call("SetTagVisibility", {true});
    // A settings switch is a step, with its own label.
    EXPECT_EQ(undoState()["undo"]["label"], "Changed tag visibility");
}

// A backup copy has no change_history table but is otherwise a whole database, with the same rows
// in every other table.
TEST_F(ChangeHistory, CopiesThatLeaveTheMachineCarryNoHistory) {
    call("AddExpense", {"Rent", 1200, "monthly", 1, 0, Json::array()});
    call("DeleteExpense", {idOf("expenses", "name", "Rent")});
    const std::string copy = (root / "backup.db").string();
    // backupInto runs on the app's own connection, so the copy reflects data that has just been
    // written.
    auto made = app->database()->use([&](Connection& db) { return backupInto(db, copy); });
    ASSERT_TRUE(made) << made.error();
    auto opened = Connection::open(copy);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(hasChangeHistory(*opened));
    EXPECT_EQ(testing::queryText(*opened, "PRAGMA integrity_check"), "ok");
    // The copy's content is the database's, history aside.
    EXPECT_EQ(dumpDatabase(*opened), dump());
}


// Ticking an item and switching an expense on or off each make a separate step whose label says
// which way it went. Two ticks in a row are not merged the way autosaved notes are.
TEST_F(ChangeHistory, TicksAndSwitchesAreEachTheirOwnStepAndSayWhatHappened) {
    call("AddExpense", {"Daycare", 400, "monthly", 5, 0, Json::array()});
    call("SavePaydaySettings", {"monthly", 1, 0});
    call("GeneratePlan", {1});
    const std::string daycare = planItem("Daycare");
    const Dump unpaid = dump();
    call("TogglePlanItem", {daycare});
    EXPECT_EQ(undoState()["undo"]["label"], "Marked Daycare paid");
    const Dump paid = dump();
    call("TogglePlanItem", {daycare});
    EXPECT_EQ(undoState()["undo"]["label"], "Marked Daycare unpaid");
    ASSERT_EQ(undo().kind, Kind::Ok);
    // Undoing the second tick leaves the first one in place.
    EXPECT_EQ(dump(), paid);
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(dump(), unpaid);

    call("ToggleExpenseActive", {idOf("expenses", "name", "Daycare")});
    EXPECT_EQ(undoState()["undo"]["label"], "Paused Daycare");
    call("ToggleExpenseActive", {idOf("expenses", "name", "Daycare")});
    EXPECT_EQ(undoState()["undo"]["label"], "Resumed Daycare");
}

// Notes typed and then typed back to what was stored leave no step with an empty change set,
// whether or not a step for a changed save time is left over.
TEST_F(ChangeHistory, TypingBackToTheStoredTextLeavesNoEmptyStep) {
    call("SaveNegotiation", {{{"collector", "Acme"}, {"notes", ""}}});
    const auto created = undoState()["undo"]["id"];
    Json acme = call("GetNegotiations", Json::array())[0];
    for (const char* notes : {"C", "Ca", "C", ""}) {
        acme["notes"] = notes;
        call("SaveNegotiation", Json::array({acme}));
    }
    // At most the save time is left changed: then the step takes back just that.
    if (undoState()["undo"]["id"] != created) {
        const Dump typed = dump();
        ASSERT_EQ(undo().kind, Kind::Ok);
        EXPECT_NE(dump(), typed);
    }
    EXPECT_EQ(undoState()["undo"]["id"], created);
    // length(changes) = 0 counts steps that recorded nothing, and there must be none.
    EXPECT_EQ(query("SELECT COUNT(*) FROM change_history WHERE length(changes) = 0"), "0");
}

// An expense's tags keep their order: deleting a tag and undoing puts the tag back in its old
// position, not at the end. Changing only the tag order is a step of its own.
TEST_F(ChangeHistory, AnExpensesTagOrderComesBackAndReorderingIsAStep) {
    for (const char* name : {"Zed", "Home", "Car"}) call("AddTag", {name, "#000000"});
    const auto tag = [&](const char* name) { return idOf("tags", "name", name); };
    call("AddExpense", {"Tagged", 5, "monthly", 1, 0, {tag("Zed"), tag("Home"), tag("Car")}});
    // Reads the tag list the page shows for Tagged, in the order the app returns it, or a null
    // Json if Tagged is missing.
    const auto tagsOfTagged = [&] {
        for (const auto& expense : call("GetExpenses", Json::array())) {
            if (expense["name"] == "Tagged") return expense["tagIDs"];
        }
        return Json();
    };
    const Json given = tagsOfTagged();
    ASSERT_EQ(given, Json({tag("Zed"), tag("Home"), tag("Car")}));
    // Every tag is deleted and restored in turn, first, middle and last, so each position is
    // checked.
    for (const char* deleted : {"Zed", "Home", "Car"}) {
        SCOPED_TRACE(deleted);
        call("DeleteTag", {tag(deleted)});
        ASSERT_EQ(undo().kind, Kind::Ok);
        EXPECT_EQ(tagsOfTagged(), given);
    }

    const std::string tagged = idOf("expenses", "name", "Tagged");
    // Only the tag order changes here; the name, amount and schedule are the same as before.
    call("UpdateExpense", {tagged, "Tagged", 5, "monthly", 1, 0, {tag("Car"), tag("Zed"), tag("Home")}});
    EXPECT_EQ(undoState()["undo"]["label"], "Changed expense");
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(tagsOfTagged(), given);
    // The tag deletions were undone, and this update cleared them from redo, so the step below is
    // the expense's creation.
    EXPECT_EQ(undoState()["undo"]["label"], "Added Tagged");
}

// A file an early release made: every table's rows written in the table's
// first shape, before any column was added to it, then opened by today's
// Fenrow. Its rows, the examples among them, come back exactly.
class OldestFile : public ChangeHistory {
public:
    // Calls TempHome::SetUp directly, skipping ChangeHistory::SetUp, so the example rows are not
    // deleted and no App opens the file until it has been built.
    void SetUp() override {
        TempHome::SetUp();
        path = (root / "old.db").string();
        {
            auto db = Connection::open(path);
            ASSERT_TRUE(db);
            for (const auto& [version, rows] : rowsAtStep()) {
                // Migrates only up to the step that made the table, so the insert below uses the
                // table's columns as they were at that step. Later steps then add columns around
                // rows that already exist.
                ASSERT_TRUE(migrateUpTo(*db, version));
                ASSERT_TRUE(db->exec(rows)) << db->lastError();
            }
        }
        open();
    }

    // Each table's rows, written right after the step that made the table.
    static const std::vector<std::pair<int, std::string>>& rowsAtStep() {
        // Pairs of (migration step, SQL to run after it), applied in order. They must go up by
        // step, because migrateUpTo moves forward from wherever the file is.
        static const std::vector<std::pair<int, std::string>> rows = {
            {1, ""},  // the fourteen examples
            {2, "INSERT INTO income (id, name, amount, recurrence, due_day) VALUES ('i1', 'Salary', 2500, 'monthly', 15)"},
            {5, "INSERT INTO credit_cards (id, name, card_limit, balance, due_day, statement_day, active)"
                " VALUES ('c1', 'Visa', 5000, 1000, 15, 1, 1)"},
            {7, "INSERT INTO bank_accounts (id, name, balance, active) VALUES ('a1', 'Checking', 500, 1)"},
            {8, "INSERT INTO settings (key, value) VALUES ('currency', 'EUR')"},
            {9, "INSERT INTO plans (id, period_type, periods_json) VALUES ('p1', 'monthly', '[]');"
                "INSERT INTO plan_items (id, plan_id, week, kind, ref_id, name, recurrence, amount, paid)"
                " VALUES ('pi1', 'p1', 0, 'expense', 'x', 'Daycare', 'monthly', 400, 0)"},
            {11, "INSERT INTO loans (id, name, balance, apr, min_payment, due_day, active)"
                 " VALUES ('l1', 'Car loan', 9000, 5, 250, 10, 1)"},
            {12, "INSERT INTO checks (id, check_number, date, pay_to, amount, memo, created_at)"
                 " VALUES ('k1', 1001, '2024-01-01', 'Landlord', 1200, 'rent', '2024-01-01 10:00:00')"},
            {15, "INSERT INTO tags (id, name, color) VALUES ('t1', 'Home', '#6366f1'), ('t2', 'Car', '#16a34a');"
                 "INSERT INTO expense_tags (expense_id, tag_id) SELECT id, 't1' FROM expenses WHERE name = 'Rent';"
                 "INSERT INTO expense_tags (expense_id, tag_id) SELECT id, 't2' FROM expenses WHERE name = 'Rent';"
                 // The negotiation tables as their third level left them, before entries and letters had accounts.
                 "CREATE TABLE negotiations (id TEXT PRIMARY KEY, person TEXT NOT NULL DEFAULT '',"
                 " collector TEXT NOT NULL, reference TEXT NOT NULL DEFAULT '',"
                 " original_creditor TEXT NOT NULL DEFAULT '', claimed REAL NOT NULL DEFAULT 0,"
                 " status TEXT NOT NULL DEFAULT 'open', next_step TEXT NOT NULL DEFAULT '',"
                 " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',"
                 " notes TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
                 "CREATE TABLE negotiation_entries (id TEXT PRIMARY KEY, negotiation_id TEXT NOT NULL,"
                 " date TEXT NOT NULL, direction TEXT NOT NULL DEFAULT 'them', channel TEXT NOT NULL DEFAULT '',"
                 " summary TEXT NOT NULL DEFAULT '', offer_amount REAL NOT NULL DEFAULT 0,"
                 " offer_payments INTEGER NOT NULL DEFAULT 0, offer_status TEXT NOT NULL DEFAULT '',"
                 " deadline TEXT NOT NULL DEFAULT '', deadline_label TEXT NOT NULL DEFAULT '',"
                 " deadline_done INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL);"
                 "CREATE TABLE negotiation_attachments (id TEXT PRIMARY KEY, negotiation_id TEXT NOT NULL,"
                 " entry_id TEXT NOT NULL, name TEXT NOT NULL, mime TEXT NOT NULL DEFAULT '',"
                 " size INTEGER NOT NULL DEFAULT 0, data BLOB NOT NULL, thumb BLOB, created_at TEXT NOT NULL);"
                 "CREATE TABLE negotiation_letters (id TEXT PRIMARY KEY, negotiation_id TEXT NOT NULL DEFAULT '',"
                 " title TEXT NOT NULL, body TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'draft',"
                 " sent_on TEXT NOT NULL DEFAULT '', sent_channel TEXT NOT NULL DEFAULT '',"
                 " sent_text TEXT NOT NULL DEFAULT '', entry_id TEXT NOT NULL DEFAULT '',"
                 " created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
                 "INSERT INTO schema_meta (key, value) VALUES ('negotiations_version', '3');"
                 "INSERT INTO negotiations (id, collector, created_at, updated_at)"
                 " VALUES ('n1', 'Acme', '2024-01-02T10:00:00Z', '2024-01-02T10:00:00Z');"
                 "INSERT INTO negotiation_entries (id, negotiation_id, date, summary, created_at)"
                 " VALUES ('e1', 'n1', '2024-01-03', 'First call', '2024-01-03T10:00:00Z');"
                 "INSERT INTO negotiation_attachments (id, negotiation_id, entry_id, name, size, data, created_at)"
                 " VALUES ('f1', 'n1', 'e1', 'scan.txt', 5, X'68656c6c6f', '2024-01-03T10:00:00Z');"
                 "INSERT INTO negotiation_letters (id, negotiation_id, title, created_at, updated_at)"
                 " VALUES ('g1', 'n1', 'Offer', '2024-01-04T10:00:00Z', '2024-01-04T10:00:00Z')"},
        };
        return rows;
    }
};

// A change to one of the old rows. Each is undone right away, so every case sees the file as it
// was built.
struct OldRowCase {
    const char* name;
    std::function<void(OldestFile&)> change;
};

// Every table's old row, changed or deleted.
const std::vector<OldRowCase>& oldRowCases() {
    using T = OldestFile;
    static const std::vector<OldRowCase> cases = {
        {"delete an example", [](T& t) { t.call("DeleteExpense", {t.idOf("expenses", "name", "Gym")}); }},
        {"pause an example", [](T& t) { t.call("ToggleExpenseActive", {t.idOf("expenses", "name", "Groceries")}); }},
        {"change an example and its tags",
         [](T& t) { t.call("UpdateExpense", {t.idOf("expenses", "name", "Rent"), "Rent", 1250, "monthly", 2, 0, {"t2", "t1"}}); }},
        {"pause income", [](T& t) { t.call("ToggleIncomeActive", {"i1"}); }},
        {"delete income", [](T& t) { t.call("DeleteIncome", {"i1"}); }},
        {"change a card", [](T& t) { t.call("UpdateCreditCard", {"c1", "Visa", 5000, 900, 20, 25, 0, 15, 1, 0, 0}); }},
        {"delete a card", [](T& t) { t.call("DeleteCreditCard", {"c1"}); }},
        {"change an account", [](T& t) { t.call("UpdateBankAccount", {"a1", "Checking", 650}); }},
        {"delete an account", [](T& t) { t.call("DeleteBankAccount", {"a1"}); }},
        {"currency", [](T& t) { t.call("SetCurrency", {"USD"}); }},
        {"tick a plan item", [](T& t) { t.call("TogglePlanItem", {"pi1"}); }},
        {"delete a plan item", [](T& t) { t.call("DeletePlanItem", {"pi1"}); }},
        {"pause a loan", [](T& t) { t.call("ToggleLoanActive", {"l1"}); }},
        {"delete a loan", [](T& t) { t.call("DeleteLoan", {"l1"}); }},
        {"change a check", [](T& t) { t.call("UpdateCheck", {"k1", "2024-01-02", "Landlord Ltd", "", 1250, "rent"}); }},
        {"delete a check", [](T& t) { t.call("DeleteCheck", {"k1"}); }},
        {"rename a tag", [](T& t) { t.call("UpdateTag", {"t1", "House", "#000000"}); }},
        {"delete a tag", [](T& t) { t.call("DeleteTag", {"t1"}); }},
        {"delete an entry", [](T& t) { t.call("DeleteNegotiationEntry", {"e1"}); }},
        {"delete a letter", [](T& t) { t.call("DeleteNegotiationLetter", {"g1"}); }},
        {"delete a collector with everything", [](T& t) { t.call("DeleteNegotiation", {"n1"}); }},
    };
    return cases;
}

// Changes each old row and undoes the change at once. Any column a migration added must come back
// as it was, not as the value a new row would get.
TEST_F(OldestFile, EveryRowComesBackExactlyAfterItsChangeIsUndone) {
    for (const auto& c : oldRowCases()) {
        SCOPED_TRACE(c.name);
        const Dump before = dump();
        c.change(*this);
        ASSERT_NE(dump(), before) << "the change changed nothing";
        auto undone = undo();
        ASSERT_EQ(undone.kind, Kind::Ok) << undone.body;
        EXPECT_EQ(dump(), before);
    }
}

// Makes enough mixed changes to fill the history with no step dropped, then undoes every one and
// expects the file exactly as built.
TEST_F(OldestFile, FiftyChangesAreUndoneOneByOneBackToTheStart) {
    const Dump start = dump();
    Json examples = call("GetExpenses", Json::array());
    // A fixed seed, so the shuffle and the picks are the same on every run.
    std::mt19937 random(39);
    std::shuffle(examples.begin(), examples.end(), random);
    // The first five are deleted along the way; the others are changed.
    const auto kept = [&]() -> const Json& { return examples[5 + random() % (examples.size() - 5)]; };
    const std::vector<std::function<void(int)>> changes = {
        [&](int) { call("ToggleExpenseActive", Json::array({kept()["id"]})); },
        [&](int n) { call("UpdateBankAccount", {"a1", "Checking", 1000 + n}); },
        [&](int) { call("TogglePlanItem", {"pi1"}); },
        [&](int) { call("ToggleIncomeActive", {"i1"}); },
        [&](int n) { call("UpdateCheck", {"k1", "2024-01-02", "Landlord", "", 2000 + n, "rent"}); },
        [&](int n) { call("UpdateCreditCard", {"c1", "Visa", 5000, 100 + n, 20, 25, 0, 15, 1, 0, 0}); },
        [&](int) { call("ToggleLoanActive", {"l1"}); },
        [&](int n) { call("UpdateTag", {"t1", fmt::format("Home {}", n), "#000000"}); },
        [&](int n) {
            const Json& example = kept();
            call("UpdateExpense", Json::array({example["id"], example["name"], 500 + n, example["recurrence"],
                                               example["dueDay"], 0, Json::array()}));
        },
        [&](int n) { call("DeleteExpense", Json::array({examples.at(n / 10)["id"]})); },
    };
    // Changes rotate through the list so no two neighbouring calls touch the same row, and none of
    // them can merge into one step.
    for (int n = 0; n < kChangeHistoryLimit; ++n) changes[n % changes.size()](n);
    // A full history of kChangeHistoryLimit rows shows every change made a step and none was
    // merged or dropped.
    ASSERT_EQ(query("SELECT COUNT(*) FROM change_history"), std::to_string(kChangeHistoryLimit));
    for (int n = 0; n < kChangeHistoryLimit; ++n) {
        auto undone = undo();
        ASSERT_EQ(undone.kind, Kind::Ok) << "step " << n << ": " << undone.body;
    }
    EXPECT_EQ(dump(), start);
}

// A step refused because its row changed afterwards is dropped, and the step below it still undoes
// once its own rows match what it left.
TEST_F(ChangeHistory, AStepThatCanNeverApplyLeavesTheHistoryAndTheOlderOnesStillUndo) {
    call("AddTag", {"Home", "#6366f1"});
    const Dump start = dump();
    call("AddTag", {"Fun", "#16a34a"});
    const Dump withFun = dump();
    call("UpdateTag", {idOf("tags", "name", "Fun"), "Play", "#16a34a"});
    // exec bypasses the page's operations, so the history does not know about this rename.
    exec("UPDATE tags SET name = 'Games' WHERE name = 'Play'");  // behind the history's back
    auto refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    // The message names the row by its current name, Games, not the name the step wrote.
    EXPECT_EQ(refused.body, "Games was changed since");
    EXPECT_EQ(undoState()["undo"]["label"], "Added Fun");
    EXPECT_TRUE(undoState()["redo"].is_null());
    // Adding Fun is taken back once the tag is as that step left it.
    exec("UPDATE tags SET name = 'Fun' WHERE name = 'Games'");
    ASSERT_EQ(dump(), withFun);
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(dump(), start);
}

// An entry's attachments, pseudo-random so the file cannot compress them away.
Json attachments(int count, std::size_t bytes) {
    // Seeded from the arguments, so the same count and size always give the same bytes.
    std::mt19937 random(static_cast<unsigned>(count * 7 + bytes));
    Json files = Json::array();
    for (int n = 0; n < count; ++n) {
        std::string content(bytes, '\0');
        for (auto& c : content) c = static_cast<char>(random());
        // Attachments are passed base64-encoded in the data field, as the page sends them.
        files.push_back({{"name", fmt::format("scan{}.bin", n)}, {"mime", "application/octet-stream"}, {"data", encodeBase64(content)}});
    }
    return files;
}

constexpr std::size_t kMiB = 1024 * 1024;

// A step too large for the byte limit pushes older steps out, whatever their count. Once the large
// steps are gone, the history shrinks, and closing the file gives the freed pages back to the file
// system.
TEST_F(ChangeHistory, TheHistoryKeepsToItsBytesAndTheFileGivesFreedSpaceBack) {
    call("SaveNegotiation", {{{"collector", "Acme"}, {"accounts", Json::array()}}});
    const Json entry = {{"negotiationId", idOf("negotiations", "collector", "Acme")},
                        {"date", "2025-03-02"}, {"direction", "them"}, {"channel", "letter"}, {"summary", "Scans"}};
    // Three attachments of 10 MiB each, so the steps deleting and restoring this entry each hold
    // about 30 MiB.
    call("SaveNegotiationEntry", {entry, attachments(3, 10 * kMiB), Json::array()});
    const Dump added = dump();
    call("DeleteNegotiationEntry", {idOf("negotiation_entries", "summary", "Scans")});
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(dump(), added);
    ASSERT_EQ(redo().kind, Kind::Ok);
    // total() returns 0.0 instead of NULL on an empty table, so std::stoll always has a number to
    // read.
    const auto held = [&] { return std::stoll(query("SELECT total(length(changes)) FROM change_history")); };
    EXPECT_LE(held(), kChangeHistoryByteLimit);
    // Another 30 MiB step: the oldest goes, whatever the count.
    call("SaveNegotiationEntry", {entry, attachments(3, 10 * kMiB), Json::array()});
    EXPECT_LE(held(), kChangeHistoryByteLimit);
    // The history held fewer than four steps before the second 30 MiB entry; keeping it under the
    // byte limit must push older steps out.
    EXPECT_LT(std::stoll(query("SELECT COUNT(*) FROM change_history")), 4);
    // Two entries named Scans exist by now, and each delete removes only the first one idOf finds.
    while (!idOf("negotiation_entries", "summary", "Scans").empty()) {
        call("DeleteNegotiationEntry", {idOf("negotiation_entries", "summary", "Scans")});
    }
    // kChangeHistoryLimit small steps push out every step that held attachment bytes.
    for (int n = 0; n < kChangeHistoryLimit; ++n) call("AddTag", {fmt::format("Tag {}", n), "#000000"});
    EXPECT_LT(held(), static_cast<long long>(kMiB));

    close();
    // The rows that were pushed out leave free pages, and the file stays small only if closing
    // gives them back.
    EXPECT_LT(std::filesystem::file_size(path), 4 * kMiB);
    open();
    // An auto_vacuum value of 2 is SQLite's incremental mode, which lets free pages be given back
    // without a full rewrite.
    EXPECT_EQ(query("PRAGMA auto_vacuum"), "2");
}

// A step whose size is above the byte limit is not kept, and the history before it is cleared too,
// since the older steps cannot be undone past a change that is not recorded.
TEST_F(ChangeHistory, AChangeLargerThanTheHistoryIsNotKeptAndEndsIt) {
    call("SaveNegotiation", {{{"collector", "Acme"}, {"accounts", Json::array()}}});
    const Json entry = {{"negotiationId", idOf("negotiations", "collector", "Acme")},
                        {"date", "2025-03-02"}, {"direction", "them"}, {"channel", "letter"}, {"summary", "Scans"}};
    // Four attachments of 17 MiB each, so this one step is larger than any history the limit
    // allows.
    call("SaveNegotiationEntry", {entry, attachments(4, 17 * kMiB), Json::array()});
    const Json state = undoState();
    EXPECT_TRUE(state["undo"].is_null());
    // notKept tells the page which change could not be kept, while undo is empty.
    EXPECT_EQ(state["notKept"]["label"], "Saved Scans");
    auto refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "there is nothing to undo");
    // Under 1024 bytes left, so the step that created Acme was cleared as well.
    EXPECT_LT(std::stoll(query("SELECT total(length(changes)) FROM change_history")), 1024);

    call("AddTag", {"Home", "#000000"});
    // The next kept step clears the notice.
    EXPECT_TRUE(undoState()["notKept"].is_null());
    EXPECT_EQ(undoState()["undo"]["label"], "Added Home");
}

// A file made with auto_vacuum off keeps its free pages for good. Opening it through the App must
// switch it to incremental mode once, and the rewrite that takes shrinks the file.
TEST_F(ChangeHistory, AFileFromBeforeClosingGaveSpaceBackIsRewrittenOnceAndShrinks) {
    close();
    std::filesystem::remove(path);
    {
        auto db = Connection::open(path);
        // auto_vacuum must be set before any table exists to take effect, so it comes before
        // migrate creates the schema.
        ASSERT_TRUE(db && db->exec("PRAGMA auto_vacuum = NONE") && migrate(*db));
        // Dropping the table leaves its pages free inside the file. zeroblob(8388608) is 8 ×
        // 1048576 bytes, which is why the file is then larger than 8 MiB.
        ASSERT_TRUE(db->exec("CREATE TABLE scratch (data BLOB); INSERT INTO scratch VALUES (zeroblob(8388608));"
                             "DROP TABLE scratch"));
    }
    ASSERT_GT(std::filesystem::file_size(path), 8 * kMiB);
    // One open and close by the App is enough. With auto_vacuum off, SQLite only changes the mode
    // through a VACUUM, which also drops the free pages.
    open();
    close();
    EXPECT_LT(std::filesystem::file_size(path), kMiB);
    open();
    EXPECT_EQ(query("PRAGMA auto_vacuum"), "2");
}

}  // namespace
}  // namespace fenrow
