// Carrying a changed credit-card or loan payment into the stored plan, so the
// periods still ahead show the new amount at once instead of at the next
// regeneration. The card and loan operations call these after every add or
// update; nothing else about a card or loan reaches a stored plan this way.
#pragma once

#include "records/payments.hpp"
#include "records/records.hpp"
#include "store/sqlite.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// Brings the plan in line with a card as it was before a change and as it is
// after: its monthly payment and its annual fee, together or not at all. An
// added card has an all-empty "before" (every amount 0). `now` decides which
// periods have not ended yet; the overload without it reads the clock.
void syncCardOnPlan(Connection& db, const CreditCard& before, const CreditCard& after, Clock::time_point now);
void syncCardOnPlan(Connection& db, const CreditCard& before, const CreditCard& after);

// Brings the plan's rows of one debt source from oldAmount to source.amount
// in the periods that are shown and have not ended:
// - each unpaid row takes the new amount, or goes when it is 0 or less;
//   a paid row keeps its amount, and so does a row whose amount the user
//   changed by hand in a modified period;
// - when the debt has no row at all in those periods and now costs
//   something, it gets one at each of its due dates there (at most
//   maxOccurrences), placed before the first expense due later.
// A card's payment and its annual fee share the card's id and are told apart
// by the yearly recurrence. Does nothing when the source id is empty, when
// the amounts differ by less than half a cent, or when no plan exists.
// The change is all or nothing; failures are logged, never returned.
void syncDebtOnPlan(Connection& db, double oldAmount, const PlanSource& source, Clock::time_point now);
void syncDebtOnPlan(Connection& db, double oldAmount, const PlanSource& source);

}  // namespace fenrow
