// The whole schema of a household's database file: store's numbered chain,
// then the negotiation tables under their own version. Every file Fenrow
// opens as its database is opened through here, so no part is ever skipped.
#pragma once

#include <string>

#include "store/database.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Runs every numbered step the database has not seen, then the negotiation tables' migration.
Result<void> migrate(Connection& connection);

// Opens, migrates (as migrate) and stamps one file; see openAndMigrate.
Result<DatabasePtr> openDBAt(const std::string& path);

}  // namespace fenrow
