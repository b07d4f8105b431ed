#include "store/change_history.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <set>
#include <string_view>

namespace fenrow {
namespace {

thread_local const std::string* namedOperation = nullptr;

// Typing in a free-text field saves every few hundred milliseconds; saves of
// the same rows by the same operation this close together are one step.
constexpr std::chrono::seconds kMergeWindow{60};

// Tables whose rows are not the household's data: the history itself, the
// schema's own bookkeeping, and SQLite's.
bool isRecorded(std::string_view table) {
    return table != kChangeHistoryTable && table != "schema_meta" && !table.starts_with("sqlite_");
}

int recordTable(void*, const char* table) { return isRecorded(table) ? 1 : 0; }

struct SqliteFree {
    void operator()(void* memory) const { sqlite3_free(memory); }
};

// A changeset as SQLite hands it out.
struct Changeset {
    std::unique_ptr<void, SqliteFree> bytes;
    int size = 0;

    static Changeset fromBlob(const std::vector<std::uint8_t>& blob) {
        Changeset copy;
        copy.size = static_cast<int>(blob.size());
        copy.bytes.reset(sqlite3_malloc(copy.size > 0 ? copy.size : 1));
        if (copy.size > 0 && copy.bytes) std::copy(blob.begin(), blob.end(), static_cast<std::uint8_t*>(copy.bytes.get()));
        return copy;
    }
    std::vector<std::uint8_t> blob() const {
        auto* start = static_cast<const std::uint8_t*>(bytes.get());
        return {start, start + size};
    }
};

Result<Changeset> inverted(const Changeset& changes) {
    Changeset inverse;
    void* out = nullptr;
    int rc = sqlite3changeset_invert(changes.size, changes.bytes.get(), &inverse.size, &out);
    inverse.bytes.reset(out);
    if (rc != SQLITE_OK) return fail(std::string("the change cannot be reversed: ") + sqlite3_errstr(rc));
    return inverse;
}

// Walks every row of a changeset; visit gets the iterator positioned on it.
template <class Visit>
Result<void> eachRow(const Changeset& changes, Visit&& visit) {
    sqlite3_changeset_iter* iterator = nullptr;
    if (int rc = sqlite3changeset_start(&iterator, changes.size, changes.bytes.get()); rc != SQLITE_OK) {
        return fail(std::string("the stored change cannot be read: ") + sqlite3_errstr(rc));
    }
    while (sqlite3changeset_next(iterator) == SQLITE_ROW) visit(iterator);
    if (int rc = sqlite3changeset_finalize(iterator); rc != SQLITE_OK) {
        return fail(std::string("the stored change cannot be read: ") + sqlite3_errstr(rc));
    }
    return {};
}

struct RowHeader {
    std::string table;
    int columns = 0;
    int op = 0;
};

RowHeader headerOf(sqlite3_changeset_iter* iterator) {
    const char* table = nullptr;
    RowHeader header;
    int indirect = 0;
    if (sqlite3changeset_op(iterator, &table, &header.columns, &header.op, &indirect) == SQLITE_OK && table) {
        header.table = table;
    }
    return header;
}

std::optional<std::string> valueText(sqlite3_value* value) {
    if (!value || sqlite3_value_type(value) == SQLITE_NULL) return std::nullopt;
    const auto* text = sqlite3_value_text(value);
    return text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt;
}

// Column `column` of the row as the change left it, else as it found it.
std::optional<std::string> rowValue(sqlite3_changeset_iter* iterator, int op, int column) {
    sqlite3_value* value = nullptr;
    if (op != SQLITE_DELETE && sqlite3changeset_new(iterator, column, &value) == SQLITE_OK && value) return valueText(value);
    if (op != SQLITE_INSERT && sqlite3changeset_old(iterator, column, &value) == SQLITE_OK && value) return valueText(value);
    return std::nullopt;
}

// The row's key as text, to tell whether two changes touched the same rows.
std::string rowKey(sqlite3_changeset_iter* iterator, const RowHeader& header) {
    unsigned char* primaryKey = nullptr;
    int columns = 0;
    std::string key = header.table;
    if (sqlite3changeset_pk(iterator, &primaryKey, &columns) != SQLITE_OK) return key;
    for (int column = 0; column < columns; ++column) {
        if (!primaryKey[column]) continue;
        key += '\x1f';
        key += rowValue(iterator, header.op, column).value_or("");
    }
    return key;
}

// Tables whose rows a person names, how, and how to read the name of one by id.
struct NamedTable {
    std::string_view table;
    std::string_view column;
    const char* lookup;
};
constexpr NamedTable kNamedTables[] = {
    {"expenses", "name", "SELECT name FROM expenses WHERE id = ?"},
    {"income", "name", "SELECT name FROM income WHERE id = ?"},
    {"bank_accounts", "name", "SELECT name FROM bank_accounts WHERE id = ?"},
    {"credit_cards", "name", "SELECT name FROM credit_cards WHERE id = ?"},
    {"loans", "name", "SELECT name FROM loans WHERE id = ?"},
    {"tags", "name", "SELECT name FROM tags WHERE id = ?"},
    {"plan_items", "name", "SELECT name FROM plan_items WHERE id = ?"},
    {"checks", "pay_to", "SELECT pay_to FROM checks WHERE id = ?"},
    {"negotiations", "collector", "SELECT collector FROM negotiations WHERE id = ?"},
    {"negotiation_letters", "title", "SELECT title FROM negotiation_letters WHERE id = ?"},
    {"negotiation_entries", "summary", "SELECT summary FROM negotiation_entries WHERE id = ?"},
    {"negotiation_attachments", "name", "SELECT name FROM negotiation_attachments WHERE id = ?"},
};

const NamedTable* namedTable(std::string_view table) {
    for (const auto& named : kNamedTables) {
        if (named.table == table) return &named;
    }
    return nullptr;
}

// The position of a table's column, or -1.
int columnIndex(Connection& db, std::string_view table, std::string_view column) {
    auto query = db.prepare("SELECT cid FROM pragma_table_info(?) WHERE name = ?");
    if (!query) return -1;
    query->bindAll(table, column);
    auto row = query->step();
    return row && *row ? static_cast<int>(query->integer(0)) : -1;
}

int columnCount(Connection& db, std::string_view table) {
    auto query = db.prepare("SELECT COUNT(*) FROM pragma_table_info(?)");
    if (!query) return -1;
    query->bindAll(table);
    auto row = query->step();
    return row && *row ? static_cast<int>(query->integer(0)) : -1;
}

// What a person calls the row: its name as it stands now, else as the change saw it.
std::optional<std::string> rowName(Connection& db, sqlite3_changeset_iter* iterator, const RowHeader& header) {
    const NamedTable* named = namedTable(header.table);
    if (!named) return std::nullopt;
    if (auto id = rowValue(iterator, header.op, 0)) {
        if (auto query = db.prepare(named->lookup)) {
            query->bindAll(*id);
            if (auto row = query->step(); row && *row) return query->text(0);
        }
    }
    int column = columnIndex(db, header.table, named->column);
    return column >= 0 ? rowValue(iterator, header.op, column) : std::nullopt;
}

std::string lowerWords(std::string_view camel) {
    std::string words;
    for (char c : camel) {
        if (std::isupper(static_cast<unsigned char>(c)) && !words.empty()) words += ' ';
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return words;
}

// "DeleteExpense" says what was done: "Deleted", and "expense" when no single row names it.
std::pair<std::string, std::string> verbAndObject(std::string_view operation) {
    std::size_t split = 1;
    while (split < operation.size() && !std::isupper(static_cast<unsigned char>(operation[split]))) ++split;
    std::string verb(operation.substr(0, split));
    std::string object = lowerWords(operation.substr(split));
    if (verb == "Set" || verb == "Toggle" || verb == "Update" || verb == "Edit") return {"Changed", object};
    return {verb + (verb.ends_with('e') ? "d" : "ed"), object};
}

// True when the operation's object starts with the table's row in words:
// "plan item disabled" and plan_items, "expense" and expenses.
bool objectIsTable(std::string_view object, std::string_view table) {
    std::string row(table);
    std::replace(row.begin(), row.end(), '_', ' ');
    if (row.ends_with("ies")) {
        row.replace(row.size() - 3, 3, "y");
    } else if (row.ends_with('s')) {
        row.pop_back();
    }
    return object == row || object.starts_with(row + " ");
}

// True when the operation's object is a table's rows in words, in the plural:
// "negotiations", "plan items" (but not "income", which has no plural).
bool namesSeveralRows(std::string_view object) {
    for (const auto& named : kNamedTables) {
        std::string rows(named.table);
        std::replace(rows.begin(), rows.end(), '_', ' ');
        if (rows.ends_with('s') && object == rows) return true;
    }
    return false;
}

// "Deleted Rent": the operation's verb with the name of the one row it
// changed in the foremost table where it changed just one, else the operation's object.
std::string describe(Connection& db, const std::string& operation, const Changeset& changes) {
    struct TableTally {
        std::string table;
        int rows = 0;
        std::optional<std::string> firstName;
    };
    std::vector<TableTally> tallies;
    (void)eachRow(changes, [&](sqlite3_changeset_iter* iterator) {
        RowHeader header = headerOf(iterator);
        if (!namedTable(header.table)) return;
        if (tallies.empty() || tallies.back().table != header.table) tallies.push_back({header.table, 0, std::nullopt});
        if (tallies.back().rows++ == 0) tallies.back().firstName = rowName(db, iterator, header);
    });
    auto [verb, object] = verbAndObject(operation);
    // An operation on several rows of a kind ("MergeNegotiations") names the
    // kind: how many rows it changed depends on whether an update happened to
    // write the values already there.
    if (namesSeveralRows(object)) return verb + " " + object;
    // The record the operation names ("DeleteNegotiationEntry": the entry),
    // else the one a person acted on before what hangs off it (a collector
    // before its entries, an entry before its attachments).
    for (const auto& tally : tallies) {
        if (tally.rows == 1 && tally.firstName && !tally.firstName->empty() && objectIsTable(object, tally.table)) {
            return verb + " " + *tally.firstName;
        }
    }
    for (const auto& named : kNamedTables) {
        for (const auto& tally : tallies) {
            if (tally.table != named.table || tally.rows != 1 || !tally.firstName || tally.firstName->empty()) continue;
            return verb + " " + *tally.firstName;
        }
    }
    return object.empty() ? verb : verb + " " + object;
}

// The rows a change updated, or nothing when it also added or removed rows:
// only edits of the same rows fold into one step, never a record's creation.
std::optional<std::set<std::string>> updatedRows(const Changeset& changes) {
    std::set<std::string> keys;
    bool onlyUpdates = true;
    (void)eachRow(changes, [&](sqlite3_changeset_iter* iterator) {
        RowHeader header = headerOf(iterator);
        onlyUpdates = onlyUpdates && header.op == SQLITE_UPDATE;
        keys.insert(rowKey(iterator, header));
    });
    if (!onlyUpdates) return std::nullopt;
    return keys;
}

bool tableExists(Connection& db, std::string_view table) {
    auto query = db.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    if (!query) return false;
    query->bindAll(table);
    auto row = query->step();
    return row && *row;
}

Result<void> ensureHistoryTable(Connection& db) {
    return db.exec(
        "CREATE TABLE IF NOT EXISTS change_history ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " operation TEXT NOT NULL,"
        " label TEXT NOT NULL,"
        " changes BLOB NOT NULL,"
        " undone INTEGER NOT NULL DEFAULT 0,"
        " made_at INTEGER NOT NULL)");
}

std::int64_t epochSeconds(Clock::time_point when) {
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

struct StoredStep {
    std::int64_t id = 0;
    std::string operation;
    std::string label;
    Changeset changes;
    std::int64_t madeAt = 0;
};

// The newest step still done (undone = 0) or the oldest undone one (undone = 1).
Result<std::optional<StoredStep>> edgeStep(Connection& db, bool undone) {
    if (!tableExists(db, kChangeHistoryTable)) return std::optional<StoredStep>{};
    auto query = db.prepare(undone ? "SELECT id, operation, label, changes, made_at FROM change_history"
                                     " WHERE undone = 1 ORDER BY id LIMIT 1"
                                   : "SELECT id, operation, label, changes, made_at FROM change_history"
                                     " WHERE undone = 0 ORDER BY id DESC LIMIT 1");
    if (!query) return fail(query.error());
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<StoredStep>{};
    return std::optional<StoredStep>{
        StoredStep{query->integer(0), query->text(1), query->text(2), Changeset::fromBlob(query->blob(3)), query->integer(4)}};
}

// Folds this change into the newest step when it is the same operation on
// the same rows moments later (typing that autosaves). True when folded.
Result<bool> mergeIntoNewest(Connection& db, const std::string& operation, const Changeset& changes,
                             std::int64_t madeAt) {
    auto newest = edgeStep(db, false);
    if (!newest) return fail(newest.error());
    if (!*newest || (*newest)->operation != operation || madeAt - (*newest)->madeAt > kMergeWindow.count()) return false;
    auto updated = updatedRows(changes);
    if (!updated || updatedRows((*newest)->changes) != updated) return false;
    Changeset merged;
    void* out = nullptr;
    int rc = sqlite3changeset_concat((*newest)->changes.size, (*newest)->changes.bytes.get(), changes.size,
                                     changes.bytes.get(), &merged.size, &out);
    merged.bytes.reset(out);
    if (rc != SQLITE_OK) return false;
    auto update = db.prepare("UPDATE change_history SET changes = ?, label = ?, made_at = ? WHERE id = ?");
    if (!update) return fail(update.error());
    update->bindBlob(1, merged.blob()).bind(2, describe(db, operation, merged)).bind(3, madeAt).bind(4, (*newest)->id);
    if (auto done = update->run(); !done) return fail(done.error());
    return true;
}

Result<void> appendStep(Connection& db, const std::string& operation, const Changeset& changes, std::int64_t madeAt) {
    if (auto cleared = db.exec("DELETE FROM change_history WHERE undone = 1"); !cleared) return cleared;
    auto merged = mergeIntoNewest(db, operation, changes, madeAt);
    if (!merged) return fail(merged.error());
    if (!*merged) {
        auto insert = db.prepare("INSERT INTO change_history (operation, label, changes, made_at) VALUES (?, ?, ?, ?)");
        if (!insert) return fail(insert.error());
        insert->bind(1, operation).bind(2, describe(db, operation, changes)).bindBlob(3, changes.blob()).bind(4, madeAt);
        if (auto done = insert->run(); !done) return done;
    }
    auto trim = db.prepare(
        "DELETE FROM change_history WHERE id NOT IN (SELECT id FROM change_history ORDER BY id DESC LIMIT ?)");
    if (!trim) return fail(trim.error());
    return trim->bindAll(kChangeHistoryLimit).run();
}

// What a refused undo or redo names: the first row it found moved on.
struct Conflict {
    bool found = false;
    RowHeader header;
    std::vector<std::optional<std::string>> values;  // the row as it stands, else as the step knew it
};

int onConflict(void* context, int kind, sqlite3_changeset_iter* iterator) {
    auto* conflict = static_cast<Conflict*>(context);
    if (conflict->found || kind == SQLITE_CHANGESET_FOREIGN_KEY) return SQLITE_CHANGESET_ABORT;
    conflict->found = true;
    conflict->header = headerOf(iterator);
    for (int column = 0; column < conflict->header.columns; ++column) {
        sqlite3_value* current = nullptr;
        if ((kind == SQLITE_CHANGESET_DATA || kind == SQLITE_CHANGESET_CONFLICT) &&
            sqlite3changeset_conflict(iterator, column, &current) == SQLITE_OK && current) {
            conflict->values.push_back(valueText(current));
        } else {
            conflict->values.push_back(rowValue(iterator, conflict->header.op, column));
        }
    }
    return SQLITE_CHANGESET_ABORT;
}

int applyEveryTable(void*, const char*) { return 1; }

// "Rent was changed since", or in general words when the row has no name.
std::string movedOnReason(Connection& db, const Conflict& conflict) {
    if (const NamedTable* named = namedTable(conflict.header.table)) {
        int column = columnIndex(db, conflict.header.table, named->column);
        if (column >= 0 && column < static_cast<int>(conflict.values.size()) && conflict.values[column] &&
            !conflict.values[column]->empty()) {
            return *conflict.values[column] + " was changed since";
        }
    }
    std::string_view table = conflict.header.table;
    if (table == "plans" || table.starts_with("plan_")) return "the plan was changed since";
    if (table == "settings") return "the settings were changed since";
    return "the data it touched was changed since";
}

// Every table the step touches still has the columns it had: SQLite would
// otherwise skip that table's rows, and the step would be half applied.
Result<void> refuseChangedShape(Connection& db, const Changeset& changes) {
    std::optional<std::string> reshaped;
    auto read = eachRow(changes, [&](sqlite3_changeset_iter* iterator) {
        RowHeader header = headerOf(iterator);
        if (!reshaped && (!isRecorded(header.table) || columnCount(db, header.table) != header.columns)) {
            reshaped = header.table;
        }
    });
    if (!read) return read;
    if (reshaped) return fail("the database was upgraded since");
    return {};
}

Result<void> applyChanges(Connection& db, const Changeset& changes) {
    if (auto shape = refuseChangedShape(db, changes); !shape) return shape;
    Conflict conflict;
    int rc = sqlite3changeset_apply(db.raw(), changes.size, changes.bytes.get(), applyEveryTable, onConflict, &conflict);
    if (conflict.found) return fail(movedOnReason(db, conflict));
    if (rc != SQLITE_OK) return fail(rc == SQLITE_ABORT ? "the data it touched was changed since" : db.lastError());
    return {};
}

Result<HistoryStep> moveStep(Connection& db, std::int64_t expectedId, bool redo) {
    auto step = edgeStep(db, redo);
    if (!step) return fail(step.error());
    if (!*step) return fail(redo ? "there is nothing to redo" : "there is nothing to undo");
    if (expectedId != 0 && (*step)->id != expectedId) {
        return fail("other changes came after it");
    }
    if (redo) {
        if (auto applied = applyChanges(db, (*step)->changes); !applied) return fail(applied.error());
    } else {
        auto inverse = inverted((*step)->changes);
        if (!inverse) return fail(inverse.error());
        if (auto applied = applyChanges(db, *inverse); !applied) return fail(applied.error());
    }
    auto mark = db.prepare("UPDATE change_history SET undone = ? WHERE id = ?");
    if (!mark) return fail(mark.error());
    if (auto done = mark->bindAll(!redo, (*step)->id).run(); !done) return fail(done.error());
    return HistoryStep{(*step)->id, (*step)->label};
}

}  // namespace

RecordedOperation::RecordedOperation(std::string name) : name_(std::move(name)), previous_(namedOperation) {
    namedOperation = &name_;
}

RecordedOperation::~RecordedOperation() { namedOperation = previous_; }

const std::string* RecordedOperation::current() { return namedOperation; }

Result<ChangeRecording> ChangeRecording::start(Connection& db, Clock::time_point now) {
    const std::string* operation = RecordedOperation::current();
    if (!operation) return ChangeRecording(nullptr, "", now);
    sqlite3_session* session = nullptr;
    if (int rc = sqlite3session_create(db.raw(), "main", &session); rc != SQLITE_OK) {
        return fail(std::string("the change could not be recorded for undo: ") + sqlite3_errstr(rc));
    }
    ChangeRecording recording(session, *operation, now);
    sqlite3session_table_filter(session, recordTable, nullptr);
    if (int rc = sqlite3session_attach(session, nullptr); rc != SQLITE_OK) {
        return fail(std::string("the change could not be recorded for undo: ") + sqlite3_errstr(rc));
    }
    return recording;
}

ChangeRecording::ChangeRecording(ChangeRecording&& other) noexcept
    : session_(other.session_), operation_(std::move(other.operation_)), now_(other.now_) {
    other.session_ = nullptr;
}

ChangeRecording::~ChangeRecording() {
    if (session_) sqlite3session_delete(session_);
}

Result<void> ChangeRecording::keep(Connection& db) {
    if (!session_) return {};
    Changeset changes;
    void* out = nullptr;
    int rc = sqlite3session_changeset(session_, &changes.size, &out);
    changes.bytes.reset(out);
    if (rc != SQLITE_OK) return fail(std::string("the change could not be recorded for undo: ") + sqlite3_errstr(rc));
    if (changes.size == 0) return {};
    if (auto made = ensureHistoryTable(db); !made) return made;
    return appendStep(db, operation_, changes, epochSeconds(now_));
}

UndoState readUndoState(Connection& db) {
    UndoState state;
    if (auto newest = edgeStep(db, false); newest && *newest) state.undo = HistoryStep{(*newest)->id, (*newest)->label};
    if (auto undone = edgeStep(db, true); undone && *undone) state.redo = HistoryStep{(*undone)->id, (*undone)->label};
    return state;
}

Result<HistoryStep> undoLatestChange(Connection& db, std::int64_t expectedId) { return moveStep(db, expectedId, false); }

Result<HistoryStep> redoLatestChange(Connection& db, std::int64_t expectedId) { return moveStep(db, expectedId, true); }

Result<void> forgetChangeHistory(Connection& db) {
    if (!tableExists(db, kChangeHistoryTable)) return {};
    if (auto wipe = db.exec("PRAGMA secure_delete = ON"); !wipe) return wipe;
    return db.exec("DELETE FROM change_history");
}

bool hasChangeHistory(Connection& db) {
    if (!tableExists(db, kChangeHistoryTable)) return false;
    auto query = db.prepare("SELECT EXISTS (SELECT 1 FROM change_history)");
    if (!query) return false;
    auto row = query->step();
    return row && *row && query->integer(0) != 0;
}

}  // namespace fenrow
