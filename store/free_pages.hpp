// Giving the file's free pages back to the file system. Deleting rows (an
// entry's attachments, steps aging out of the undo history) leaves their pages
// free inside the file; saves reuse them, so nothing is done while the file
// is in use, only when it closes.
#pragma once

#include "store/sqlite.hpp"

namespace fenrow {

// When more than a quarter of the file is free, shrinks it by its free pages.
// A file made before closing could do that a few pages at a time is rewritten
// whole once (VACUUM), which also lets later closes do it cheaply. Best effort:
// a file another connection is reading stays as it is until the next close.
void giveBackFreePages(Connection& db);

}  // namespace fenrow
