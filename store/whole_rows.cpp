/*
 * Assigning rowid to itself rewrites every row with each column it now has.
 */
#include "store/whole_rows.hpp"

namespace fenrow {

Result<void> storeRowsWhole(Connection& db, const std::string& table) {
    return db.exec("UPDATE " + table + " SET rowid = rowid");
}

}  // namespace fenrow
