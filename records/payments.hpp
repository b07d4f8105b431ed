// What each debt costs a month, and how a loan or a card becomes a source of
// plan items. Pure arithmetic over records, shared by the record operations
// (which carry changed payments into the plan) and by plan generation, so
// the card and loan pages and the plan always agree on one figure.
#pragma once

#include <string>

#include "records/records.hpp"

namespace fenrow {

// The monthly equivalent of a recurring amount: weekly × 52 / 12, biweekly
// (every two weeks) × 26 / 12, quarterly / 3, yearly / 12, daily × 365 / 12,
// monthly as it is; 0 for any other recurrence.
double monthlyEquivalent(double amount, const std::string& recurrence);

// The minimum a card issuer would likely ask for a balance with no stated
// minimum: 0 for a balance of 0 or less, else 1% of it but at least 25,
// and never more than the balance itself.
double estimatedCardMinimum(double balance);

// A card's monthly payment: its stated minimum when above 0, else the estimate.
double cardMonthlyPayment(const CreditCard& card);

bool isBuyNowPayLater(const Loan& loan);

// Buy-now-pay-later payments still to make (negative when more were recorded than planned).
int remainingInstallments(const Loan& loan);

// What is left to pay: a bnpl plan's remaining payments (none when negative)
// times the amount per payment; a standard loan's balance.
double loanAmountOwed(const Loan& loan);

// A loan's monthly payment: for bnpl, 0 once every payment is made, else the
// monthly equivalent of one payment at its frequency; for a standard loan,
// its minimum payment.
double loanMonthlyPayment(const Loan& loan);

// The shape from which the plan makes expense items: an expense's fields plus
// the most items the source may have in the whole plan (0 = no limit).
struct PlanSource : Expense {
    int maxOccurrences = 0;
};

// A loan as a plan source. Standard: monthly on the loan's due day, its
// minimum payment while active. Bnpl: at its payment frequency ("biweekly"
// when unset; the due day counts only for monthly plans), one payment while
// active and payments remain, limited to the remaining payments. An inactive
// or finished loan gives amount 0. The source is always active and untagged.
PlanSource loanPayment(const Loan& loan);

// A card's monthly payment as a plan source: cardMonthlyPayment on its due
// day while the card is active, else amount 0.
PlanSource cardPaymentSource(const CreditCard& card);

// A card's annual fee as a yearly plan source named "<card> annual fee": the
// fee while the card is active and the fee, its month and its day are all
// set; else amount 0. It shares the card's id and differs by recurrence.
PlanSource cardAnnualFeeSource(const CreditCard& card);

}  // namespace fenrow
