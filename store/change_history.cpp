#include "store/change_history.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <set>
#include <string_view>

#include "store/foreign_schema.hpp"
#include "store/undo_steps.hpp"

namespace fenrow {
namespace {

thread_local const std::string* namedOperation = nullptr;

// Typing in a free-text field saves every few hundred milliseconds; saves of
// the same field of the same row this close together are one step.
constexpr std::chrono::seconds kMergeWindow{60};

// The fields the page saves as the user types, by the operation that saves them.
struct TypedField {
    std::string_view operation;
    std::string_view table;
    std::string_view column;
};
constexpr TypedField kTypedFields[] = {
    {"SaveNegotiation", "negotiations", "notes"},
    {"SaveNegotiationLetter", "negotiation_letters", "body"},
    {"SaveNegotiationLetter", "negotiation_letters", "title"},
};
// Written by every save of a typed field, beside the field itself.
constexpr std::string_view kSavedAtColumn = "updated_at";

// Operations that flip one flag of a row, and what the step says in each direction.
struct FlagLabel {
    std::string_view operation;
    std::string_view table;
    std::string_view column;
    std::string_view set[2];      // words before and after the name when the flag became 1
    std::string_view cleared[2];  // and when it became 0
};
constexpr FlagLabel kFlagLabels[] = {
    {"TogglePlanItem", "plan_items", "paid", {"Marked ", " paid"}, {"Marked ", " unpaid"}},
    {"TogglePlanItemDisabled", "plan_items", "disabled", {"Disabled ", ""}, {"Enabled ", ""}},
    {"ToggleExpenseActive", "expenses", "active", {"Resumed ", ""}, {"Paused ", ""}},
    {"ToggleIncomeActive", "income", "active", {"Resumed ", ""}, {"Paused ", ""}},
    {"ToggleBankAccountActive", "bank_accounts", "active", {"Resumed ", ""}, {"Paused ", ""}},
    {"ToggleCreditCardActive", "credit_cards", "active", {"Resumed ", ""}, {"Paused ", ""}},
    {"ToggleLoanActive", "loans", "active", {"Resumed ", ""}, {"Paused ", ""}},
};

// The history table exactly as this program makes it; sqlite_schema keeps
// this text (without "IF NOT EXISTS"), which is how a foreign one is told apart.
constexpr std::string_view kHistoryColumns =
    "change_history ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " operation TEXT NOT NULL,"
    " label TEXT NOT NULL,"
    " changes BLOB NOT NULL,"
    " undone INTEGER NOT NULL DEFAULT 0,"
    " made_at INTEGER NOT NULL)";

// Tables whose rows are not the household's data: the history itself, the
// schema's own bookkeeping, and SQLite's.
bool isRecorded(std::string_view table) {
    return table != kChangeHistoryTable && table != "schema_meta" && !table.starts_with("sqlite_");
}

int recordTable(void*, const char* table) { return isRecorded(table) ? 1 : 0; }

// Runs one statement with its parameters bound in order.
template <class... Values>
Result<void> runStatement(Connection& db, std::string_view sql, const Values&... values) {
    auto statement = db.prepare(sql);
    if (!statement) return fail(statement.error());
    return statement->bindAll(values...).run();
}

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

// "Marked Daycare paid", "Paused Gym": how a flag operation left its row.
std::optional<std::string> describeFlag(Connection& db, const std::string& operation, const Changeset& changes) {
    const FlagLabel* flag = nullptr;
    for (const auto& candidate : kFlagLabels) {
        if (candidate.operation == operation) flag = &candidate;
    }
    if (!flag) return std::nullopt;
    const int column = columnIndex(db, flag->table, flag->column);
    std::optional<std::string> label;
    (void)eachRow(changes, [&](sqlite3_changeset_iter* iterator) {
        RowHeader header = headerOf(iterator);
        if (label || header.table != flag->table || header.op != SQLITE_UPDATE || column < 0) return;
        sqlite3_value* value = nullptr;
        if (sqlite3changeset_new(iterator, column, &value) != SQLITE_OK || !value) return;
        auto name = rowName(db, iterator, header);
        if (!name || name->empty()) return;
        const auto& words = sqlite3_value_int64(value) != 0 ? flag->set : flag->cleared;
        label = std::string(words[0]) + *name + std::string(words[1]);
    });
    return label;
}

// "Deleted Rent": the operation's verb with the name of the one row it
// changed in the foremost table where it changed just one, else the operation's object.
std::string describe(Connection& db, const std::string& operation, const Changeset& changes) {
    if (auto flag = describeFlag(db, operation, changes)) return *flag;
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

// The field a change typed into, as "table, row, column", or nothing when the
// change did anything else: only saves of one typed field fold into one step,
// never a tick, a switch or a form's save.
std::optional<std::string> typedEdit(Connection& db, const std::string& operation, const Changeset& changes) {
    std::optional<std::string> edit;
    int rows = 0;
    (void)eachRow(changes, [&](sqlite3_changeset_iter* iterator) {
        RowHeader header = headerOf(iterator);
        if (++rows > 1 || header.op != SQLITE_UPDATE) return;
        const int savedAt = columnIndex(db, header.table, kSavedAtColumn);
        std::optional<int> typed;
        for (int column = 0; column < header.columns; ++column) {
            sqlite3_value* value = nullptr;
            if (sqlite3changeset_new(iterator, column, &value) != SQLITE_OK || !value || column == savedAt) continue;
            if (typed) return;  // more than one field changed
            typed = column;
        }
        if (!typed) return;
        for (const auto& field : kTypedFields) {
            if (field.operation == operation && field.table == header.table &&
                columnIndex(db, header.table, field.column) == *typed) {
                edit = rowKey(iterator, header) + '\x1f' + std::string(field.column);
            }
        }
    });
    if (rows != 1) return std::nullopt;
    return edit;
}

bool tableExists(Connection& db, std::string_view table) {
    auto query = db.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    if (!query) return false;
    query->bindAll(table);
    auto row = query->step();
    return row && *row;
}

Result<void> ensureHistoryTable(Connection& db) {
    return db.exec("CREATE TABLE IF NOT EXISTS " + std::string(kHistoryColumns));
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
// A change too large to keep is remembered with no changes: it is no step.
Result<std::optional<StoredStep>> edgeStep(Connection& db, bool undone) {
    if (!tableExists(db, kChangeHistoryTable)) return std::optional<StoredStep>{};
    auto query = db.prepare(undone ? "SELECT id, operation, label, changes, made_at FROM change_history"
                                     " WHERE undone = 1 AND length(changes) > 0 ORDER BY id LIMIT 1"
                                   : "SELECT id, operation, label, changes, made_at FROM change_history"
                                     " WHERE undone = 0 AND length(changes) > 0 ORDER BY id DESC LIMIT 1");
    if (!query) return fail(query.error());
    auto row = query->step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<StoredStep>{};
    return std::optional<StoredStep>{
        StoredStep{query->integer(0), query->text(1), query->text(2), Changeset::fromBlob(query->blob(3)), query->integer(4)}};
}

// Folds this change into the newest step when it is the same operation
// typing into the same field moments later. True when folded; a fold that
// leaves nothing changed (the text typed back as it was) leaves no step.
Result<bool> mergeIntoNewest(Connection& db, const std::string& operation, const Changeset& changes,
                             std::int64_t madeAt) {
    auto newest = edgeStep(db, false);
    if (!newest) return fail(newest.error());
    if (!*newest || (*newest)->operation != operation || madeAt - (*newest)->madeAt > kMergeWindow.count()) return false;
    auto typed = typedEdit(db, operation, changes);
    if (!typed || typedEdit(db, operation, (*newest)->changes) != typed) return false;
    Changeset merged;
    void* out = nullptr;
    int rc = sqlite3changeset_concat((*newest)->changes.size, (*newest)->changes.bytes.get(), changes.size,
                                     changes.bytes.get(), &merged.size, &out);
    merged.bytes.reset(out);
    if (rc != SQLITE_OK) return false;
    if (merged.size == 0) {
        if (auto dropped = runStatement(db, "DELETE FROM change_history WHERE id = ?", (*newest)->id); !dropped) {
            return fail(dropped.error());
        }
        return true;
    }
    auto update = db.prepare("UPDATE change_history SET changes = ?, label = ?, made_at = ? WHERE id = ?");
    if (!update) return fail(update.error());
    update->bindBlob(1, merged.blob()).bind(2, describe(db, operation, merged)).bind(3, madeAt).bind(4, (*newest)->id);
    if (auto done = update->run(); !done) return fail(done.error());
    return true;
}

// Forgets the oldest steps past the count and past the bytes the history may hold.
Result<void> trimHistory(Connection& db) {
    if (auto trimmed = runStatement(db,
                                    "DELETE FROM change_history WHERE id NOT IN"
                                    " (SELECT id FROM change_history ORDER BY id DESC LIMIT ?)",
                                    kChangeHistoryLimit);
        !trimmed) {
        return trimmed;
    }
    return runStatement(db,
                        "DELETE FROM change_history WHERE id IN (SELECT id FROM"
                        " (SELECT id, SUM(length(changes)) OVER (ORDER BY id DESC) AS held FROM change_history)"
                        " WHERE held > ?)",
                        kChangeHistoryByteLimit);
}

// A change too large to keep: the history before it ends, and only its label
// stays, so the page can say it can't be undone.
Result<void> rememberNotKept(Connection& db, const std::string& operation, const Changeset& changes,
                             std::int64_t madeAt) {
    const std::string label = describe(db, operation, changes);
    if (auto cleared = db.exec("DELETE FROM change_history"); !cleared) return cleared;
    return runStatement(db, "INSERT INTO change_history (operation, label, changes, made_at) VALUES (?, ?, X'', ?)",
                        operation, label, madeAt);
}

Result<void> appendStep(Connection& db, const std::string& operation, const Changeset& changes, std::int64_t madeAt) {
    if (changes.size > kChangeHistoryByteLimit) return rememberNotKept(db, operation, changes, madeAt);
    // Steps undone, and a change not kept, are left behind by a new change.
    if (auto cleared = db.exec("DELETE FROM change_history WHERE undone = 1 OR length(changes) = 0"); !cleared) {
        return cleared;
    }
    auto merged = mergeIntoNewest(db, operation, changes, madeAt);
    if (!merged) return fail(merged.error());
    if (!*merged) {
        auto insert = db.prepare("INSERT INTO change_history (operation, label, changes, made_at) VALUES (?, ?, ?, ?)");
        if (!insert) return fail(insert.error());
        insert->bind(1, operation).bind(2, describe(db, operation, changes)).bindBlob(3, changes.blob()).bind(4, madeAt);
        if (auto done = insert->run(); !done) return done;
    }
    return trimHistory(db);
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
// Answers why not, when not.
Result<std::optional<std::string>> changedShape(Connection& db, const Changeset& changes) {
    std::optional<std::string> reshaped;
    auto read = eachRow(changes, [&](sqlite3_changeset_iter* iterator) {
        RowHeader header = headerOf(iterator);
        if (!reshaped && (!isRecorded(header.table) || columnCount(db, header.table) != header.columns)) {
            reshaped = header.table;
        }
    });
    if (!read) return std::optional<std::string>("the stored change cannot be read");
    if (reshaped) return std::optional<std::string>("the database was upgraded since");
    return std::optional<std::string>{};
}

// Applies the changes whole, or answers why they cannot be: the rows they
// touch moved on. An error is a failure of the database itself.
Result<std::optional<std::string>> applyChanges(Connection& db, const Changeset& changes) {
    auto shape = changedShape(db, changes);
    if (!shape || *shape) return shape;
    Conflict conflict;
    int rc = sqlite3changeset_apply(db.raw(), changes.size, changes.bytes.get(), applyEveryTable, onConflict, &conflict);
    if (conflict.found) return std::optional<std::string>(movedOnReason(db, conflict));
    if (rc == SQLITE_ABORT) return std::optional<std::string>("the data it touched was changed since");
    if (rc == SQLITE_CORRUPT) return std::optional<std::string>("the stored change cannot be read");
    if (rc != SQLITE_OK) return fail(db.lastError());
    return std::optional<std::string>{};
}

Result<StepMove> moveStep(Connection& db, std::int64_t expectedId, bool redo) {
    auto step = edgeStep(db, redo);
    if (!step) return fail(step.error());
    if (!*step) return fail(redo ? "there is nothing to redo" : "there is nothing to undo");
    if (expectedId != 0 && (*step)->id != expectedId) {
        return fail("other changes came after it");
    }
    StepMove move{HistoryStep{(*step)->id, (*step)->label}, std::nullopt};
    if (redo) {
        auto applied = applyChanges(db, (*step)->changes);
        if (!applied) return fail(applied.error());
        move.refused = *applied;
    } else if (auto inverse = inverted((*step)->changes); !inverse) {
        move.refused = "the stored change cannot be read";
    } else {
        auto applied = applyChanges(db, *inverse);
        if (!applied) return fail(applied.error());
        move.refused = *applied;
    }
    // A step that can never apply again would stand in front of every older one.
    auto settled = move.refused ? runStatement(db, "DELETE FROM change_history WHERE id = ?", move.step.id)
                                : runStatement(db, "UPDATE change_history SET undone = ? WHERE id = ?", !redo, move.step.id);
    if (!settled) return fail(settled.error());
    return move;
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

std::optional<HistoryStep> readNotKeptChange(Connection& db) {
    if (!tableExists(db, kChangeHistoryTable)) return std::nullopt;
    auto query = db.prepare("SELECT id, label FROM change_history WHERE length(changes) = 0 ORDER BY id DESC LIMIT 1");
    if (!query) return std::nullopt;
    auto row = query->step();
    if (!row || !*row) return std::nullopt;
    return HistoryStep{query->integer(0), query->text(1)};
}

Result<StepMove> takeBackLatestChange(Connection& db, std::int64_t expectedId) { return moveStep(db, expectedId, false); }

Result<StepMove> makeAgainLatestChange(Connection& db, std::int64_t expectedId) { return moveStep(db, expectedId, true); }

Result<void> forgetChangeHistory(Connection& db) {
    if (!tableExists(db, kChangeHistoryTable)) return {};
    if (auto wipe = db.exec("PRAGMA secure_delete = ON"); !wipe) return wipe;
    return db.exec("DELETE FROM change_history");
}

Result<void> removeChangeHistory(Connection& db) {
    if (auto wipe = db.exec("PRAGMA secure_delete = ON"); !wipe) return wipe;
    std::vector<std::string> found;
    if (auto query = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE")) {
        query->bindAll(kChangeHistoryTable);
        while (auto row = query->step()) {
            if (!*row) break;
            found.push_back(query->text(0));
        }
    } else {
        return fail(query.error());
    }
    for (const auto& name : found) {
        if (auto dropped = db.exec("DROP TABLE " + quotedName(name)); !dropped) return dropped;
    }
    return {};
}

bool changeHistoryIsOurs(Connection& db) {
    // Anything named after the table, or built on it, beside the table itself.
    auto query = db.prepare(
        "SELECT type, name, sql FROM sqlite_schema"
        " WHERE name = ?1 COLLATE NOCASE OR (tbl_name = ?1 COLLATE NOCASE AND type <> 'table')");
    if (!query) return false;
    query->bindAll(kChangeHistoryTable);
    for (;;) {
        auto row = query->step();
        if (!row) return false;
        if (!*row) return true;
        if (query->text(0) != "table" || query->text(1) != kChangeHistoryTable ||
            query->text(2) != "CREATE TABLE " + std::string(kHistoryColumns)) {
            return false;
        }
    }
}

bool hasChangeHistory(Connection& db) {
    if (!tableExists(db, kChangeHistoryTable)) return false;
    auto query = db.prepare("SELECT EXISTS (SELECT 1 FROM change_history)");
    if (!query) return false;
    auto row = query->step();
    return row && *row && query->integer(0) != 0;
}

}  // namespace fenrow
