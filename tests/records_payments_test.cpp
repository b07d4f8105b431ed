// The monthly payment rules of cards and loans, and the plan sources made
// from them: pure arithmetic, checked as tables.
#include <gtest/gtest.h>

#include "records/payments.hpp"

namespace fenrow {
namespace {

// Builds card and loan values in memory and checks the payment rules as tables of cases, with no
// database involved. The card rule turns a balance and a stated minimum into a monthly payment.
// The loan rules give what a loan still owes and its monthly equivalent, with "bnpl" loans counted
// by remaining installments. The plan sources built from cards and loans carry those amounts
// together with a recurrence, a due day and, for bnpl loans, a cap on occurrences.
CreditCard card(double balance, double minPayment, bool active = true) {
    CreditCard c;
    c.id = "card-1";
    c.name = "Visa";
    c.balance = balance;
    c.minPayment = minPayment;
    c.dueDay = 12;
    c.active = active;
    return c;
}

// The minimum is set equal to the installment amount, and the due day is 10.
Loan bnpl(int total, int paid, double payment, std::string frequency, bool active = true) {
    Loan l;
    l.id = "loan-1";
    l.name = "Sofa";
    l.loanType = "bnpl";
    l.totalInstallments = total;
    l.installmentsPaid = paid;
    l.paymentAmount = payment;
    l.minPayment = payment;
    l.paymentFrequency = std::move(frequency);
    l.dueDay = 10;
    l.active = active;
    return l;
}

// The biweekly frequency is ignored by both the monthly rule and the source rhythm below.
Loan standard(double balance, double minPayment, bool active = true) {
    Loan l;
    l.id = "loan-2";
    l.name = "Car";
    l.loanType = "standard";
    l.balance = balance;
    l.minPayment = minPayment;
    l.dueDay = 3;
    l.paymentFrequency = "biweekly";
    l.active = active;
    return l;
}

// Without a stated minimum, 4000 gives 1% = 40, 1000 gives 10 raised to 25, and 18 is capped at
// its own balance. A stated minimum is used as given, even 35 on a zero balance, and a negative
// balance gives 0.
TEST(CardPaymentRule, StatedMinimumElseOnePercentOfTheBalanceButAtLeast25AndAtMostTheBalance) {
    const struct {
        double balance;
        double minPayment;
        double expected;
    } cases[] = {
        {0, 0, 0},      {-300, 0, 0},   {18, 0, 18},   {25, 0, 25},      {1000, 0, 25},
        {2500, 0, 25},  {4000, 0, 40},  {10000, 0, 100}, {4000, 60, 60}, {0, 35, 35},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(cardMonthlyPayment(card(c.balance, c.minPayment)), c.expected)
            << "balance " << c.balance << ", minimum " << c.minPayment;
    }
}

// Owed is remaining installments times the payment, so 1 of 4 paid gives 3 × 25 = 75. The monthly
// figure scales one payment by payments per year over 12, such as weekly 25 × 52 / 12, and
// remaining counts never go below zero.
TEST(LoanPaymentRule, BuyNowPayLaterOwesRemainingPaymentsAndPaysTheirMonthlyEquivalent) {
    const struct {
        int total, paid;
        const char* frequency;
        double owed, monthly;
    } cases[] = {
        {4, 1, "weekly", 75, 25.0 * 52 / 12},
        {4, 1, "biweekly", 75, 25.0 * 26 / 12},
        {4, 1, "monthly", 75, 25},
        {4, 1, "yearly", 75, 25.0 / 12},
        {4, 1, "", 75, 0},        // no frequency: no monthly figure
        {4, 4, "weekly", 0, 0},   // paid off
        {4, 6, "weekly", 0, 0},   // more recorded than planned
        {0, 0, "monthly", 0, 0},
    };
    for (const auto& c : cases) {
        const Loan loan = bnpl(c.total, c.paid, 25, c.frequency);
        EXPECT_DOUBLE_EQ(loanAmountOwed(loan), c.owed) << c.paid << " of " << c.total << " " << c.frequency;
        EXPECT_DOUBLE_EQ(loanMonthlyPayment(loan), c.monthly) << c.paid << " of " << c.total << " " << c.frequency;
    }
}

TEST(LoanPaymentRule, StandardLoanOwesItsBalanceAndPaysItsMinimum) {
    EXPECT_DOUBLE_EQ(loanAmountOwed(standard(12000, 250)), 12000);
    EXPECT_DOUBLE_EQ(loanMonthlyPayment(standard(12000, 250)), 250);
    EXPECT_DOUBLE_EQ(loanMonthlyPayment(standard(12000, 0)), 0);
    // Any type other than "bnpl" is a standard loan.
    Loan odd = standard(800, 40);
    odd.loanType = "";
    EXPECT_DOUBLE_EQ(loanMonthlyPayment(odd), 40);
}

// Total at the int maximum minus paid at the int minimum exceeds int, yet the remaining count
// comes out at the maximum.
TEST(LoanPaymentRule, ExtremeCountsDoNotOverflow) {
    const Loan loan = bnpl(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1, "monthly");
    EXPECT_EQ(remainingInstallments(loan), std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(loanAmountOwed(loan), std::numeric_limits<int>::max());
}

// Weekly and frequency-less bnpl sources drop the due day, and a missing frequency becomes
// biweekly. maxOccurrences is the remaining installments, 0 for standard loans. Paused loans keep
// active true but get amount 0.
TEST(DebtSources, LoansBecomeSourcesAtTheirRhythm) {
    const struct {
        const char* what;
        Loan loan;
        const char* recurrence;
        int dueDay;
        double amount;
        int maxOccurrences;
    } cases[] = {
        {"standard", standard(9000, 200), "monthly", 3, 200, 0},
        {"paused standard", standard(9000, 200, false), "monthly", 3, 0, 0},
        {"weekly bnpl ignores the due day", bnpl(4, 1, 25, "weekly"), "weekly", 0, 25, 3},
        {"monthly bnpl keeps the due day", bnpl(6, 2, 50, "monthly"), "monthly", 10, 50, 4},
        {"bnpl without frequency", bnpl(4, 1, 25, ""), "biweekly", 0, 25, 3},
        {"paid-off bnpl", bnpl(4, 4, 25, "weekly"), "weekly", 0, 0, 0},
        {"paused bnpl", bnpl(4, 1, 25, "weekly", false), "weekly", 0, 0, 3},
    };
    for (const auto& c : cases) {
        const PlanSource source = loanPayment(c.loan);
        EXPECT_EQ(source.id, c.loan.id) << c.what;
        EXPECT_EQ(source.name, c.loan.name) << c.what;
        EXPECT_EQ(source.recurrence, c.recurrence) << c.what;
        EXPECT_EQ(source.dueDay, c.dueDay) << c.what;
        EXPECT_EQ(source.dueMonth, 0) << c.what;
        EXPECT_DOUBLE_EQ(source.amount, c.amount) << c.what;
        EXPECT_EQ(source.maxOccurrences, c.maxOccurrences) << c.what;
        EXPECT_TRUE(source.active) << c.what;
        EXPECT_TRUE(source.tagIDs.empty()) << c.what;
    }
    // A default loan yields a source with an empty id.
    EXPECT_EQ(loanPayment(Loan{}).id, "");
}

TEST(DebtSources, CardsGiveAMonthlyPaymentAndAYearlyFee) {
    const PlanSource payment = cardPaymentSource(card(1000, 0));
    EXPECT_EQ(payment.recurrence, "monthly");
    EXPECT_EQ(payment.dueDay, 12);
    EXPECT_DOUBLE_EQ(payment.amount, 25);
    // A paused card's payment source carries amount 0.
    EXPECT_DOUBLE_EQ(cardPaymentSource(card(1000, 0, false)).amount, 0);

    CreditCard withFee = card(0, 0);
    withFee.annualFee = 95;
    withFee.annualFeeMonth = 3;
    withFee.annualFeeDay = 15;
    const PlanSource fee = cardAnnualFeeSource(withFee);
    EXPECT_EQ(fee.id, "card-1");
    // The fee source shares the card's id and appends " annual fee" to the card's name.
    EXPECT_EQ(fee.name, "Visa annual fee");
    EXPECT_EQ(fee.recurrence, "yearly");
    EXPECT_EQ(fee.dueDay, 15);
    EXPECT_EQ(fee.dueMonth, 3);
    EXPECT_DOUBLE_EQ(fee.amount, 95);

    CreditCard noMonth = withFee;
    noMonth.annualFeeMonth = 0;
    CreditCard noDay = withFee;
    noDay.annualFeeDay = 0;
    CreditCard paused = withFee;
    paused.active = false;
    // A missing fee month, a missing fee day or a paused card each bring the fee amount to 0.
    for (const CreditCard& c : {noMonth, noDay, paused}) EXPECT_DOUBLE_EQ(cardAnnualFeeSource(c).amount, 0);
}

}  // namespace
}  // namespace fenrow
