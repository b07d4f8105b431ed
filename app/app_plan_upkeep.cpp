// App's plan upkeep operations: rebuilding, adding, archiving and deleting
// periods. Each runs, reads and answers within one use of the database, so
// (say) an extension and a period deletion never interleave. The clock is
// read here, once per call; without an open database each answers an empty plan.
#include "app/app.hpp"
#include "plan/generate.hpp"
#include "plan/upkeep.hpp"

namespace fenrow {

namespace {

PlanData noPlan() { return PlanData{}; }

}  // namespace

Result<PlanData> App::RegeneratePeriod(int periodIdx) {
    return withChange([&](Connection& db) { return regeneratePeriod(db, periodIdx); }, noPlan);
}

Result<PlanData> App::RegeneratePlan() {
    return withChange([](Connection& db) { return regeneratePlan(db, Clock::now()); }, noPlan);
}

Result<PlanData> App::ExtendPlan(int count) {
    return withChange(
        [&](Connection& db) -> Result<PlanData> {
            if (count > maxPlanPeriods || listedPeriodCount(db) + count > maxPlanPeriods) return fail(planTooLong());
            return extendPlan(db, count, Clock::now());
        },
        noPlan);
}

Result<PlanData> App::ArchivePeriod(int periodIdx) {
    return withChange([&](Connection& db) { return archivePeriod(db, periodIdx); }, noPlan);
}

Result<PlanData> App::ArchiveEndedPeriods() {
    return withChange([](Connection& db) { return archiveEndedPeriods(db, Clock::now()); }, noPlan);
}

Result<PlanData> App::DeletePeriod(int periodIdx) {
    return withChange([&](Connection& db) { return deletePeriod(db, periodIdx); }, noPlan);
}

}  // namespace fenrow
