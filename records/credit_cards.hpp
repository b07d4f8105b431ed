// Changing credit cards. Values are stored exactly as given; each function
// returns the database's error, if any, and leaves logging to the caller.
#pragma once

#include <string>

#include "records/records.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"

namespace fenrow {

// Inserts the card's values (its id and active flag aside) as a new active
// card and returns the new id.
Result<std::string> insertCreditCard(Connection& db, const CreditCard& card);

// Rewrites every value of the card with card.id except its active flag;
// an unknown id changes nothing.
Result<void> updateCreditCard(Connection& db, const CreditCard& card);

// Pauses an active card, resumes a paused one.
Result<void> toggleCreditCardActive(Connection& db, const std::string& id);
Result<void> deleteCreditCard(Connection& db, const std::string& id);

}  // namespace fenrow
