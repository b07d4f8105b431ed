// Schema objects this program never makes. A trigger runs statements of its
// own whenever the program writes, and a view answers whatever it was written
// to answer; the undo history is applied as it is found, so it must be the
// table this program made. A file that arrives is cleared of them; a file
// that is opened with them is refused before anything in it runs.
#pragma once

#include <string>
#include <string_view>

#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Fails, with the sentence the user reads, when the file holds a trigger, a
// view, or an undo history of another shape than this program's.
Result<void> refuseForeignSchema(Connection& db);

// A name found in a file's schema, quoted for a statement that must name it
// (dropping a trigger or a view): a double quote inside is doubled.
std::string quotedName(std::string_view name);

// Drops every trigger and view of the file, and its undo history: the
// program makes that anew, in its own shape, at the first step it keeps.
// Run on a connection that runs neither triggers nor views.
Result<void> removeForeignSchema(Connection& db);

}  // namespace fenrow
