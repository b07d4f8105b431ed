// Monthly payment rules for cards and loans, and their plan sources.
#include "records/payments.hpp"

#include <algorithm>
#include <limits>

namespace fenrow {
namespace {

// Each source built here is marked active, and its tags and anchor date keep the empty defaults
// from Expense. A paused debt is expressed through amount 0 instead.
PlanSource debtSource(std::string id, std::string name, std::string recurrence, int dueDay, int dueMonth,
                      double amount, int maxOccurrences) {
    PlanSource source;
    source.id = std::move(id);
    source.name = std::move(name);
    source.amount = amount;
    source.recurrence = std::move(recurrence);
    source.dueDay = dueDay;
    source.dueMonth = dueMonth;
    source.active = true;
    source.maxOccurrences = maxOccurrences;
    return source;
}

}  // namespace

// Exact string matches only, so an empty or misspelled recurrence gives 0. For example, weekly 100
// gives 100 × 52 / 12 ≈ 433.33.
double monthlyEquivalent(double amount, const std::string& recurrence) {
    if (recurrence == "monthly") return amount;
    if (recurrence == "weekly") return amount * 52 / 12;
    if (recurrence == "biweekly") return amount * 26 / 12;
    if (recurrence == "quarterly") return amount / 3;
    if (recurrence == "yearly") return amount / 12;
    if (recurrence == "daily") return amount * 365 / 12;
    return 0;
}

double estimatedCardMinimum(double balance) {
    // Written as !(balance > 0) so a NaN balance also gives 0. For example, 1000 gives max(10, 25)
    // = 25, 5000 gives 50, and 10 is capped at 10.
    if (!(balance > 0)) return 0;
    return std::min(balance, std::max(balance * 0.01, 25.0));
}

double cardMonthlyPayment(const CreditCard& card) {
    // A negative stated minimum also falls back to the estimate.
    return card.minPayment > 0 ? card.minPayment : estimatedCardMinimum(card.balance);
}

bool isBuyNowPayLater(const Loan& loan) { return loan.loanType == "bnpl"; }

int remainingInstallments(const Loan& loan) {
    // Widened so that extreme stored counts cannot overflow.
    const long long remaining = static_cast<long long>(loan.totalInstallments) - loan.installmentsPaid;
    // The clamp keeps the narrowing back to int in range. For example, total 0 with 3 paid gives
    // -3.
    return static_cast<int>(std::clamp<long long>(remaining, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double loanAmountOwed(const Loan& loan) {
    if (!isBuyNowPayLater(loan)) return loan.balance;
    // Negative remaining counts as none. For example, 6 total, 2 paid at 25 gives 4 × 25 = 100.
    return std::max(0, remainingInstallments(loan)) * loan.paymentAmount;
}

double loanMonthlyPayment(const Loan& loan) {
    if (!isBuyNowPayLater(loan)) return loan.minPayment;
    // Compares the counts directly, so an overpaid plan also gives 0.
    if (loan.installmentsPaid >= loan.totalInstallments) return 0;
    return monthlyEquivalent(loan.paymentAmount, loan.paymentFrequency);
}

PlanSource loanPayment(const Loan& loan) {
    if (!isBuyNowPayLater(loan)) {
        return debtSource(loan.id, loan.name, "monthly", loan.dueDay, 0, loan.active ? loan.minPayment : 0, 0);
    }
    // An empty frequency is treated as biweekly for the plan.
    const std::string frequency = loan.paymentFrequency.empty() ? "biweekly" : loan.paymentFrequency;
    const int remaining = remainingInstallments(loan);
    const double amount = loan.active && remaining > 0 ? loan.paymentAmount : 0;
    // Weekly and biweekly plans pass due day 0, because only monthly plans use the loan's due day.
    // maxOccurrences is the remaining count, e.g. 3 left limits the plan to 3 items.
    return debtSource(loan.id, loan.name, frequency, frequency == "monthly" ? loan.dueDay : 0, 0, amount,
                      remaining);
}

PlanSource cardPaymentSource(const CreditCard& card) {
    // An inactive card still yields a source, with amount 0.
    return debtSource(card.id, card.name, "monthly", card.dueDay, 0, card.active ? cardMonthlyPayment(card) : 0, 0);
}

PlanSource cardAnnualFeeSource(const CreditCard& card) {
    // All four conditions must hold; a fee without a month or day gives amount 0.
    const bool feeDue = card.active && card.annualFee > 0 && card.annualFeeMonth > 0 && card.annualFeeDay > 0;
    return debtSource(card.id, card.name + " annual fee", "yearly", card.annualFeeDay, card.annualFeeMonth,
                      feeDue ? card.annualFee : 0, 0);
}

}  // namespace fenrow
