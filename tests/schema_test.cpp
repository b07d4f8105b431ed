// Opening database files: new files, files left at older versions, files from
// newer programs, damaged files, and the migration chain's all-or-nothing steps.
#include <sys/stat.h>
#include <utime.h>

#include <regex>
#include <thread>
#include <vector>

#include "app/household_schema.hpp"
#include "store/schema.hpp"
#include "store/settings.hpp"
#include "test_support.hpp"
#include "util/timestamp.hpp"

namespace fenrow {
namespace {

using testing::queryText;

// Each test starts in a fresh temporary home, so house.db is absent until a test creates it.
class Schema : public testing::TempHome {
protected:
    std::string dbFile() const { return (root / "house.db").string(); }

    // A file as an older release left it: the chain up to `version`, no stamp.
    void makeFileAtVersion(int version, const char* extraSql = "") {
        // A bare Connection runs only the chain up to the given version and writes no created_at
        // stamp, unlike openDBAt.
        auto db = Connection::open(dbFile());
        ASSERT_TRUE(db);
        ASSERT_TRUE(migrateUpTo(*db, version));
        ASSERT_TRUE(db->exec(extraSql));
    }

    // Sets both access and modification time of the file; an upgraded file with no stamp takes
    // created_at from this time, as the version-ten test shows.
    void setModificationTime(std::time_t when) {
        struct utimbuf times {when, when};
        ASSERT_EQ(::utime(dbFile().c_str(), &times), 0);
    }

    // The version is read as text, so tests compare it with strings such as "22".
    static std::string version(Connection& db) {
        return queryText(db, "SELECT value FROM schema_meta WHERE key = 'version'");
    }
};

TEST_F(Schema, NewFileGetsNewestSchemaSampleExpensesAndStamp) {
    // One second earlier, so a stamp written in the same second still counts as not before this
    // bound.
    auto before = Clock::now() - std::chrono::seconds(1);
    auto opened = openDBAt(dbFile());
    ASSERT_TRUE(opened) << opened.error();
    (*opened)->use([&](Connection& db) {
        // 22 is the newest version; the upgrade tests and the concurrent-version test expect the
        // same number.
        EXPECT_EQ(version(db), "22");
        EXPECT_EQ(queryText(db, "SELECT count(*) FROM expenses"), "14");
        // ORDER BY rowid fixes the order in which the 14 sample expenses were inserted.
        EXPECT_EQ(queryText(db, "SELECT group_concat(name, '|') FROM (SELECT name FROM expenses ORDER BY rowid)"),
                  "Rent|Groceries|Electricity|Phone Plan|Internet|Streaming|Car Insurance|Car Payment|Gym|Fuel|"
                  "Weekly Spending|Health Insurance|Subscriptions|Domain / Hosting");
        // Weekly Spending is seeded as weekly, due day 1, due month 0 and active.
        EXPECT_EQ(queryText(db, "SELECT recurrence || ',' || due_day || ',' || due_month || ',' || active "
                                "FROM expenses WHERE name = 'Weekly Spending'"),
                  "weekly,1,0,1");
        EXPECT_EQ(queryText(db, "SELECT count(*) FROM settings"), "0");  // every tool starts hidden
        std::string stamp = queryText(db, "SELECT value FROM schema_meta WHERE key = 'created_at'");
        // The stamp has whole seconds and either Z or a numeric offset; only its first 19
        // characters, the date and time, are compared with the lower bound.
        EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d))")))
            << stamp;
        EXPECT_GE(stamp.substr(0, 19), rfc3339Seconds(before).substr(0, 19));
        EXPECT_TRUE(hasColumn(db, "plan_items", "disabled"));
        EXPECT_TRUE(hasColumn(db, "credit_cards", "min_payment"));
        // The column lookup is case sensitive, and an unknown table answers false rather than
        // failing.
        EXPECT_FALSE(hasColumn(db, "credit_cards", "Min_Payment"));
        EXPECT_FALSE(hasColumn(db, "no_such_table", "id"));
    });
}

TEST_F(Schema, FinalColumnsStandInTheirDocumentedOrder) {
    auto opened = openDBAt(dbFile());
    ASSERT_TRUE(opened);
    const std::pair<const char*, const char*> tables[] = {
        {"expenses", "id,name,amount,recurrence,due_day,active,due_month,anchor_date"},
        {"income", "id,name,amount,recurrence,due_day,active,due_month,anchor_date"},
        {"credit_cards", "id,name,card_limit,balance,due_day,statement_day,active,apr,annual_fee,annual_fee_month,"
                         "annual_fee_day,min_payment"},
        {"bank_accounts", "id,name,balance,active"},
        {"loans", "id,name,balance,apr,min_payment,due_day,active,loan_type,total_installments,installments_paid,"
                  "payment_amount,payment_frequency"},
        {"tags", "id,name,color"},
        {"expense_tags", "expense_id,tag_id,sort_order"},
        {"settings", "key,value"},
        {"plans", "id,period_type,periods_json"},
        {"plan_items",
         "id,plan_id,week,kind,ref_id,name,recurrence,amount,paid,due_day,due_month,sort_order,disabled,due_date"},
        {"checks", "id,check_number,date,pay_to,amount,memo,created_at,payee_address"},
    };
    (*opened)->use([&](Connection& db) {
        // One statement is reused: it is reset before each table and the table name is bound as
        // its only parameter.
        auto query = db.prepare("SELECT group_concat(name, ',') FROM pragma_table_info(?)");
        ASSERT_TRUE(query);
        for (const auto& [table, columns] : tables) {
            (void)query->reset();
            query->bindAll(table);
            ASSERT_TRUE(query->step());
            EXPECT_EQ(query->text(0), columns) << table;
        }
    });
}

TEST_F(Schema, VersionTenFileUpgradesKeepsToolChoicesAndStampsModificationTime) {
    // A version-10 file in which the user already switched paydown off; the upgrade must add the
    // other switches without replacing this row.
    makeFileAtVersion(10, "INSERT INTO settings (key, value) VALUES ('tool_paydown_enabled', '0')");
    const std::time_t lastWritten = 1700000000;  // 2023-11-14
    setModificationTime(lastWritten);

    auto opened = openDBAt(dbFile());
    ASSERT_TRUE(opened) << opened.error();
    (*opened)->use([&](Connection& db) {
        EXPECT_EQ(version(db), "22");
        // Checks, paydown, hourly rate and home affordability are switched on for an existing
        // household, but negotiations gets no row and so falls back to its default.
        EXPECT_EQ(readSetting(db, "tool_checks_enabled"), "1");
        EXPECT_EQ(readSetting(db, "tool_paydown_enabled"), "0");  // the user's own choice stays
        EXPECT_EQ(readSetting(db, "tool_hourlyrate_enabled"), "1");
        EXPECT_EQ(readSetting(db, "tool_homeaffordability_enabled"), "1");
        EXPECT_FALSE(readSetting(db, "tool_negotiations_enabled").has_value());
        // With no stamp in the old file, created_at is the modification time set above, in the
        // same format.
        EXPECT_EQ(queryText(db, "SELECT value FROM schema_meta WHERE key = 'created_at'"),
                  rfc3339Seconds(Clock::from_time_t(lastWritten)));
    });
}

TEST_F(Schema, VersionSixteenWithOrWithoutDisabledColumnReachesNewest) {
    // Two passes, one with plan_items.disabled already present and one without, so the step that
    // adds the column must accept both files.
    for (const char* extra : {"", "ALTER TABLE plan_items ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0"}) {
        // Each pass starts from a new file.
        std::filesystem::remove(dbFile());
        makeFileAtVersion(16, extra);
        auto opened = openDBAt(dbFile());
        ASSERT_TRUE(opened) << opened.error() << " with extra: " << extra;
        (*opened)->use([&](Connection& db) {
            EXPECT_EQ(version(db), "22");
            EXPECT_TRUE(hasColumn(db, "plan_items", "disabled"));
        });
    }
}

TEST_F(Schema, FileFromNewerProgramIsOpenedUntouched) {
    // Only the version row is raised to 25; the tables stay as version 16 left them.
    makeFileAtVersion(16, "UPDATE schema_meta SET value = '25' WHERE key = 'version'");
    auto opened = openDBAt(dbFile());
    ASSERT_TRUE(opened) << opened.error();
    (*opened)->use([&](Connection& db) {
        EXPECT_EQ(version(db), "25");
        EXPECT_FALSE(hasColumn(db, "credit_cards", "min_payment"));  // step 18 did not run
    });
}

TEST_F(Schema, ReopeningNewestFileChangesNothing) {
    std::string firstIds, firstStamp;
    {
        auto opened = openDBAt(dbFile());
        ASSERT_TRUE(opened);
        (*opened)->use([&](Connection& db) {
            // Deleting a row makes the id list distinctive, so a reseed on reopening would show as
            // a different list.
            ASSERT_TRUE(db.exec("DELETE FROM expenses WHERE name = 'Gym'"));
            firstIds = queryText(db, "SELECT group_concat(id) FROM expenses");
            firstStamp = queryText(db, "SELECT value FROM schema_meta WHERE key = 'created_at'");
        });
    }
    // A modification time earlier than the existing stamp; if reopening restamped the file from
    // it, created_at would change.
    setModificationTime(1600000000);
    auto reopened = openDBAt(dbFile());
    ASSERT_TRUE(reopened);
    (*reopened)->use([&](Connection& db) {
        EXPECT_EQ(version(db), "22");
        EXPECT_EQ(queryText(db, "SELECT group_concat(id) FROM expenses"), firstIds);
        EXPECT_EQ(queryText(db, "SELECT value FROM schema_meta WHERE key = 'created_at'"), firstStamp);
    });
}

TEST_F(Schema, FailingStepLeavesNothingHalfDoneAndIsRetriedWhole) {
    // A version-10 file that somehow already has one of step 11's columns:
    // step 11 fails on it, and none of its other changes may stay behind.
    makeFileAtVersion(10, "ALTER TABLE credit_cards ADD COLUMN annual_fee REAL NOT NULL DEFAULT 0");
    // Opening fails because step 11 adds annual_fee again, and the error names that column.
    auto opened = openDBAt(dbFile());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("annual_fee"), std::string::npos) << opened.error();

    // A bare Connection runs no migration, so it shows step 11 rolled back as a whole: version
    // still 10, no apr column and no loans table.
    auto db = Connection::open(dbFile());
    ASSERT_TRUE(db);
    EXPECT_EQ(version(*db), "10");
    EXPECT_FALSE(hasColumn(*db, "credit_cards", "apr"));
    EXPECT_EQ(queryText(*db, "SELECT count(*) FROM sqlite_master WHERE name = 'loans'"), "0");

    // Once the stray column is gone the same file upgrades cleanly.
    ASSERT_TRUE(db->exec("ALTER TABLE credit_cards DROP COLUMN annual_fee"));
    // Reopening reruns the chain from version 10, step 11 included.
    EXPECT_TRUE(openDBAt(dbFile()));
}

TEST_F(Schema, DamagedFileIsRefusedAndLeftAsItWas) {
    const std::string garbage = "this is not a database, just a note the user kept\n";
    // The content is kept in a local so the file can be compared byte for byte after the refused
    // open.
    writeFile(dbFile(), garbage + std::string(4096, 'x'));
    auto opened = openDBAt(dbFile());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("not a database"), std::string::npos) << opened.error();
    // A refused open must not write to the file at all.
    EXPECT_EQ(readFile(dbFile()), garbage + std::string(4096, 'x'));
}

TEST(SchemaVersion, ComputedOnceAndAgreedByConcurrentFirstCallers) {
    std::vector<int> seen(8, -1);
    std::vector<std::thread> callers;
    // Eight threads ask for the version at once; each writes only its own slot, so the vector
    // needs no lock.
    for (int i = 0; i < 8; ++i) callers.emplace_back([&seen, i] { seen[i] = currentSchemaVersion(); });
    for (auto& caller : callers) caller.join();
    // A -1 left in a slot would mean its thread never stored a result; every slot must hold 22.
    for (int version : seen) EXPECT_EQ(version, 22);
}

}  // namespace
}  // namespace fenrow
