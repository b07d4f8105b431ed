/*
 * Runs every store migration step up to the highest possible number, then the negotiation tables'
 * migration, and hands that combined migration to openAndMigrate.
 */
#include "app/household_schema.hpp"

#include <limits>

#include "negotiations/migrate.hpp"
#include "store/schema.hpp"

namespace fenrow {

Result<void> migrate(Connection& connection) {
    // A failed numbered step returns at once, so the negotiation migration runs only on a fully
    // migrated store.
    if (auto steps = migrateUpTo(connection, std::numeric_limits<int>::max()); !steps) return steps;
    return migrateNegotiations(connection);
}

Result<DatabasePtr> openDBAt(const std::string& path) { return openAndMigrate(path, migrate); }

}  // namespace fenrow
