// App's plan upkeep operations: rebuilding, adding, archiving and deleting
// periods. Each runs, reads and answers within one use of the database, so
// (say) an extension and a period deletion never interleave. The clock is
// read here, once per call; without an open database each answers an empty plan.
#include "app/app.hpp"
#include "plan/upkeep.hpp"

namespace fenrow {

namespace {

PlanData noPlan() { return PlanData{}; }

}  // namespace

PlanData App::RegeneratePeriod(int periodIdx) {
    return withDatabase([&](Connection& db) { return regeneratePeriod(db, periodIdx); }, noPlan);
}

PlanData App::RegeneratePlan() {
    return withDatabase([](Connection& db) { return regeneratePlan(db, Clock::now()); }, noPlan);
}

PlanData App::ExtendPlan(int count) {
    return withDatabase([&](Connection& db) { return extendPlan(db, count, Clock::now()); }, noPlan);
}

PlanData App::ArchivePeriod(int periodIdx) {
    return withDatabase([&](Connection& db) { return archivePeriod(db, periodIdx); }, noPlan);
}

PlanData App::DeletePeriod(int periodIdx) {
    return withDatabase([&](Connection& db) { return deletePeriod(db, periodIdx); }, noPlan);
}

}  // namespace fenrow
