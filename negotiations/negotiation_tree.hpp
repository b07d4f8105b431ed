// Reading the whole negotiation tree for the page: every negotiation with its
// accounts and its timeline entries, each entry with its attachments'
// metadata. A fixed number of whole-table queries (five: the previews are
// told apart by their own index), whatever the number of negotiations;
// attachment contents and previews are never read here.
#pragma once

#include <vector>

#include "negotiations/negotiation_types.hpp"
#include "store/sqlite.hpp"

namespace fenrow {

// Negotiations newest-touched first (then by collector). A failed query is
// logged ("GetNegotiations…: …") and its rows are missing; a failure to read
// the negotiations themselves gives an empty list.
std::vector<Negotiation> readNegotiations(Connection& db);

}  // namespace fenrow
