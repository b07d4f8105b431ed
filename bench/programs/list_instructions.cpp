// GetExpenses answering 1,000 expenses through the bridge, or its floor
// (reading the same rows the plain way), once: for callgrind, whose
// instruction counts stay steady on a busy machine where timings do not.
// Only the measured work is counted when run as
//   valgrind --tool=callgrind --collect-atstart=no build/list_instructions list|floor
// Filling the household and a first, uncounted read come before it.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string_view>

#include "bench/records_workload.hpp"

using namespace fenrow;
using namespace fenrow::bench;

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode != "list" && mode != "floor") {
        std::fprintf(stderr, "usage: list_instructions list|floor\n");
        return 2;
    }
    ScratchApp household("list.db");
    fillExpenses(household.app, 1000);
    const std::size_t bytes = callBridge(household.app, "GetExpenses", "[]").size();
    household.app.database()->use([](Connection& db) { readListFloor(db); });

    if (mode == "list") {
        CALLGRIND_TOGGLE_COLLECT;
        std::string answer = callBridge(household.app, "GetExpenses", "[]");
        CALLGRIND_TOGGLE_COLLECT;
        check(answer.size() == bytes, "reading the list");
    } else {
        CALLGRIND_TOGGLE_COLLECT;
        household.app.database()->use([](Connection& db) { readListFloor(db); });
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf("%zu bytes\n", bytes);
    return 0;
}
