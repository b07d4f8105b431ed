// Tidying a negotiation before it is stored, and the account summary that the
// negotiation row and the page show: pure functions, no database.
#pragma once

#include <string>
#include <vector>

#include "negotiations/negotiation_types.hpp"

namespace fenrow {

struct AccountSummary {
    std::string reference;         // references of the basis, in order, joined with ", "
    std::string originalCreditor;  // distinct creditors (ignoring case, first spelling wins)
    double claimed = 0;            // total claimed on open accounts, rounded to cents
};

// The basis is the open (unresolved) accounts, or all of them when none is
// open, so a fully settled collector still names its accounts with claimed 0.
AccountSummary summarizeAccounts(const std::vector<NegotiationAccount>& accounts);

// Trims the texts, turns a null account list into the old single-account
// form, drops empty accounts, zeroes negative or non-finite amounts, writes
// the summary and puts an unknown status back to "open".
Negotiation cleanNegotiation(Negotiation negotiation);

}  // namespace fenrow
