// The record benchmarks' workload, shared by records_bench.cpp (timings) and
// programs/list_instructions.cpp (instruction counts): an App over a fresh
// database file holding a household, and the floors its list and its write
// are measured against.
//   - The list's floor reads the same expense and tag-link rows with plain
//     queries, every column read, nothing kept.
//   - The write's floor is one INSERT and its COMMIT with write-ahead logging
//     and full sync, on a file of its own.
#pragma once

#include <string>
#include <vector>

#include "app/app.hpp"
#include "bench/scratch_database.hpp"
#include "records/expenses.hpp"
#include "records/records.hpp"
#include "util/uuid.hpp"

namespace fenrow::bench {

// Calls an operation through the bridge, as a host does, and answers its JSON text.
inline std::string callBridge(App& app, std::string_view operation, std::string_view arguments) {
    BridgeReply reply = app.call(operation, arguments);
    check(reply.kind == BridgeReply::Kind::Ok, std::string(operation) + ": " + reply.body);
    return reply.body;
}

// Fills the App's household in one transaction: `expenses` expenses across
// every recurrence (in place of a new file's samples), every fourth with one
// of three tags, and two income sources.
inline void fillExpenses(App& app, int expenses) {
    app.database()->use([&](Connection& db) {
        check(db.exec("BEGIN; DELETE FROM expenses").ok(), "clearing samples");
        std::vector<std::string> tags;
        for (const char* name : {"Home", "Car", "Fun"}) {
            check(insertTag(db, name, "blue").ok(), "adding a tag");
        }
        for (const Tag& tag : readTags(db)) tags.push_back(tag.id);
        const char* recurrences[] = {"monthly", "weekly", "biweekly", "quarterly", "yearly"};
        for (int n = 0; n < expenses; ++n) {
            const std::string recurrence = recurrences[n % 5];
            const bool weekday = recurrence == "weekly" || recurrence == "biweekly";
            const int day = weekday ? 1 + n % 7 : n % 29;  // some monthly bills without a day
            const int month = recurrence == "quarterly" || recurrence == "yearly" ? 1 + n % 12 : 0;
            auto id = insertExpense(db, "Bill " + std::to_string(n), 12 + n * 0.25, recurrence, day, month);
            check(id.ok(), "adding an expense");
            if (n % 4 == 0) check(setExpenseTags(db, *id, {tags[n % 3]}).ok(), "tagging an expense");
        }
        check(db.exec("COMMIT").ok(), "committing the household");
    });
    callBridge(app, "AddIncome", R"(["Salary", 1850, "weekly", 5, 0])");
    callBridge(app, "AddIncome", R"(["Rent from the flat", 650, "monthly", 1, 0])");
}

// Adds a six-period weekly plan that the writes then carry their changes into.
inline void addPlan(App& app) {
    callBridge(app, "SavePaydaySettings", R"(["weekly", 5, 0])");
    callBridge(app, "GeneratePlan", "[6]");
}

// An App over a fresh database file in the temporary folder.
struct ScratchApp {
    explicit ScratchApp(const char* name) : file(name) { app.useDatabase(file.database); }
    ~ScratchApp() { app.useDatabase(nullptr); }
    ScratchDatabase file;
    App app;
};

// Reads every expense row and every tag link the plain way, each column as
// SQLite hands it out; answers the rows read.
inline std::size_t readListFloor(Connection& db) {
    std::size_t rows = 0;
    for (const char* sql : {"SELECT id, name, amount, recurrence, due_day, due_month, active, anchor_date FROM expenses",
                            "SELECT expense_id, tag_id FROM expense_tags"}) {
        sqlite3_stmt* query = nullptr;
        check(sqlite3_prepare_v2(db.raw(), sql, -1, &query, nullptr) == SQLITE_OK, "preparing the floor's query");
        while (sqlite3_step(query) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(query); ++column) {
                const unsigned char* value = sqlite3_column_text(query, column);
                asm volatile("" : : "r"(value) : "memory");
            }
            ++rows;
        }
        sqlite3_finalize(query);
    }
    return rows;
}

// The write's floor: a file in write-ahead logging with full sync, holding
// one table shaped like the expenses.
inline Connection openWriteFloor(const std::string& path) {
    auto db = Connection::open(path);
    check(db.ok(), "opening the floor's file");
    check(db->exec("PRAGMA journal_mode = WAL").ok(), "write-ahead logging");
    check(db->exec("PRAGMA synchronous = FULL").ok(), "full sync");
    check(db->exec("CREATE TABLE IF NOT EXISTS rows (id TEXT PRIMARY KEY, name TEXT, amount REAL, recurrence TEXT,"
                   " due_day INTEGER, due_month INTEGER, active INTEGER)")
              .ok(),
          "making the floor's table");
    return std::move(*db);
}

// One INSERT and its COMMIT.
inline void writeFloorRow(Connection& db, int n) {
    check(db.exec("BEGIN").ok(), "beginning the floor's write");
    auto insert = db.prepare("INSERT INTO rows VALUES (?, ?, ?, 'monthly', 1, 0, 1)");
    check(insert.ok(), "preparing the floor's write");
    insert->bindAll(newUuid(), "Bill " + std::to_string(n), 12.5);
    check(insert->run().ok(), "the floor's write");
    check(db.exec("COMMIT").ok(), "committing the floor's write");
}

}  // namespace fenrow::bench
