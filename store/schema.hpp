// Opening database files and bringing their schema up to date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/database.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Brings a file's whole schema up to date. Part of that schema belongs to
// layers above this one, so whoever opens a file hands the whole of it in.
using SchemaMigration = Result<void> (*)(Connection& connection);

// Opens one file, runs migration on it and stamps created_at. The file's
// modification time (or now, for a new file) becomes created_at unless one is
// already stored. The file stays locked against other Fenrow processes while
// the returned database lives; when one already holds it, the error is
// databaseInUse(path).
Result<DatabasePtr> openAndMigrate(const std::string& path, SchemaMigration migration);

// The numbered steps, stopping after lastVersion: the schema store keeps
// itself. Older database files are rebuilt this way for tests and tools.
Result<void> migrateUpTo(Connection& connection, int lastVersion);

// A version number kept in schema_meta under key; 0 when the row is missing.
// A value that is not a whole decimal number from 0 to the largest int, or a
// schema_meta that cannot be read or is not an ordinary table, is an error:
// a file whose version is unknown is never migrated.
Result<int> storedSchemaNumber(Connection& connection, const std::string& key);

// The number a schema version text stands for: decimal digits only, small
// enough for an int; nothing otherwise.
std::optional<int> parseSchemaNumber(std::string_view text);

// True when schema_meta is an ordinary table of the file (not a view, a
// virtual table or missing).
bool schemaMetaIsTable(Connection& connection);

// True when the table has a column of exactly that name.
bool hasColumn(Connection& connection, const std::string& table, const std::string& column);

// The newest schema version this program knows, computed once per process on
// an in-memory database; 0 when that fails.
int currentSchemaVersion();

}  // namespace fenrow
