// Thin RAII wrappers over the SQLite C API: one connection, prepared statements
// with bound parameters, and a transaction guard. Every SQL text used by the
// program is a fixed string; values always travel as bound parameters.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace fenrow {

class Statement;

// How long a statement waits for another connection (a second program, a
// backup tool, the sqlite3 shell) to let go of the database before it fails.
inline constexpr std::chrono::milliseconds defaultBusyTimeout{5000};

// The first write that failed on a connection since it was last cleared:
// SQLite's message and result code. Routines that log a failed write and
// carry on still leave it here, so the caller can refuse to report success.
struct WriteFailure {
    std::string message;
    int code = SQLITE_OK;

    // True when another connection held the database past the busy timeout.
    bool busy() const { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
};

class Connection {
public:
    // Opens (creating if missing) the file at path; ":memory:" for a private
    // in-memory database. Statements wait up to busyTimeout for other connections.
    static Result<Connection> open(const std::string& path,
                                   std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    // Opens an existing file for reading only, never creating it; waits up to
    // busyMillis for a writer on another connection to finish.
    static Result<Connection> openReadOnly(const std::string& path, int busyMillis);

    // Opens an existing file that came from elsewhere and may have been made
    // to attack its reader. Its triggers and views never run, functions in its
    // schema are limited to harmless ones, its schema cannot be written by
    // hand, and every statement (waiting for locks included) fails once
    // timeLimit has passed since opening. Writable only when asked.
    static Result<Connection> openUntrusted(const std::string& path, bool writable,
                                            std::chrono::milliseconds timeLimit);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs one or more statements without parameters (schema changes, BEGIN, COMMIT).
    Result<void> exec(std::string_view sql);

    // Prepares one statement; the error carries SQLite's message.
    Result<Statement> prepare(std::string_view sql);

    std::string lastError() const;
    sqlite3* raw() const { return db_; }

    // True while a transaction is open on this connection.
    bool inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

    // The first failed write since forgetWriteFailure(), if any.
    const std::optional<WriteFailure>& writeFailure() const { return *writeFailure_; }
    void forgetWriteFailure() { writeFailure_->reset(); }

    // The first failed read (a statement that could not be prepared or a
    // read-only one that failed) since forgetReadFailure(), if any. Readers
    // log and answer what they have; the caller tells the page it failed.
    const std::optional<WriteFailure>& readFailure() const { return *readFailure_; }
    void forgetReadFailure() { readFailure_->reset(); }

    // How long statements wait for another connection to let go of the file.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds busyTimeout() const { return busyTimeout_; }

    // Whether statements wait the busy timeout for another connection (true,
    // as opened) or fail at once while the file is held.
    void waitWhenBusy(bool wait);

private:
    explicit Connection(sqlite3* db, std::chrono::milliseconds busyTimeout = {});
    sqlite3* db_ = nullptr;
    std::chrono::milliseconds busyTimeout_{0};
    // When an untrusted connection stops working; on the heap, since SQLite
    // keeps a pointer to it across moves of the connection.
    std::unique_ptr<std::chrono::steady_clock::time_point> deadline_;
    // On the heap so statements keep a valid pointer when the connection moves.
    std::unique_ptr<std::optional<WriteFailure>> writeFailure_;
    std::unique_ptr<std::optional<WriteFailure>> readFailure_;
};

class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds parameters 1..n in order; returns *this so calls chain.
    template <class... Values>
    Statement& bindAll(const Values&... values) {
        int index = 1;
        (bind(index++, values), ...);
        return *this;
    }
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, std::int64_t number);
    Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
    Statement& bind(int index, bool flag) { return bind(index, static_cast<std::int64_t>(flag ? 1 : 0)); }
    Statement& bind(int index, double number);
    Statement& bindBlob(int index, const std::vector<std::uint8_t>& bytes);
    Statement& bindNull(int index);

    // Advances to the next row: true for a row, false when done, an error otherwise.
    Result<bool> step();
    // Runs a statement that returns no rows to completion.
    Result<void> run();
    Result<void> reset();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db, std::optional<WriteFailure>* writeFailure,
              std::optional<WriteFailure>* readFailure)
        : stmt_(stmt), db_(db), writeFailure_(writeFailure), readFailure_(readFailure) {}
    Error failed(int code, std::string message);

    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
    std::optional<WriteFailure>* writeFailure_ = nullptr;
    std::optional<WriteFailure>* readFailure_ = nullptr;
    int bindError_ = SQLITE_OK;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit()
// succeeded. Begun inside another transaction it is a savepoint, so a routine
// that keeps its own steps together can also run as part of a larger change.
class Transaction {
public:
    static Result<Transaction> begin(Connection& connection);
    Transaction(Transaction&& other) noexcept : connection_(other.connection_), nested_(other.nested_) {
        other.connection_ = nullptr;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    Result<void> commit();

private:
    Transaction(Connection& connection, bool nested) : connection_(&connection), nested_(nested) {}
    Connection* connection_;
    bool nested_;
};

}  // namespace fenrow
