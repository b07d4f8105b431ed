// Rows stored whole. A row stored before a column was added lacks that column
// in the file: SQLite reads it as the column's default, but its session
// extension records it as NULL when the row is changed or deleted, and a step
// of the undo history recorded so could never be taken back. Every schema step
// that adds a column to a table holding rows follows with storeRowsWhole.
#pragma once

#include <string>

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Writes every row of the table (one of the program's own) again, with every column it has now.
Result<void> storeRowsWhole(Connection& db, const std::string& table);

}  // namespace fenrow
