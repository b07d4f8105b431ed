/*
 * Ticks each listed bill with one prepared statement, reset and rebound per id, then rereads the
 * plan; the first failing run stops the loop and is returned.
 */
#include "plan/paid_bills.hpp"

#include "plan/plan_store.hpp"

namespace fenrow {

Result<PlanData> markBillsPaid(Connection& db, const std::vector<std::string>& ids) {
    auto tick = db.prepare("UPDATE plan_items SET paid = 1 WHERE id = ? AND kind = 'expense' AND paid = 0");
    if (!tick) return fail(tick.error());
    for (const std::string& id : ids) {
        (void)tick->reset();
        if (auto done = tick->bindAll(id).run(); !done) return fail(done.error());
    }
    return currentPlan(db);
}

}  // namespace fenrow
