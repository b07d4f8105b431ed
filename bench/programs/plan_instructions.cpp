// Plan generation, or its floor, once: for callgrind, whose instruction
// counts stay steady on a busy machine where timings do not. Only the
// measured work is counted when run as
//   valgrind --tool=callgrind --collect-atstart=no build/plan_instructions plan|floor
// Filling the household and a first, uncounted generation come before it.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string_view>

#include "bench/plan_workload.hpp"

using namespace fenrow;
using namespace fenrow::bench;

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode != "plan" && mode != "floor") {
        std::fprintf(stderr, "usage: plan_instructions plan|floor\n");
        return 2;
    }
    ScratchDatabase planFile("plan.db");
    planFile.database->use(fillHousehold);
    auto generate = [&] {
        return planFile.database->use([](Connection& db) { return generatePlan(db, kPeriods, kNow); });
    };
    const std::size_t rowCount = itemCount(generate());

    if (mode == "plan") {
        CALLGRIND_TOGGLE_COLLECT;
        PlanData plan = generate();
        CALLGRIND_TOGGLE_COLLECT;
        check(plan.weeks.size() == kPeriods, "generating the plan");
        keep(plan);
    } else {
        ScratchDatabase floorFile("floor.db");
        const std::vector<FloorRow> rows = floorRows(rowCount);
        const std::string planId = newUuid();
        CALLGRIND_TOGGLE_COLLECT;
        floorFile.database->use([&](Connection& db) { writeAndReadRows(db, rows, planId); });
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf("%zu rows\n", rowCount);
    return 0;
}
