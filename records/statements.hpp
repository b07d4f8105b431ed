// How the record modules talk to SQLite: running one fixed statement with
// bound values, and reading a list of records row by row. A row holding a
// value that does not fit its field (a NULL, or text where a number belongs)
// is reported and skipped; SQLite would quietly read such values as 0, and a
// damaged row should not show up as a record full of zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/sqlite.hpp"
#include "util/log.hpp"
#include "util/result.hpp"

namespace fenrow {

class RowReader {
public:
    explicit RowReader(const Statement& row) : row_(row) {}

    // Each call reads the next column; the name only labels the problem text.
    std::string text(std::string_view name);
    double number(std::string_view name);
    int whole(std::string_view name);
    bool flag(std::string_view name);  // true for any non-zero value

    // The first column that did not fit, as a sentence; nothing when all did.
    const std::optional<std::string>& problem() const { return problem_; }

private:
    std::optional<std::int64_t> integer(std::string_view name);
    void note(std::string_view name, std::string_view what);

    const Statement& row_;
    int column_ = 0;
    std::optional<std::string> problem_;
};

// Prepares, binds and runs one statement that returns no rows.
template <class... Values>
Result<void> runStatement(Connection& db, std::string_view sql, const Values&... values) {
    auto statement = db.prepare(sql);
    if (!statement) return fail(statement.error());
    statement->bindAll(values...);
    return statement->run();
}

// Runs body inside one transaction, committed only when body succeeds.
template <class Body>
Result<void> inTransaction(Connection& db, Body&& body) {
    auto transaction = Transaction::begin(db);
    if (!transaction) return fail(transaction.error());
    if (auto done = body(); !done) return done;
    return transaction->commit();
}

// Reads every row of a fixed query through readRow(RowReader&) -> Record.
// A query that fails is logged as "<operation>: <error>" and gives an empty
// list; an unfit row is left out and, when logSkippedRows, logged as
// "<operation> scan: <problem>".
template <class Record, class ReadRow>
std::vector<Record> readList(Connection& db, std::string_view sql, std::string_view operation,
                             bool logSkippedRows, ReadRow readRow) {
    auto query = db.prepare(sql);
    if (!query) {
        logf("{}: {}", operation, query.error());
        return {};
    }
    std::vector<Record> records;
    for (;;) {
        auto row = query->step();
        if (!row) {
            logf("{}: {}", operation, row.error());
            return {};
        }
        if (!*row) return records;
        RowReader reader(*query);
        Record record = readRow(reader);
        if (reader.problem()) {
            if (logSkippedRows) logf("{} scan: {}", operation, *reader.problem());
            continue;
        }
        records.push_back(std::move(record));
    }
}

}  // namespace fenrow
