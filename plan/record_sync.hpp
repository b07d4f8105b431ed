// Carrying a change of one household record (an expense, an income, a card
// or a loan) into the periods of the stored plan that are still ahead, so the
// plan follows the records without the user rebuilding periods by hand and
// losing their ticks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/payments.hpp"
#include "records/records.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// What one record puts into a plan, exactly as plan generation would place
// it: its expense sources and its income. A paused record, a debt that costs
// nothing, or a record that does not exist (before an add, after a delete)
// puts in nothing.
struct RecordPlacement {
    std::string refId;
    std::vector<PlanSource> sources;
    std::vector<Income> income;
    // A card's payment and its annual fee share the card's id; they are kept
    // apart by the fee's yearly recurrence.
    bool feeApart = false;
};

RecordPlacement placementOf(const std::optional<Expense>& expense);
RecordPlacement placementOf(const std::optional<Income>& income);
RecordPlacement placementOf(const std::optional<Loan>& loan);
RecordPlacement placementOf(const std::optional<CreditCard>& card);

// Brings the record's items in the periods that have not ended and are
// neither archived nor deleted from `before` to `after`. Per period it
// compares what the old and the new schedule place there:
// - an item still as the old record made it (unpaid, same name, amount and
//   schedule) takes the new name, amount and schedule, moving to its new
//   due-date position, or goes when the new schedule has nothing there;
// - where the new schedule places more than the old one did, and more than
//   the period already holds of the record, new items are added at their
//   due-date position.
// Paid items and items the user edited or moved by hand are left as they
// are; an occurrence the user deleted by hand is not brought back. Answers
// how many periods changed. Runs inside the caller's transaction.
Result<int> syncRecordOnPlanTx(Connection& db, const RecordPlacement& before, const RecordPlacement& after,
                               Clock::time_point now);

// syncRecordOnPlanTx at the current time, logging a failure as
// "syncRecordOnPlan: ..." (the failed write still undoes the caller's change).
void syncRecordOnPlan(Connection& db, const RecordPlacement& before, const RecordPlacement& after);

}  // namespace fenrow
