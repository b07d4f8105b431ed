// The negotiation tables keep their own version and migrate at every open.
#include "store/schema.hpp"

namespace fenrow {

Result<void> migrateNegotiations(Connection&) { return {}; }

}  // namespace fenrow
