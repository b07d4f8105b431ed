// Storing negotiations: saving one with its accounts, folding one into
// another, deleting one with everything that hangs off it. Each change runs
// in one transaction, answers the whole refreshed tree, and reports a failure
// only in the log: the page always gets the list as it is stored.
#pragma once

#include <string>
#include <vector>

#include "negotiations/negotiation_types.hpp"
#include "store/sqlite.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// Cleans and stores the negotiation (a new one when its id is empty) and
// reconciles its accounts: listed ones are updated or added in list order,
// the rest are deleted and the entries and letters about them let go.
std::vector<Negotiation> saveNegotiation(Connection& db, const Negotiation& request, Clock::time_point now);

// Moves the accounts, entries, attachments and letters of fromId onto intoId,
// fills intoId's blank contact fields from fromId, appends fromId's notes,
// deletes fromId and saves intoId again to renumber and summarise its accounts.
std::vector<Negotiation> mergeNegotiations(Connection& db, const std::string& intoId, const std::string& fromId,
                                           Clock::time_point now);

// Deletes the negotiation with its attachments, entries, accounts and letters;
// library letters are never touched.
std::vector<Negotiation> deleteNegotiation(Connection& db, const std::string& id);

// accountId when it names an account of that negotiation, otherwise "".
std::string accountOf(Connection& db, const std::string& negotiationId, const std::string& accountId);

// True when a negotiation has that id.
bool negotiationExists(Connection& db, const std::string& id);

// Moves the negotiation to the top of the list; a failure is only logged.
void touchNegotiation(Connection& db, const std::string& id, Clock::time_point when);

}  // namespace fenrow
