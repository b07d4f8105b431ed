#include "store/sqlite.hpp"

namespace fenrow {

namespace {
constexpr int kBusyWaitMillis = 5000;
}  // namespace

Result<Connection> Connection::open(const std::string& path) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(message);
    }
    sqlite3_extended_result_codes(db, 1);
    // Other connections to the same file (the catalogue reading a file's
    // version, a database being switched away from) hold locks briefly; wait
    // for them instead of failing a user's change with "database is locked".
    sqlite3_busy_timeout(db, kBusyWaitMillis);
    return Connection(db);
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
    return Connection(db);
}

Connection::Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = other.db_;
        other.db_ = nullptr;
    }
    return *this;
}

Connection::~Connection() { sqlite3_close_v2(db_); }

std::string Connection::lastError() const { return db_ ? sqlite3_errmsg(db_) : "database is closed"; }

Result<void> Connection::exec(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : lastError();
        sqlite3_free(message);
        return fail(error);
    }
    return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        return fail(lastError());
    }
    return Statement(stmt, db_);
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(other.stmt_), db_(other.db_), bindError_(other.bindError_) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        db_ = other.db_;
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

Result<bool> Statement::step() {
    if (bindError_ != SQLITE_OK) return fail(sqlite3_errstr(bindError_));
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return fail(sqlite3_errmsg(db_));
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

Result<Transaction> Transaction::begin(Connection& connection) {
    if (auto started = connection.exec("BEGIN IMMEDIATE"); !started) return fail(started.error());
    return Transaction(connection);
}

Transaction::~Transaction() {
    if (connection_) (void)connection_->exec("ROLLBACK");
}

Result<void> Transaction::commit() {
    if (!connection_) return fail("transaction already finished");
    auto done = connection_->exec("COMMIT");
    if (done) connection_ = nullptr;
    return done;
}

}  // namespace fenrow
