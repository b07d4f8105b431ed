// App's plan operations: generating the pay-period plan and reading it back.
// The clock is read here, once per call; everything below takes it as an argument.
#include "app/app.hpp"
#include "plan/generate.hpp"
#include "plan/plan_store.hpp"

namespace fenrow {

Result<PlanData> App::GeneratePlan(int count) {
    if (count > maxPlanPeriods) return fail(planTooLong());
    return withChange([&](Connection& db) { return generatePlan(db, count, Clock::now()); },
                        [] { return PlanData{}; });
}

Result<PlanData> App::GetCurrentPlan() {
    return withRead([](Connection& db) { return currentPlan(db); }, [] { return PlanData{}; });
}

}  // namespace fenrow
