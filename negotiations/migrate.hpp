// The negotiation tables' own migration, kept apart from store's numbered
// chain under schema_meta's negotiations_version.
#pragma once

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Brings the negotiation tables up to date; runs after the numbered chain, at
// every open of a household's database.
Result<void> migrateNegotiations(Connection& connection);

}  // namespace fenrow
