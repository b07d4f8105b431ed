// Letters to collectors and the library of reusable letters: listing, saving
// drafts, marking a letter sent (optionally with a timeline entry, all or
// nothing), reopening and deleting. Refusals come back as sentences for the
// page and leave the database unchanged.
#pragma once

#include <string>
#include <vector>

#include "negotiations/negotiation_types.hpp"
#include "store/sqlite.hpp"
#include "util/result.hpp"
#include "util/timestamp.hpp"

namespace fenrow {

// Newest-changed first, then by title; library letters included.
std::vector<NegotiationLetter> readNegotiationLetters(Connection& db);

// One letter; "that letter no longer exists" for an unknown id.
Result<NegotiationLetter> letterByID(Connection& db, const std::string& id);

// Stores a new draft, or changes the title, body and account of a stored one
// that has not been sent.
Result<NegotiationLetter> saveNegotiationLetter(Connection& db, const NegotiationLetter& request,
                                                Clock::time_point now);

// Freezes a collector's draft as sent on sentOn (today when not a real date)
// through channel, keeping the text that went out.
Result<NegotiationLetter> markNegotiationLetterSent(Connection& db, const std::string& id, const std::string& sentOn,
                                                    const std::string& channel, const std::string& sentText,
                                                    bool addEntry, Clock::time_point now);

// Back to draft, whatever its state; a timeline entry made when it was sent stays.
Result<NegotiationLetter> reopenNegotiationLetter(Connection& db, const std::string& id, Clock::time_point now);

std::vector<NegotiationLetter> deleteNegotiationLetter(Connection& db, const std::string& id);

}  // namespace fenrow
