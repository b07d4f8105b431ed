// The negotiation tables keep their own version (schema_meta's
// negotiations_version, '1' to '5') and migrate at every open, after the main
// chain. Each level runs in one transaction with its version stamp, so a level
// that fails halfway leaves nothing behind and is retried whole next time.
#include "negotiations/migrate.hpp"

#include <string>
#include <vector>

#include "negotiations/letter_template.hpp"
#include "records/statements.hpp"
#include "store/schema.hpp"
#include "store/whole_rows.hpp"
#include "util/timestamp.hpp"
#include "util/uuid.hpp"

namespace fenrow {
namespace {

// A negotiation written before accounts had their own table.
struct LegacyNegotiation {
    // The negotiation's id, which becomes negotiation_id of the account made from it.
    std::string id;
    std::string creditor;
    std::string reference;
    std::string createdAt;
    // Read with real(4); stays 0 only if the query yields no row, because every found row sets it.
    double claimed = 0;
};

// INSERT OR REPLACE overwrites the one key, and the version is stored as text, for example "4".
// Each level calls this inside its own transaction.
Result<void> stampVersion(Connection& db, int version) {
    return runStatement(db, "INSERT OR REPLACE INTO schema_meta (key, value) VALUES ('negotiations_version', ?)",
                        std::to_string(version));
}

// Level 1. IF NOT EXISTS lets it run on a file that already has these tables. The entries table
// gets its account_id column only at level 4.
Result<void> createNegotiationsAndEntries(Connection& db) {
    return db.exec(
        "CREATE TABLE IF NOT EXISTS negotiations ("
        " id TEXT PRIMARY KEY,"
        " person TEXT NOT NULL DEFAULT '',"
        " collector TEXT NOT NULL,"
        " reference TEXT NOT NULL DEFAULT '',"
        " original_creditor TEXT NOT NULL DEFAULT '',"
        " claimed REAL NOT NULL DEFAULT 0,"
        " status TEXT NOT NULL DEFAULT 'open',"
        " next_step TEXT NOT NULL DEFAULT '',"
        " phone TEXT NOT NULL DEFAULT '',"
        " email TEXT NOT NULL DEFAULT '',"
        " address TEXT NOT NULL DEFAULT '',"
        " notes TEXT NOT NULL DEFAULT '',"
        " created_at TEXT NOT NULL,"
        " updated_at TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS negotiation_entries ("
        " id TEXT PRIMARY KEY,"
        " negotiation_id TEXT NOT NULL,"
        " date TEXT NOT NULL,"
        " direction TEXT NOT NULL DEFAULT 'them',"
        " channel TEXT NOT NULL DEFAULT '',"
        " summary TEXT NOT NULL DEFAULT '',"
        " offer_amount REAL NOT NULL DEFAULT 0,"
        " offer_payments INTEGER NOT NULL DEFAULT 0,"
        " offer_status TEXT NOT NULL DEFAULT '',"
        " deadline TEXT NOT NULL DEFAULT '',"
        " deadline_label TEXT NOT NULL DEFAULT '',"
        " deadline_done INTEGER NOT NULL DEFAULT 0,"
        " created_at TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS negotiation_entries_by_negotiation ON negotiation_entries (negotiation_id)");
}

// Level 2. The preview column is the only one that may hold NULL, so an attachment without a
// preview is allowed.
Result<void> createAttachments(Connection& db) {
    return db.exec(
        "CREATE TABLE IF NOT EXISTS negotiation_attachments ("
        " id TEXT PRIMARY KEY,"
        " negotiation_id TEXT NOT NULL,"
        " entry_id TEXT NOT NULL,"
        " name TEXT NOT NULL,"
        " mime TEXT NOT NULL DEFAULT '',"
        " size INTEGER NOT NULL DEFAULT 0,"
        " data BLOB NOT NULL,"
        " thumb BLOB,"
        " created_at TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS negotiation_attachments_by_entry ON negotiation_attachments (entry_id);"
        "CREATE INDEX IF NOT EXISTS negotiation_attachments_by_negotiation"
        " ON negotiation_attachments (negotiation_id)");
}

// Level 3. Creates the letters table without account_id, which level 4 adds, and inserts the
// single library letter with negotiation_id ''. The insert shares the level's transaction with the
// version stamp, so a failed attempt is rolled back and a database ends up with the letter only
// once.
Result<void> createLettersWithLibraryLetter(Connection& db) {
    if (auto created = db.exec(
            "CREATE TABLE IF NOT EXISTS negotiation_letters ("
            " id TEXT PRIMARY KEY,"
            " negotiation_id TEXT NOT NULL DEFAULT '',"
            " title TEXT NOT NULL,"
            " body TEXT NOT NULL DEFAULT '',"
            " status TEXT NOT NULL DEFAULT 'draft',"
            " sent_on TEXT NOT NULL DEFAULT '',"
            " sent_channel TEXT NOT NULL DEFAULT '',"
            " sent_text TEXT NOT NULL DEFAULT '',"
            " entry_id TEXT NOT NULL DEFAULT '',"
            " created_at TEXT NOT NULL,"
            " updated_at TEXT NOT NULL);"
            "CREATE INDEX IF NOT EXISTS negotiation_letters_by_negotiation ON negotiation_letters (negotiation_id)");
        !created) {
        // If the table can't be made, the library letter is not inserted.
        return created;
    }
    // One timestamp for both columns of the library letter.
    const std::string now = rfc3339Nano(Clock::now());
    return runStatement(db,
                        "INSERT INTO negotiation_letters (id, negotiation_id, title, body, created_at, updated_at)"
                        " VALUES (?, '', ?, ?, ?, ?)",
                        newUuid(), kCorrespondenceAddressTitle, kCorrespondenceAddressBody, now, now);
}

// Any failure of the query answers false, so an error reads as "no such table" and the matching
// ALTER is left out.
bool tableExists(Connection& db, const char* table) {
    auto query = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!query) return false;
    query->bindAll(table);
    auto row = query->step();
    return row && *row && query->integer(0) > 0;
}

// SQLite refuses to add a column that already exists or to alter a missing table. So an ALTER is
// queued only for a table that exists and where hasColumn finds no account_id.
std::vector<std::string> accountTableStatements(Connection& db) {
    std::vector<std::string> statements = {
        "CREATE TABLE IF NOT EXISTS negotiation_accounts ("
        " id TEXT PRIMARY KEY,"
        " negotiation_id TEXT NOT NULL,"
        " original_creditor TEXT NOT NULL DEFAULT '',"
        " reference TEXT NOT NULL DEFAULT '',"
        " claimed REAL NOT NULL DEFAULT 0,"
        " resolved INTEGER NOT NULL DEFAULT 0,"
        " sort_order INTEGER NOT NULL DEFAULT 0,"
        " created_at TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS negotiation_accounts_by_negotiation ON negotiation_accounts (negotiation_id)",
    };
    // These checks run while the list is built, before any of its statements execute, so they see
    // the schema as it was before this level.
    for (const char* table : {"negotiation_entries", "negotiation_letters"}) {
        if (tableExists(db, table) && !hasColumn(db, table, "account_id")) {
            statements.push_back(std::string("ALTER TABLE ") + table +
                                 " ADD COLUMN account_id TEXT NOT NULL DEFAULT ''");
        }
    }
    return statements;
}

// Only negotiations with a creditor, a reference or a positive claim are selected. This is the
// same test attachAccounts uses for the old single-account values. A step error fails the whole
// level.
Result<std::vector<LegacyNegotiation>> legacyNegotiations(Connection& db) {
    auto query = db.prepare(
        "SELECT id, original_creditor, reference, created_at, claimed FROM negotiations"
        " WHERE original_creditor <> '' OR reference <> '' OR claimed > 0");
    if (!query) return fail(query.error());
    std::vector<LegacyNegotiation> found;
    for (;;) {
        auto row = query->step();
        if (!row) return fail(row.error());
        if (!*row) return found;
        // The brace order follows the SELECT: id, original_creditor, reference, created_at,
        // claimed.
        found.push_back({query->text(0), query->text(1), query->text(2), query->text(3), query->real(4)});
    }
}

// Moves the single account older versions kept on the negotiation row into
// its own table. The old columns stay: they hold the summary from now on.
Result<void> migrateNegotiationAccounts(Connection& db) {
    // Each statement must succeed before the next runs. The first failure returns, and the level's
    // transaction discards the rest.
    for (const auto& statement : accountTableStatements(db)) {
        if (auto done = db.exec(statement); !done) return done;
    }
    auto legacy = legacyNegotiations(db);
    if (!legacy) return fail(legacy.error());
    // Each legacy negotiation gets one new account with a fresh id, resolved 0 and sort_order 0.
    // The account keeps the negotiation's creation time.
    for (const auto& old : *legacy) {
        auto inserted = runStatement(db,
                                     "INSERT INTO negotiation_accounts (id, negotiation_id, original_creditor,"
                                     " reference, claimed, resolved, sort_order, created_at)"
                                     " VALUES (?, ?, ?, ?, ?, 0, 0, ?)",
                                     newUuid(), old.id, old.creditor, old.reference, old.claimed, old.createdAt);
        // Returning here makes the level's transaction roll back the accounts already inserted.
        // The retry at the next open therefore does not duplicate them.
        if (!inserted) return inserted;
    }
    return {};
}

// A plain function pointer keeps Level a literal type, which kLevels needs to be constexpr.
struct Level {
    int version;
    Result<void> (*apply)(Connection& db);
};

// Entries and letters written before level 4 added their account column.
Result<void> storeEntriesAndLettersWhole(Connection& db) {
    // Both tables go through storeRowsWhole in the same level transaction. The letters table is
    // only reached if the entries table succeeded.
    if (auto whole = storeRowsWhole(db, "negotiation_entries"); !whole) return whole;
    return storeRowsWhole(db, "negotiation_letters");
}

// Versions rise by one in array order, and migrateNegotiations walks the array in that order. A
// new level therefore belongs at the end with the next number: a stored version of 3 runs 4 and
// then 5.
constexpr Level kLevels[] = {
    {1, createNegotiationsAndEntries},
    {2, createAttachments},
    {3, createLettersWithLibraryLetter},
    {4, migrateNegotiationAccounts},
    {5, storeEntriesAndLettersWhole},
};

// Attachment rows keep their content before the preview and the creation
// time, so reading those two from the table walks through the whole content.
// These indexes answer the tree's metadata query and the preview test on
// their own. They carry no data of their own and are not a schema level:
// they are made at any open that finds them missing.
Result<void> createListingIndexes(Connection& db) {
    // The first index holds exactly the columns the attachment listing selects and starts with
    // created_at, its sort key. The second is an expression index that serves the length(thumb) >
    // 0 test. Both run outside any transaction, and a failure is returned even though every level
    // before it has committed.
    return db.exec(
        "CREATE INDEX IF NOT EXISTS negotiation_attachments_listing"
        " ON negotiation_attachments (created_at, id, entry_id, name, mime, size);"
        "CREATE INDEX IF NOT EXISTS negotiation_attachments_thumb_length"
        " ON negotiation_attachments (length(thumb), id)");
}

}  // namespace

// The start version is read once, and each level is compared against that value. Every level
// commits together with its own stamp.
Result<void> migrateNegotiations(Connection& db) {
    auto startVersion = storedSchemaNumber(db, "negotiations_version");
    if (!startVersion) return fail(startVersion.error());
    for (const Level& level : kLevels) {
        if (*startVersion >= level.version) continue;
        auto done = inTransaction(db, [&]() -> Result<void> {
            if (auto applied = level.apply(db); !applied) return applied;
            return stampVersion(db, level.version);
        });
        // The first failing level stops the walk, so later levels are not tried. Earlier levels
        // stay committed and stamped: if level 4 fails after starting from 2, the stored version
        // is 3 and level 4 runs again at the next open.
        if (!done) return done;
    }
    // Runs at every open, even when no level was due, so indexes that were dropped come back.
    return createListingIndexes(db);
}

}  // namespace fenrow
