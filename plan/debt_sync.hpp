// Carrying a changed credit-card or loan payment into the stored plan, so the
// periods still ahead show the new amount at once instead of at the next
// regeneration. The card and loan operations call these after every add or
// update; nothing else about a card or loan reaches a stored plan this way.
#pragma once

#include "records/payments.hpp"
#include "records/records.hpp"
#include "store/sqlite.hpp"

namespace fenrow {

// Brings the plan in line with a card as it was before a change and as it is
// after: first its monthly payment, then its annual fee. An added card has an
// all-empty "before" (every amount 0).
void syncCardOnPlan(Connection& db, const CreditCard& before, const CreditCard& after);

// Brings the plan's rows of one debt source from oldAmount to source.amount
// in the periods that have not ended. Does nothing when the source id is
// empty, when the amounts differ by less than half a cent, or when no plan
// exists. Failures are logged, never returned.
void syncDebtOnPlan(Connection& db, double oldAmount, const PlanSource& source);

}  // namespace fenrow
