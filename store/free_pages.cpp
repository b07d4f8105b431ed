/*
 * Shrinks the file at close once free pages pass a quarter of it, either by running incremental
 * vacuum to its end or, in any other auto_vacuum mode, by switching to incremental and rewriting
 * the file with VACUUM. A count that cannot be read comes back as -1.
 */
#include "store/free_pages.hpp"

#include "util/log.hpp"

namespace fenrow {
namespace {

constexpr int kIncrementalAutoVacuum = 2;

std::int64_t pragmaNumber(Connection& db, const char* pragma) {
    auto query = db.prepare(pragma);
    if (!query) return -1;
    auto row = query->step();
    return row && *row ? query->integer(0) : -1;
}

}  // namespace

void giveBackFreePages(Connection& db) {
    const std::int64_t pages = pragmaNumber(db, "PRAGMA page_count");
    const std::int64_t free = pragmaNumber(db, "PRAGMA freelist_count");
    // With 100 pages, 25 free gives 100, not more than 100, so nothing is done; 26 free goes on. A
    // failed count gives -1 or less, which also stops here.
    if (pages <= 0 || free * 4 <= pages) return;
    if (pragmaNumber(db, "PRAGMA auto_vacuum") == kIncrementalAutoVacuum) {
        // Answers a row per page it moves; running it to the end gives them all back.
        auto vacuum = db.prepare("PRAGMA incremental_vacuum");
        if (!vacuum) return;
        for (;;) {
            auto row = vacuum->step();
            if (!row) logf("database: giving free pages back: {}", row.error());
            if (!row || !*row) return;
        }
    }
    // Reached only when the file is not yet incremental. On an existing file the new mode takes
    // hold only through the VACUUM that follows.
    if (auto set = db.exec("PRAGMA auto_vacuum = INCREMENTAL"); !set) return;
    if (auto rewritten = db.exec("VACUUM"); !rewritten) logf("database: giving free pages back: {}", rewritten.error());
}

}  // namespace fenrow
