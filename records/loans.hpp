// Changing loans, including the "Mark Paid" step of buy-now-pay-later plans.
// Values are stored exactly as given; each function returns the database's
// error, if any, and leaves logging to the caller.
#pragma once

#include <string>

#include "records/records.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Inserts the loan's values (its id and active flag aside) as a new active
// loan and returns the new id.
Result<std::string> insertLoan(Connection& db, const Loan& loan);

// Rewrites every value of the loan with loan.id except its active flag;
// an unknown id changes nothing.
Result<void> updateLoan(Connection& db, const Loan& loan);

// Records one more payment of a bnpl plan that has payments left, lowering
// its balance by one payment (to 0 when less than a payment is left). Any
// other loan, or a plan already paid off, is left unchanged.
Result<void> markInstallmentPaid(Connection& db, const std::string& id);

// Pauses an active loan, resumes a paused one.
Result<void> toggleLoanActive(Connection& db, const std::string& id);
Result<void> deleteLoan(Connection& db, const std::string& id);

}  // namespace fenrow
