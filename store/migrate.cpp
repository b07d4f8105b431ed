// The numbered chain of schema steps that brings any database file, from a
// brand-new one to one written before versioning, up to the newest schema.
// Each step runs in its own transaction together with its version stamp, so a
// step that fails halfway leaves nothing behind and is retried cleanly at the
// next open.
#include <charconv>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "store/sample_expenses.hpp"
#include "store/schema.hpp"
#include "store/whole_rows.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// Any expenses table already there is dropped and replaced by this shape, then filled with
// kSampleExpenses, each row under a fresh uuid. Because runStep wraps this in a transaction, a
// failed insert leaves the earlier table in place.
Result<void> createSampleExpenses(Connection& db) {
    if (auto r = db.exec("DROP TABLE IF EXISTS expenses;"
                         "CREATE TABLE expenses ("
                         " id TEXT PRIMARY KEY,"
                         " name TEXT NOT NULL,"
                         " amount REAL NOT NULL,"
                         " recurrence TEXT NOT NULL DEFAULT 'monthly',"
                         " due_day INTEGER NOT NULL DEFAULT 0)");
        !r) {
        return r;
    }
    auto insert = db.prepare("INSERT INTO expenses (id, name, amount, recurrence, due_day) VALUES (?, ?, ?, ?, ?)");
    if (!insert) return fail(insert.error());
    for (const auto& sample : kSampleExpenses) {
        (void)insert->reset();
        insert->bindAll(newUuid(), sample.name, sample.amount, sample.recurrence, sample.dueDay);
        if (auto r = insert->run(); !r) return r;
    }
    return {};
}

// startVersion is the version read before any step ran, not the one this step brings the file to.
// INSERT OR IGNORE keeps any value already stored under these keys.
Result<void> keepOlderToolsVisible(Connection& db, int startVersion) {
    // A brand-new database starts with every tool hidden; users upgrading an
    // older file keep the four tools they always had.
    if (startVersion == 0) return {};
    return db.exec(
        "INSERT OR IGNORE INTO settings (key, value) VALUES ('tool_checks_enabled', '1');"
        "INSERT OR IGNORE INTO settings (key, value) VALUES ('tool_paydown_enabled', '1');"
        "INSERT OR IGNORE INTO settings (key, value) VALUES ('tool_hourlyrate_enabled', '1');"
        "INSERT OR IGNORE INTO settings (key, value) VALUES ('tool_homeaffordability_enabled', '1')");
}

// ALTER TABLE ADD COLUMN fails when the column already exists, so looking first lets a step run on
// a file that has it. hasColumn also answers false when it cannot read the table, and then the
// ALTER runs and its error is returned.
Result<void> addColumnUnlessPresent(Connection& db, const char* table, const char* column, const char* ddl) {
    if (hasColumn(db, table, column)) return {};
    return db.exec(ddl);
}

// An expense's tags keep the order they were given in a column of their own,
// so a link taken away and brought back (undo) returns to its place. Links
// made before are numbered in the order they were made.
Result<void> numberTagLinks(Connection& db) {
    if (auto added = addColumnUnlessPresent(db, "expense_tags", "sort_order",
                                            "ALTER TABLE expense_tags ADD COLUMN sort_order INTEGER NOT NULL DEFAULT 0");
        !added) {
        return added;
    }
    // Each link is numbered by how many links of the same expense have a smaller rowid: links of
    // one expense with rowids 3, 7 and 9 get 0, 1 and 2. Links of other expenses do not count.
    return db.exec(
        "UPDATE expense_tags SET sort_order = (SELECT COUNT(*) FROM expense_tags earlier"
        " WHERE earlier.expense_id = expense_tags.expense_id AND earlier.rowid < expense_tags.rowid)");
}

// The tables an earlier step added columns to.
constexpr const char* kWidenedTables[] = {"expenses", "income", "credit_cards", "plan_items", "loans", "checks"};

// apply receives the version the file had when migration began; runStep writes version once apply
// succeeds.
struct Step {
    int version;
    Result<void> (*apply)(Connection& db, int startVersion);
};

// Steps run in the order listed, and each stamp replaces the one before, so the list must keep
// rising versions and a new step goes at the end with the next number.
const std::vector<Step>& steps() {
    static const std::vector<Step> chain = {
        {1, [](Connection& db, int) { return createSampleExpenses(db); }},
        {2, [](Connection& db, int) {
             // IF NOT EXISTS leaves an income table that is already there untouched.
             return db.exec("CREATE TABLE IF NOT EXISTS income ("
                            " id TEXT PRIMARY KEY,"
                            " name TEXT NOT NULL,"
                            " amount REAL NOT NULL,"
                            " recurrence TEXT NOT NULL DEFAULT 'monthly',"
                            " due_day INTEGER NOT NULL DEFAULT 0)");
         }},
        {3, [](Connection& db, int) {
             // Plain ALTERs, unlike steps 17 to 19: if either column already exists the statement
             // fails, the step rolls back and migration stops there.
             return db.exec("ALTER TABLE expenses ADD COLUMN active INTEGER NOT NULL DEFAULT 1;"
                            "ALTER TABLE income ADD COLUMN active INTEGER NOT NULL DEFAULT 1");
         }},
        {4, [](Connection& db, int) {
             return db.exec("ALTER TABLE expenses ADD COLUMN due_month INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE income ADD COLUMN due_month INTEGER NOT NULL DEFAULT 0");
         }},
        {5, [](Connection& db, int) {
             return db.exec("CREATE TABLE IF NOT EXISTS credit_cards ("
                            " id TEXT PRIMARY KEY,"
                            " name TEXT NOT NULL,"
                            " card_limit REAL NOT NULL DEFAULT 0,"
                            " balance REAL NOT NULL DEFAULT 0,"
                            " due_day INTEGER NOT NULL DEFAULT 0,"
                            " statement_day INTEGER NOT NULL DEFAULT 0,"
                            " active INTEGER NOT NULL DEFAULT 1)");
         }},
        {6, [](Connection& db, int) {
             return db.exec("CREATE TABLE IF NOT EXISTS plans ("
                            " id TEXT PRIMARY KEY,"
                            " year INTEGER NOT NULL,"
                            " month INTEGER NOT NULL,"
                            " UNIQUE(year, month));"
                            "CREATE TABLE IF NOT EXISTS plan_items ("
                            " id TEXT PRIMARY KEY,"
                            " plan_id TEXT NOT NULL,"
                            " week INTEGER NOT NULL,"
                            " kind TEXT NOT NULL,"
                            " ref_id TEXT NOT NULL,"
                            " name TEXT NOT NULL,"
                            " recurrence TEXT NOT NULL DEFAULT '',"
                            " amount REAL NOT NULL,"
                            " paid INTEGER NOT NULL DEFAULT 0)");
         }},
        {7, [](Connection& db, int) {
             return db.exec("CREATE TABLE IF NOT EXISTS bank_accounts ("
                            " id TEXT PRIMARY KEY,"
                            " name TEXT NOT NULL,"
                            " balance REAL NOT NULL DEFAULT 0,"
                            " active INTEGER NOT NULL DEFAULT 1)");
         }},
        {8, [](Connection& db, int) {
             return db.exec("CREATE TABLE IF NOT EXISTS settings ("
                            " key TEXT PRIMARY KEY,"
                            " value TEXT NOT NULL DEFAULT '')");
         }},
        {9, [](Connection& db, int) {
             // Both tables are dropped with their rows and rebuilt in the new shape, so plans and
             // plan items stored in the earlier shape do not survive this step.
             return db.exec("DROP TABLE IF EXISTS plan_items;"
                            "DROP TABLE IF EXISTS plans;"
                            "CREATE TABLE plans ("
                            " id TEXT PRIMARY KEY,"
                            " period_type TEXT NOT NULL DEFAULT '',"
                            " periods_json TEXT NOT NULL DEFAULT '[]');"
                            "CREATE TABLE plan_items ("
                            " id TEXT PRIMARY KEY,"
                            " plan_id TEXT NOT NULL,"
                            " week INTEGER NOT NULL,"
                            " kind TEXT NOT NULL,"
                            " ref_id TEXT NOT NULL,"
                            " name TEXT NOT NULL,"
                            " recurrence TEXT NOT NULL DEFAULT '',"
                            " amount REAL NOT NULL,"
                            " paid INTEGER NOT NULL DEFAULT 0)");
         }},
        {10, [](Connection& db, int) {
             return db.exec("ALTER TABLE plan_items ADD COLUMN due_day INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE plan_items ADD COLUMN due_month INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE plan_items ADD COLUMN sort_order INTEGER NOT NULL DEFAULT 0");
         }},
        {11, [](Connection& db, int) {
             return db.exec("ALTER TABLE credit_cards ADD COLUMN apr REAL NOT NULL DEFAULT 0;"
                            "ALTER TABLE credit_cards ADD COLUMN annual_fee REAL NOT NULL DEFAULT 0;"
                            "ALTER TABLE credit_cards ADD COLUMN annual_fee_month INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE credit_cards ADD COLUMN annual_fee_day INTEGER NOT NULL DEFAULT 0;"
                            "CREATE TABLE IF NOT EXISTS loans ("
                            " id TEXT PRIMARY KEY,"
                            " name TEXT NOT NULL,"
                            " balance REAL NOT NULL DEFAULT 0,"
                            " apr REAL NOT NULL DEFAULT 0,"
                            " min_payment REAL NOT NULL DEFAULT 0,"
                            " due_day INTEGER NOT NULL DEFAULT 0,"
                            " active INTEGER NOT NULL DEFAULT 1)");
         }},
        {12, [](Connection& db, int) {
             return db.exec("CREATE TABLE IF NOT EXISTS checks ("
                            " id TEXT PRIMARY KEY,"
                            " check_number INTEGER NOT NULL,"
                            " date TEXT NOT NULL,"
                            " pay_to TEXT NOT NULL,"
                            " amount REAL NOT NULL,"
                            " memo TEXT NOT NULL DEFAULT '',"
                            " created_at TEXT NOT NULL)");
         }},
        {13, [](Connection& db, int) {
             return db.exec("ALTER TABLE checks ADD COLUMN payee_address TEXT NOT NULL DEFAULT ''");
         }},
        {14, [](Connection& db, int) {
             return db.exec("ALTER TABLE loans ADD COLUMN loan_type TEXT NOT NULL DEFAULT 'standard';"
                            "ALTER TABLE loans ADD COLUMN total_installments INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE loans ADD COLUMN installments_paid INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE loans ADD COLUMN payment_amount REAL NOT NULL DEFAULT 0;"
                            "ALTER TABLE loans ADD COLUMN payment_frequency TEXT NOT NULL DEFAULT 'biweekly'");
         }},
        {15, [](Connection& db, int) {
             return db.exec("CREATE TABLE IF NOT EXISTS tags ("
                            " id TEXT PRIMARY KEY,"
                            " name TEXT NOT NULL,"
                            " color TEXT NOT NULL DEFAULT '#6366f1');"
                            "CREATE TABLE IF NOT EXISTS expense_tags ("
                            " expense_id TEXT NOT NULL,"
                            " tag_id TEXT NOT NULL,"
                            " PRIMARY KEY (expense_id, tag_id))");
         }},
        {16, [](Connection& db, int startVersion) { return keepOlderToolsVisible(db, startVersion); }},
        {17, [](Connection& db, int) {
             // From here on each added column is checked first, so the step runs on a file that
             // already has it.
             return addColumnUnlessPresent(db, "plan_items", "disabled",
                                           "ALTER TABLE plan_items ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0");
         }},
        {18, [](Connection& db, int) {
             return addColumnUnlessPresent(db, "credit_cards", "min_payment",
                                           "ALTER TABLE credit_cards ADD COLUMN min_payment REAL NOT NULL DEFAULT 0");
         }},
        {19, [](Connection& db, int) {
             // Nullable and read by name, so a program that predates them
             // still reads and writes these tables as before.
             if (auto r = addColumnUnlessPresent(db, "expenses", "anchor_date",
                                                 "ALTER TABLE expenses ADD COLUMN anchor_date TEXT");
                 !r) {
                 return r;
             }
             if (auto r = addColumnUnlessPresent(db, "income", "anchor_date",
                                                 "ALTER TABLE income ADD COLUMN anchor_date TEXT");
                 !r) {
                 return r;
             }
             return addColumnUnlessPresent(db, "plan_items", "due_date",
                                           "ALTER TABLE plan_items ADD COLUMN due_date TEXT");
         }},
        {20, [](Connection& db, int) { return numberTagLinks(db); }},
        {21, [](Connection& db, int) {
             // The first table that fails returns, and the transaction takes back the tables done
             // before it.
             for (const char* table : kWidenedTables) {
                 if (auto whole = storeRowsWhole(db, table); !whole) return whole;
             }
             // Spelled out so this return has the same type as the early one inside the loop.
             return Result<void>{};
         }},
        {22, [](Connection& db, int) {
             // The occurrences of a record the user deleted from the plan by
             // hand, so pausing and resuming the record does not bring them back.
             return db.exec("CREATE TABLE IF NOT EXISTS plan_item_skips ("
                            " plan_id TEXT NOT NULL,"
                            " ref_id TEXT NOT NULL,"
                            " occurrence TEXT NOT NULL,"
                            " PRIMARY KEY (plan_id, ref_id, occurrence))");
         }},
    };
    return chain;
}


// The step and its version stamp share one transaction: an early return leaves the transaction
// uncommitted, so neither is kept.
Result<void> runStep(Connection& db, const Step& step, int startVersion) {
    auto tx = Transaction::begin(db);
    if (!tx) return fail(tx.error());
    if (auto applied = step.apply(db, startVersion); !applied) return applied;
    auto stamp = db.prepare("INSERT OR REPLACE INTO schema_meta (key, value) VALUES ('version', ?)");
    if (!stamp) return fail(stamp.error());
    // Written as text; storedSchemaNumber reads it back through parseSchemaNumber.
    stamp->bindAll(std::to_string(step.version));
    if (auto written = stamp->run(); !written) return written;
    return tx->commit();
}

}  // namespace

Result<void> migrateUpTo(Connection& db, int lastVersion) {
    // Should a view or other object already be named schema_meta, IF NOT EXISTS makes no table,
    // and the storedSchemaNumber call below refuses the file.
    if (auto meta = db.exec("CREATE TABLE IF NOT EXISTS schema_meta (key TEXT PRIMARY KEY, value TEXT)"); !meta) {
        return meta;
    }
    // Read once: every step is handed this starting number, not the version the steps before it
    // reached.
    auto startVersion = storedSchemaNumber(db, "version");
    if (!startVersion) return fail(startVersion.error());
    for (const Step& step : steps()) {
        // A file at 15 migrated up to 20 runs steps 16 through 20 and skips 21 and 22. A file
        // stamped above every step runs none and is not refused here.
        if (*startVersion >= step.version || step.version > lastVersion) continue;
        // A failed step stops migration: the steps before it stay committed, and the next open
        // starts from the last stamp written.
        if (auto done = runStep(db, step, *startVersion); !done) return done;
    }
    return {};
}

// from_chars alone would take a leading minus sign, so the first character must be a digit, and
// every character must be used: "22" gives 22, while "", "-1", "+3", " 7" and "12a" give nothing.
// A number too large for int also gives nothing.
std::optional<int> parseSchemaNumber(std::string_view text) {
    int number = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// NOCASE because SQLite matches table names without regard to case, so a table named SCHEMA_META
// is the same table.
bool schemaMetaIsTable(Connection& db) {
    // Views and virtual tables have no pages of their own (rootpage 0).
    auto query = db.prepare(
        "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'schema_meta' COLLATE NOCASE AND rootpage > 0");
    if (!query) return false;
    auto row = query->step();
    return row && *row;
}

// Returns 0 when no row has the key. A value that is NULL or not a plain number is an error
// quoting the stored text, such as "abc".
Result<int> storedSchemaNumber(Connection& db, const std::string& key) {
    // A view or virtual table in its place could answer anything, or never.
    if (!schemaMetaIsTable(db)) return fail("schema_meta is not a table");
    auto query = db.prepare("SELECT value FROM schema_meta WHERE key = ?");
    if (!query) return fail(query.error());
    query->bind(1, key);
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return 0;
    std::string text = query->text(0);
    auto number = query->isNull(0) ? std::nullopt : parseSchemaNumber(text);
    if (!number) return fail("the " + key + " of this database cannot be read: \"" + text + "\"");
    return *number;
}

bool hasColumn(Connection& db, const std::string& table, const std::string& column) {
    auto query = db.prepare("SELECT name FROM pragma_table_info(?)");
    if (!query) return false;
    query->bindAll(table);
    for (;;) {
        auto row = query->step();
        if (!row || !*row) return false;
        if (query->text(0) == column) return true;
    }
}

// Finds the newest version by running the whole chain once per process on a throwaway in-memory
// database and reading the stamp it reaches. If opening or migrating fails, the answer stays 0 for
// the rest of the process. call_once makes concurrent first callers wait for the one run.
int currentSchemaVersion() {
    static std::once_flag once;
    static int newest = 0;
    std::call_once(once, [] {
        auto memory = Connection::open(":memory:");
        // Only the numbered chain writes the version: the parts above keep their own.
        if (!memory || !migrateUpTo(*memory, std::numeric_limits<int>::max())) return;
        auto version = storedSchemaNumber(*memory, "version");
        newest = version ? *version : 0;
    });
    return newest;
}

}  // namespace fenrow
