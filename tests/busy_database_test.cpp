// Writes while another program holds the database: every change is either
// saved or answered with an error, never reported as saved when it was not.
// A second connection to the same file stands in for the other program.
// With the write-ahead log only another writer holds a change up; a reader
// no longer does, and reads never wait. A file that keeps its rollback
// journal (a file system without shared memory) still has readers wait.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "app/app.hpp"
#include "app/household_schema.hpp"
#include "test_support.hpp"

namespace fenrow::testing {
namespace {

using namespace std::chrono_literals;

struct Holder {
    const char* name;
    const char* begin;  // what the other program runs and keeps open
};

struct Change {
    const char* name;
    const char* operation;
    const char* arguments;
    const char* effect;  // a query that answers "1" once the change is stored
};

const Holder kHolders[] = {
    {"a write lock", "BEGIN IMMEDIATE;"},
    {"an exclusive transaction", "BEGIN EXCLUSIVE; INSERT INTO tags (id, name) VALUES ('tag-2', 'Held');"},
};

const Change kChanges[] = {
    {"an added record", "AddExpense", R"(["Added", 20, "monthly", 1, 0, ["tag-1"]])",
     "SELECT count(*) FROM expenses e JOIN expense_tags t ON t.expense_id = e.id WHERE e.name = 'Added'"},
    {"an updated record", "UpdateExpense", R"(["exp-1", "Renamed", 25, "monthly", 2, 0, []])",
     "SELECT count(*) FROM expenses WHERE id = 'exp-1' AND name = 'Renamed'"},
    {"the payday schedule", "SavePaydaySettings", R"(["biweekly", 1, 15])",
     "SELECT count(*) FROM settings WHERE key = 'payday_frequency' AND value = 'biweekly'"},
    {"a generated plan", "GeneratePlan", "[4]", "SELECT count(*) FROM plans"},
    {"a written check", "SaveCheck", R"([1001, "7/4/2025", "Ada", "", 12.5, "memo"])",
     "SELECT count(*) FROM checks WHERE pay_to = 'Ada'"},
    {"a saved collector", "SaveNegotiation", R"([{"collector": "Midland"}])",
     "SELECT count(*) FROM negotiations WHERE collector = 'Midland'"},
};

class BusyDatabase : public TempHome, public ::testing::WithParamInterface<std::tuple<Holder, Change>> {
protected:
    void SetUp() override {
        TempHome::SetUp();
        path = (root / "house.db").string();
        auto opened = openDBAt(path);
        ASSERT_TRUE(opened) << opened.error();
        app.useDatabase(*opened);
        run(app, "DELETE FROM expenses; "
                 "INSERT INTO expenses (id, name, amount) VALUES ('exp-1', 'Rent', 900); "
                 "INSERT INTO tags (id, name) VALUES ('tag-1', 'Home'); "
                 "INSERT INTO settings (key, value) VALUES ('payday_frequency', 'weekly'), ('payday_day1', '5');");
        auto other = Connection::open(path, 0ms);
        ASSERT_TRUE(other) << other.error();
        otherProgram.emplace(std::move(*other));
    }

    static void run(App& app, const std::string& sql) {
        app.database()->use([&](Connection& db) { ASSERT_TRUE(db.exec(sql)) << sql; });
    }

    void setBusyTimeout(std::chrono::milliseconds timeout) {
        app.database()->use([&](Connection& db) { db.setBusyTimeout(timeout); });
    }

    std::string effect(const Change& change) {
        return app.database()->use([&](Connection& db) { return queryText(db, change.effect); });
    }

    std::string path;
    App app;
    std::optional<Connection> otherProgram;
};

TEST_P(BusyDatabase, AChangeBlockedPastTheTimeoutIsAnsweredWithAnErrorAndStoresNothing) {
    const auto& [holder, change] = GetParam();
    setBusyTimeout(200ms);
    ASSERT_TRUE(otherProgram->exec(holder.begin));

    BridgeReply reply = app.call(change.operation, change.arguments);

    EXPECT_EQ(reply.kind, BridgeReply::Kind::Rejected) << reply.body;
    EXPECT_EQ(reply.body, "the database is in use by another program, so the change was not saved");
    ASSERT_TRUE(otherProgram->exec("ROLLBACK"));
    EXPECT_EQ(effect(change), "0");
}

TEST_P(BusyDatabase, AChangeWaitsForAShortHoldAndIsSaved) {
    const auto& [holder, change] = GetParam();
    setBusyTimeout(5s);
    ASSERT_TRUE(otherProgram->exec(holder.begin));
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        (void)otherProgram->exec("ROLLBACK");
    });

    BridgeReply reply = app.call(change.operation, change.arguments);
    release.join();

    EXPECT_EQ(reply.kind, BridgeReply::Kind::Ok) << reply.body;
    EXPECT_EQ(effect(change), "1");
}

INSTANTIATE_TEST_SUITE_P(HoldersAndChanges, BusyDatabase,
                         ::testing::Combine(::testing::ValuesIn(kHolders), ::testing::ValuesIn(kChanges)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + " " +
                                                std::get<1>(info.param).name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST_F(BusyDatabase, AReaderHoldsNoChangeUpAndWritersDoNotHoldUpReads) {
    setBusyTimeout(5s);
    ASSERT_TRUE(otherProgram->exec("BEGIN; SELECT count(*) FROM expenses;"));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app.call("AddTag", R"(["Car", "blue"])").kind, BridgeReply::Kind::Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    ASSERT_TRUE(otherProgram->exec("ROLLBACK"));

    ASSERT_TRUE(otherProgram->exec("BEGIN EXCLUSIVE; INSERT INTO tags (id, name) VALUES ('tag-2', 'Held');"));
    auto tags = app.GetTags();
    ASSERT_TRUE(tags) << tags.error();
    EXPECT_EQ(tags->size(), 2u);  // Home and Car: what the other program has not committed is not seen
    ASSERT_TRUE(otherProgram->exec("COMMIT"));
    EXPECT_EQ(app.GetTags()->size(), 3u);
}

// Reads while another program holds a file that keeps its rollback journal:
// answered with an error the page shows, never with the empty lists or
// missing plan of a new household.
class BusyReads : public BusyDatabase {};

TEST_F(BusyReads, AReadBlockedPastTheTimeoutIsAnErrorAndTheNextReadSeesTheDataAgain) {
    ASSERT_TRUE(app.call("GeneratePlan", "[2]").kind == BridgeReply::Kind::Ok);
    otherProgram.reset();
    run(app, "PRAGMA journal_mode = DELETE");
    auto other = Connection::open(path, 0ms);
    ASSERT_TRUE(other) << other.error();
    otherProgram.emplace(std::move(*other));
    setBusyTimeout(100ms);
    ASSERT_TRUE(otherProgram->exec("BEGIN EXCLUSIVE; INSERT INTO tags (id, name) VALUES ('tag-2', 'Held');"));

    for (const char* operation : {"GetCurrentPlan", "GetExpenses", "GetTags", "GetIncome", "GetBankAccounts",
                                  "GetCreditCards", "GetLoans", "GetPaydaySettings", "GetChecks", "GetNegotiations",
                                  "GetNegotiationLetters"}) {
        BridgeReply reply = app.call(operation, "[]");
        EXPECT_EQ(reply.kind, BridgeReply::Kind::Rejected) << operation << ": " << reply.body;
        EXPECT_EQ(reply.body, "it is in use by another program") << operation;
    }

    ASSERT_TRUE(otherProgram->exec("ROLLBACK"));
    EXPECT_EQ(app.call("GetExpenses", "[]").kind, BridgeReply::Kind::Ok);
    EXPECT_EQ(app.GetExpenses()->size(), 1u);
    EXPECT_TRUE(app.GetCurrentPlan()->exists);
}

TEST(WriteFailures, AFailedWriteALoggingRoutineCarriesOnFromStillUndoesTheWholeChange) {
    auto connection = Connection::open(":memory:");
    ASSERT_TRUE(connection);
    ASSERT_TRUE(migrate(*connection));
    App app;
    app.useDatabase(std::make_shared<Database>(std::move(*connection), ":memory:"));
    app.database()->use([](Connection& db) {
        ASSERT_TRUE(db.exec("DELETE FROM expenses; INSERT INTO tags (id, name) VALUES ('tag-1', 'Home');"
                            "CREATE TRIGGER full BEFORE INSERT ON expense_tags BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    });

    BridgeReply reply = app.call("AddExpense", R"(["Gym", 20, "monthly", 1, 0, ["tag-1"]])");

    EXPECT_EQ(reply.kind, BridgeReply::Kind::Rejected);
    EXPECT_EQ(reply.body, "the change was not saved: disk full");
    // The expense row went with its links: no expense is left without its tags.
    EXPECT_EQ(app.call("GetExpenses", "[]").body, "[]");
}

}  // namespace
}  // namespace fenrow::testing
