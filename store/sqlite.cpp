#include "store/sqlite.hpp"

namespace fenrow {

Result<Connection> Connection::open(const std::string& path, std::chrono::milliseconds busyTimeout) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    return Connection(db, busyTimeout);
}

Result<Connection> Connection::openReadOnly(const std::string& path, int busyMillis) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMillis);
    return Connection(db, std::chrono::milliseconds(busyMillis));
}

namespace {

// Called by SQLite every few hundred steps of a statement: a non-zero answer
// interrupts it.
int pastDeadline(void* deadline) {
    return std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(deadline);
}

// Called while another connection holds the file: wait a little and try
// again, until the deadline.
int retryUntilDeadline(void* deadline, int) {
    if (pastDeadline(deadline)) return 0;
    sqlite3_sleep(10);
    return 1;
}

}  // namespace

// Defensive mode keeps the schema from being rewritten by hand and shadow
// tables from being corrupted; an untrusted schema may call only functions
// SQLite marks harmless, and no virtual table it declares; with triggers and
// views off, nothing in the file runs code on our behalf: a trigger stays
// silent on our writes and a view can only fail. Cell-size checks turn a
// damaged page into an error rather than a wild read. The time limit covers
// the endless queries a crafted schema can still start.
Result<Connection> Connection::openUntrusted(const std::string& path, bool writable,
                                             std::chrono::milliseconds timeLimit) {
    sqlite3* db = nullptr;
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(message);
    }
    Connection connection(db);
    sqlite3_extended_result_codes(db, 1);
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},     {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
    };
    for (auto [setting, value] : settings) {
        if (sqlite3_db_config(db, setting, value, nullptr) != SQLITE_OK) return fail(connection.lastError());
    }
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    connection.deadline_ = std::make_unique<std::chrono::steady_clock::time_point>(
        std::chrono::steady_clock::now() + timeLimit);
    sqlite3_progress_handler(db, 100, pastDeadline, connection.deadline_.get());
    sqlite3_busy_handler(db, retryUntilDeadline, connection.deadline_.get());
    if (auto checked = connection.exec("PRAGMA cell_size_check = ON"); !checked) return fail(checked.error());
    return connection;
}

Connection::Connection(sqlite3* db, std::chrono::milliseconds busyTimeout)
    : db_(db),
      busyTimeout_(busyTimeout),
      writeFailure_(std::make_unique<std::optional<WriteFailure>>()),
      readFailure_(std::make_unique<std::optional<WriteFailure>>()) {}

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_),
      busyTimeout_(other.busyTimeout_),
      deadline_(std::move(other.deadline_)),
      writeFailure_(std::move(other.writeFailure_)),
      readFailure_(std::move(other.readFailure_)) {
    other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = other.db_;
        busyTimeout_ = other.busyTimeout_;
        deadline_ = std::move(other.deadline_);
        writeFailure_ = std::move(other.writeFailure_);
        readFailure_ = std::move(other.readFailure_);
        other.db_ = nullptr;
    }
    return *this;
}

void Connection::setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeout_ = timeout;
    waitWhenBusy(true);
}

void Connection::waitWhenBusy(bool wait) {
    // An untrusted connection keeps its own busy handler, bound to its deadline.
    if (db_ && !deadline_) sqlite3_busy_timeout(db_, wait ? static_cast<int>(busyTimeout_.count()) : 0);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

std::string Connection::lastError() const { return db_ ? sqlite3_errmsg(db_) : "database is closed"; }

Result<void> Connection::exec(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    if (int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message); rc != SQLITE_OK) {
        std::string error = message ? message : lastError();
        sqlite3_free(message);
        // exec runs BEGIN, COMMIT and schema changes: every failure is a failed write.
        if (!*writeFailure_) *writeFailure_ = WriteFailure{error, sqlite3_extended_errcode(db_)};
        return fail(error);
    }
    return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        // Preparing reads the schema, so a file held by another program fails here first.
        if (!*readFailure_) *readFailure_ = WriteFailure{lastError(), sqlite3_extended_errcode(db_)};
        return fail(lastError());
    }
    return Statement(stmt, db_, writeFailure_.get(), readFailure_.get());
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(other.stmt_),
      db_(other.db_),
      writeFailure_(other.writeFailure_),
      readFailure_(other.readFailure_),
      bindError_(other.bindError_) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        db_ = other.db_;
        writeFailure_ = other.writeFailure_;
        readFailure_ = other.readFailure_;
        bindError_ = other.bindError_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// A failed bind is remembered and reported by the next step(), so callers can
// chain binds without checking each one.
Statement& Statement::bind(int index, std::string_view text) {
    int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) bindError_ = rc;
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    int rc = sqlite3_bind_int64(stmt_, index, number);
    if (rc != SQLITE_OK) bindError_ = rc;
    return *this;
}

Statement& Statement::bind(int index, double number) {
    int rc = sqlite3_bind_double(stmt_, index, number);
    if (rc != SQLITE_OK) bindError_ = rc;
    return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<std::uint8_t>& bytes) {
    // An empty vector has no data pointer; bind a zero-length blob rather than NULL.
    int rc = bytes.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                           : sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                                               SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) bindError_ = rc;
    return *this;
}

Statement& Statement::bindNull(int index) {
    int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) bindError_ = rc;
    return *this;
}

// A failing statement is noted on its connection (the first one of each
// kind): a write so the change is refused, a read so the answer built from
// what was read is not passed off as complete.
Error Statement::failed(int code, std::string message) {
    auto* noted = sqlite3_stmt_readonly(stmt_) ? readFailure_ : writeFailure_;
    if (noted && !*noted) *noted = WriteFailure{message, code};
    return fail(std::move(message));
}

Result<bool> Statement::step() {
    if (bindError_ != SQLITE_OK) return failed(bindError_, sqlite3_errstr(bindError_));
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return failed(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

Result<void> Statement::run() {
    for (;;) {
        auto more = step();
        if (!more) return fail(more.error());
        if (!*more) return {};
    }
}

Result<void> Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    bindError_ = SQLITE_OK;
    return {};
}

std::string Statement::text(int column) const {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::vector<std::uint8_t> Statement::blob(int column) const {
    auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{};
}

// BEGIN IMMEDIATE takes the write lock at once (waiting up to the busy
// timeout) rather than at the first write, where SQLite could only fail.
Result<Transaction> Transaction::begin(Connection& connection) {
    const bool nested = connection.inTransaction();
    if (auto started = connection.exec(nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE"); !started) {
        return fail(started.error());
    }
    return Transaction(connection, nested);
}

Transaction::~Transaction() {
    if (!connection_) return;
    if (nested_) {
        (void)connection_->exec("ROLLBACK TO nested; RELEASE nested");
    } else if (connection_->inTransaction()) {
        (void)connection_->exec("ROLLBACK");
    }
}

Result<void> Transaction::commit() {
    if (!connection_) return fail("transaction already finished");
    auto done = connection_->exec(nested_ ? "RELEASE nested" : "COMMIT");
    if (done) connection_ = nullptr;
    return done;
}

}  // namespace fenrow
