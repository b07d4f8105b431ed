// App's plan editing operations: the page's changes to single plan items.
// Each runs, reads and answers within one use of the database, so an edit
// never interleaves with another plan operation; without an open database
// each answers an empty plan.
#include "app/app.hpp"
#include "plan/editing.hpp"

namespace fenrow {

namespace {

PlanData noPlan() { return PlanData{}; }

}  // namespace

PlanData App::TogglePlanItem(std::string id) {
    return withDatabase([&](Connection& db) { return togglePlanItem(db, id); }, noPlan);
}

PlanData App::TogglePlanItemDisabled(std::string id) {
    return withDatabase([&](Connection& db) { return togglePlanItemDisabled(db, id); }, noPlan);
}

PlanData App::EditPlanItem(std::string id, std::string name, double amount) {
    return withDatabase([&](Connection& db) { return editPlanItem(db, id, name, amount); }, noPlan);
}

PlanData App::AddTemporaryPlanItem(int periodIdx, std::string kind, std::string name, double amount) {
    return withDatabase([&](Connection& db) { return addTemporaryPlanItem(db, periodIdx, kind, name, amount); },
                        noPlan);
}

PlanData App::DeletePlanItem(std::string id) {
    return withDatabase([&](Connection& db) { return deletePlanItem(db, id); }, noPlan);
}

PlanData App::MovePlanItem(std::string id, int targetPeriodIdx) {
    return withDatabase([&](Connection& db) { return movePlanItem(db, id, targetPeriodIdx); }, noPlan);
}

PlanData App::ReorderPlanItems(std::vector<std::string> ids) {
    return withDatabase([&](Connection& db) { return reorderPlanItems(db, ids); }, noPlan);
}

PlanData App::AdoptLocalPlanMarks(std::vector<std::string> disabledIds, std::vector<int> modifiedPeriodIdxs,
                                  std::string statementDismissed) {
    return withDatabase(
        [&](Connection& db) { return adoptLocalPlanMarks(db, disabledIds, modifiedPeriodIdxs, statementDismissed); },
        noPlan);
}

}  // namespace fenrow
