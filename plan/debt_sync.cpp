// Debt synchronisation between the card and loan records and the stored plan.
#include "plan/debt_sync.hpp"

namespace fenrow {

void syncCardOnPlan(Connection& db, const CreditCard& before, const CreditCard& after) {
    syncDebtOnPlan(db, cardPaymentSource(before).amount, cardPaymentSource(after));
    syncDebtOnPlan(db, cardAnnualFeeSource(before).amount, cardAnnualFeeSource(after));
}

void syncDebtOnPlan(Connection& /*db*/, double /*oldAmount*/, const PlanSource& /*source*/) {
    // Plan upkeep fills this in; until then a stored plan picks changes up when regenerated.
}

}  // namespace fenrow
