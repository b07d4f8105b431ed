// App's answer to "already paid?": several bills ticked in one change, which
// one Undo takes back.
#include "app/app.hpp"
#include "plan/paid_bills.hpp"

namespace fenrow {

Result<PlanData> App::MarkBillsPaid(std::vector<std::string> ids) {
    return withChange([&](Connection& db) { return markBillsPaid(db, ids); }, [] { return PlanData{}; });
}

}  // namespace fenrow
