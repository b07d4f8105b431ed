// Undo and redo of page changes: every kind of change taken back and made
// again row for row, refusals when the data moved on, the history kept in the
// file across a restart, its bound, and copies that leave without it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "databases/snapshot.hpp"
#include "store/change_history.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

using Kind = BridgeReply::Kind;
// Every table but the history, each as its rows in a fixed order.
using Dump = std::map<std::string, std::vector<std::string>>;

std::string cellText(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL: return "NULL";
        case SQLITE_INTEGER: return "i" + std::to_string(sqlite3_column_int64(row, column));
        case SQLITE_FLOAT: return fmt::format("f{}", sqlite3_column_double(row, column));
        case SQLITE_BLOB: {
            const auto* start = static_cast<const char*>(sqlite3_column_blob(row, column));
            return "b" + std::string(start, start + sqlite3_column_bytes(row, column));
        }
        default: return "t" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
    }
}

Dump dumpDatabase(Connection& db) {
    std::vector<std::string> tables;
    auto names = db.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name <> 'change_history'");
    while (names && *names->step()) tables.push_back(names->text(0));
    Dump dump;
    for (const auto& table : tables) {
        sqlite3_stmt* raw = nullptr;
        std::string sql = "SELECT * FROM \"" + table + "\"";
        EXPECT_EQ(sqlite3_prepare_v2(db.raw(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK);
        auto& rows = dump[table];
        while (sqlite3_step(raw) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(raw); ++column) row += cellText(raw, column) + "|";
            rows.push_back(row);
        }
        sqlite3_finalize(raw);
        std::sort(rows.begin(), rows.end());
    }
    return dump;
}

class ChangeHistory : public testing::TempHome {
public:
    void SetUp() override {
        TempHome::SetUp();
        path = (root / "household.db").string();
        open();
        exec("DELETE FROM expenses; DELETE FROM negotiation_letters");
    }

    void open() {
        auto database = openDBAt(path);
        ASSERT_TRUE(database) << database.error();
        app = std::make_unique<App>();
        app->useDatabase(*database);
    }
    void close() { app.reset(); }

    void exec(const std::string& sql) {
        app->database()->use([&](Connection& db) { ASSERT_TRUE(db.exec(sql)) << sql; });
    }
    std::string query(const std::string& sql) {
        return app->database()->use([&](Connection& db) { return testing::queryText(db, sql); });
    }
    Dump dump() {
        return app->database()->use([](Connection& db) { return dumpDatabase(db); });
    }

    Json call(const std::string& operation, const Json& arguments) {
        auto reply = app->call(operation, arguments.dump());
        EXPECT_EQ(reply.kind, Kind::Ok) << operation << ": " << reply.body;
        return Json::parse(reply.body, nullptr, false);
    }
    BridgeReply undo(std::int64_t expected = 0) { return app->call("UndoChange", Json::array({expected}).dump()); }
    BridgeReply redo(std::int64_t expected = 0) { return app->call("RedoChange", Json::array({expected}).dump()); }
    Json undoState() { return call("GetUndoState", Json::array()); }

    std::string idOf(const std::string& table, const std::string& column, const std::string& value) {
        return query("SELECT id FROM " + table + " WHERE " + column + " = '" + value + "' LIMIT 1");
    }
    std::string planItem(const std::string& name) {
        return query("SELECT id FROM plan_items WHERE name = '" + name + "' ORDER BY week, sort_order LIMIT 1");
    }

    // A household with something of every kind, made through the page's operations.
    void seedHousehold() {
        call("AddTag", {"Home", "#6366f1"});
        call("AddTag", {"Fun", "#16a34a"});
        call("AddExpense", {"Rent", 1200, "monthly", 1, 0, {idOf("tags", "name", "Home")}});
        call("AddExpense", {"Gym", 45, "monthly", 5, 0, Json::array()});
        call("AddIncome", {"Salary", 2500, "monthly", 15, 0});
        call("AddBankAccount", {"Checking", 500});
        call("AddCreditCard", {"Visa", 5000, 1000, 24.99, 0, 95, 15, 1, 6, 10});
        call("AddLoan", {"Sofa", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly"});
        call("SavePaydaySettings", {"monthly", 1, 0});
        call("GeneratePlan", {3});
        call("TogglePlanItem", {planItem("Rent")});
        call("SaveCheck", {1001, "2025-03-01", "Landlord", "", 1200, "rent"});
        call("SaveNegotiation", {{{"collector", "Acme"}, {"accounts", {{{"originalCreditor", "Bank"}, {"claimed", 900}}}}}});
        call("SaveNegotiation", {{{"collector", "Acme Recovery"}, {"accounts", Json::array()}}});
        call("SaveNegotiationEntry", {{{"negotiationId", idOf("negotiations", "collector", "Acme")},
                                       {"date", "2025-03-02"}, {"direction", "them"}, {"channel", "letter"},
                                       {"summary", "First letter"}},
                                      {{{"name", "scan.txt"}, {"mime", "text/plain"}, {"data", "aGVsbG8="}}},
                                      Json::array()});
        call("SaveNegotiationLetter", {{{"negotiationId", idOf("negotiations", "collector", "Acme")},
                                        {"title", "Offer"}, {"body", "Dear Sir"}}});
    }

    std::string path;
    std::unique_ptr<App> app;
};

struct ChangeCase {
    const char* name;
    const char* label;  // what the page's notice says
    std::function<void(ChangeHistory&)> change;
};

// One line per kind of change the page makes.
const std::vector<ChangeCase>& changeCases() {
    using T = ChangeHistory;
    static const std::vector<ChangeCase> cases = {
        {"add expense", "Added Phone", [](T& t) { t.call("AddExpense", {"Phone", 30, "monthly", 3, 0, {t.idOf("tags", "name", "Fun")}}); }},
        {"update expense and its tags", "Changed Rent",
         [](T& t) { t.call("UpdateExpense", {t.idOf("expenses", "name", "Rent"), "Rent", 1250, "monthly", 2, 0, {t.idOf("tags", "name", "Fun")}}); }},
        {"due day", "Changed Gym", [](T& t) { t.call("SetDueDay", {t.idOf("expenses", "name", "Gym"), 9}); }},
        {"expense active", "Changed Gym", [](T& t) { t.call("ToggleExpenseActive", {t.idOf("expenses", "name", "Gym")}); }},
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
        {"tick plan item", "Changed Gym", [](T& t) { t.call("TogglePlanItem", {t.planItem("Gym")}); }},
        {"untick plan item", "Changed Rent", [](T& t) { t.call("TogglePlanItem", {t.planItem("Rent")}); }},
        {"disable plan item", "Changed Gym", [](T& t) { t.call("TogglePlanItemDisabled", {t.planItem("Gym")}); }},
        {"edit plan item", "Changed Gym monthly", [](T& t) { t.call("EditPlanItem", {t.planItem("Gym"), "Gym monthly", 50}); }},
        {"add one-time item", "Added Gift", [](T& t) { t.call("AddTemporaryPlanItem", {0, "expense", "Gift", 25}); }},
        {"remove plan item", "Deleted Rent", [](T& t) { t.call("DeletePlanItem", {t.planItem("Rent")}); }},
        {"move plan item", "Moved Gym", [](T& t) { t.call("MovePlanItem", {t.planItem("Gym"), 2}); }},
        {"reorder plan items", "Reordered plan items",
         [](T& t) { t.call("ReorderPlanItems", Json::array({Json::array({t.planItem("Gym"), t.planItem("Rent")})})); }},
        {"regenerate period with ticks", "Regenerated period", [](T& t) {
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
             t.call("MergeNegotiations", {t.idOf("negotiations", "collector", "Acme"), t.idOf("negotiations", "collector", "Acme Recovery")});
         }},
        {"delete collector with its history", "Deleted Acme",
         [](T& t) { t.call("DeleteNegotiation", {t.idOf("negotiations", "collector", "Acme")}); }},
        {"delete entry with attachment", "Deleted First letter",
         [](T& t) { t.call("DeleteNegotiationEntry", {t.idOf("negotiation_entries", "summary", "First letter")}); }},
        {"letter sent with an entry", "Marked Offer", [](T& t) {
             t.call("MarkNegotiationLetterSent", {t.idOf("negotiation_letters", "title", "Offer"), "2025-03-05", "email", "Dear Sir", true});
         }},
        {"delete letter", "Deleted Offer", [](T& t) { t.call("DeleteNegotiationLetter", {t.idOf("negotiation_letters", "title", "Offer")}); }},
    };
    return cases;
}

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

        auto undone = undo();
        ASSERT_EQ(undone.kind, Kind::Ok) << undone.body;
        // Several operations make one case; undo each to get back to the start.
        while (dump() != before && undo().kind == Kind::Ok) {
        }
        EXPECT_EQ(dump(), before);

        for (auto redone = redo(); redone.kind == Kind::Ok && dump() != after;) redone = redo();
        EXPECT_EQ(dump(), after);
        while (dump() != before && undo().kind == Kind::Ok) {
        }
        ASSERT_EQ(dump(), seeded);
    }
}

TEST_F(ChangeHistory, UndoIsRefusedWholeWhenTheDataMovedOnOutsideTheHistory) {
    seedHousehold();
    call("UpdateExpense", {idOf("expenses", "name", "Rent"), "Rent", 1300, "monthly", 1, 0, Json::array()});
    // Another program (or an unrecorded change) alters the same row afterwards.
    exec("UPDATE expenses SET amount = 1400 WHERE name = 'Rent'");
    const Dump moved = dump();
    auto refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "Rent was changed since");
    EXPECT_EQ(dump(), moved);  // the tag link it would also restore stays as it was
    EXPECT_EQ(undoState()["undo"]["label"], "Changed Rent");

    // A plan regenerated, then one of its items changed behind its back.
    call("RegeneratePeriod", {0});
    exec("UPDATE plan_items SET amount = 1 WHERE name = 'Gym'");
    const Dump before = dump();
    refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "Gym was changed since");
    EXPECT_EQ(dump(), before);
}

TEST_F(ChangeHistory, OnlyTheOfferedStepIsTakenBackAndANewChangeEndsRedo) {
    call("AddTag", {"Home", "#6366f1"});
    const auto first = undoState()["undo"]["id"].get<std::int64_t>();
    call("AddTag", {"Fun", "#16a34a"});
    auto stale = undo(first);
    EXPECT_EQ(stale.kind, Kind::Rejected);
    EXPECT_EQ(stale.body, "other changes came after it");
    ASSERT_EQ(undo().kind, Kind::Ok);
    EXPECT_EQ(undoState()["redo"]["label"], "Added Fun");
    call("AddTag", {"Pets", "#000000"});
    EXPECT_TRUE(undoState()["redo"].is_null());
    auto nothing = redo();
    EXPECT_EQ(nothing.kind, Kind::Rejected);
    EXPECT_EQ(nothing.body, "there is nothing to redo");
}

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
    EXPECT_EQ(undoState()["undo"]["label"], "Saved Acme");
}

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

TEST_F(ChangeHistory, KeepsTheLatestFiftySteps) {
    for (int n = 0; n < kChangeHistoryLimit + 10; ++n) call("AddTag", {fmt::format("Tag {}", n), "#000000"});
    EXPECT_EQ(query("SELECT COUNT(*) FROM change_history"), std::to_string(kChangeHistoryLimit));
    for (int n = 0; n < kChangeHistoryLimit; ++n) ASSERT_EQ(undo().kind, Kind::Ok) << n;
    auto refused = undo();
    EXPECT_EQ(refused.kind, Kind::Rejected);
    EXPECT_EQ(refused.body, "there is nothing to undo");
    EXPECT_EQ(query("SELECT group_concat(name) FROM tags"), "Tag 0,Tag 1,Tag 2,Tag 3,Tag 4,Tag 5,Tag 6,Tag 7,Tag 8,Tag 9");
}

TEST_F(ChangeHistory, ChangesOutsideThePagesOperationsAreNotSteps) {
    call("AdoptLocalPlanMarks", {Json::array(), Json::array(), "statement-1"});
    call("SetStatementDismissed", {"statement-2"});
    EXPECT_TRUE(undoState()["undo"].is_null());
    call("SetTagVisibility", {true});
    EXPECT_EQ(undoState()["undo"]["label"], "Changed tag visibility");
}

TEST_F(ChangeHistory, CopiesThatLeaveTheMachineCarryNoHistory) {
    call("AddExpense", {"Rent", 1200, "monthly", 1, 0, Json::array()});
    call("DeleteExpense", {idOf("expenses", "name", "Rent")});
    const std::string copy = (root / "backup.db").string();
    auto made = app->database()->use([&](Connection& db) { return backupInto(db, copy); });
    ASSERT_TRUE(made) << made.error();
    auto opened = Connection::open(copy);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(hasChangeHistory(*opened));
    EXPECT_EQ(testing::queryText(*opened, "PRAGMA integrity_check"), "ok");
    // The copy's content is the database's, history aside.
    EXPECT_EQ(dumpDatabase(*opened), dump());
}

}  // namespace
}  // namespace fenrow
