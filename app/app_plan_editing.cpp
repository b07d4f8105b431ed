// App's plan editing operations: the page's changes to single plan items.
// Each runs, reads and answers within one use of the database, so an edit
// never interleaves with another plan operation; without an open database
// each answers an empty plan.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "plan/editing.hpp"

namespace fenrow {

namespace {

PlanData noPlan() { return PlanData{}; }

}  // namespace

Result<PlanData> App::TogglePlanItem(std::string id) {
    return withChange([&](Connection& db) { return togglePlanItem(db, id); }, noPlan);
}

Result<PlanData> App::TogglePlanItemDisabled(std::string id) {
    return withChange([&](Connection& db) { return togglePlanItemDisabled(db, id); }, noPlan);
}

Result<PlanData> App::EditPlanItem(std::string id, std::string name, double amount) {
    if (auto refused = firstProblem({checkName(name), checkAmount("amount", amount)}); !refused) return fail(refused.error());
    return withChange([&](Connection& db) { return editPlanItem(db, id, name, amount); }, noPlan);
}

Result<PlanData> App::AddTemporaryPlanItem(int periodIdx, std::string kind, std::string name, double amount) {
    if (auto refused = firstProblem({checkName(name), checkAmount("amount", amount)}); !refused) return fail(refused.error());
    return withChange([&](Connection& db) { return addTemporaryPlanItem(db, periodIdx, kind, name, amount); },
                        noPlan);
}

Result<PlanData> App::DeletePlanItem(std::string id) {
    return withChange([&](Connection& db) { return deletePlanItem(db, id); }, noPlan);
}

Result<PlanData> App::MovePlanItem(std::string id, int targetPeriodIdx) {
    return withChange([&](Connection& db) { return movePlanItem(db, id, targetPeriodIdx); }, noPlan);
}

Result<PlanData> App::ReorderPlanItems(std::vector<std::string> ids) {
    return withChange([&](Connection& db) { return reorderPlanItems(db, ids); }, noPlan);
}

Result<PlanData> App::AdoptLocalPlanMarks(std::vector<std::string> disabledIds, std::vector<int> modifiedPeriodIdxs,
                                  std::string statementDismissed) {
    return withChange(
        [&](Connection& db) { return adoptLocalPlanMarks(db, disabledIds, modifiedPeriodIdxs, statementDismissed); },
        noPlan);
}

}  // namespace fenrow
