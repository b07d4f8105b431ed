// Gathering the plan's sources from the household records.
#include "plan/sources.hpp"

#include "plan/calendar.hpp"

namespace fenrow {

namespace {

// Keeps a debt source only when its amount is above 0, so a zero or negative payment, such as a
// paid-off loan or a card with no annual fee, puts nothing into the plan.
void keepIfOwed(std::vector<PlanSource>& sources, PlanSource source) {
    if (source.amount > 0) sources.push_back(std::move(source));
}

}  // namespace

// Skips paused expenses but keeps active ones with amount 0; debts are filtered by amount while
// expenses are not.
std::vector<PlanSource> expenseSources(Connection& db) {
    std::vector<PlanSource> sources;
    for (Expense& expense : readExpenses(db)) {
        if (!expense.active) continue;
        PlanSource source;
        // Assigns through the Expense base, so the PlanSource takes every expense field and leaves
        // its own extra fields at their defaults.
        static_cast<Expense&>(source) = std::move(expense);
        sources.push_back(std::move(source));
    }
    for (PlanSource& debt : debtPlanSources(db)) sources.push_back(std::move(debt));
    return sources;
}

std::vector<PlanSource> debtPlanSources(Connection& db) {
    std::vector<PlanSource> sources;
    for (const Loan& loan : readLoans(db)) keepIfOwed(sources, loanPayment(loan));
    // A card can give two sources, its payment and its annual fee, which share the card's id.
    for (const CreditCard& card : readCreditCards(db)) {
        keepIfOwed(sources, cardPaymentSource(card));
        keepIfOwed(sources, cardAnnualFeeSource(card));
    }
    return sources;
}

std::vector<Income> activeIncome(Connection& db) {
    std::vector<Income> active;
    for (Income& income : readIncome(db)) {
        if (income.active) active.push_back(std::move(income));
    }
    return active;
}

std::string incomeItemName(const Income& income) {
    // Only weekly and bi-weekly pay with a due day from 1 to 7 gets a weekday suffix; monthly pay,
    // or weekly pay with due day 0, keeps its bare name.
    const bool weeklyPay = income.recurrence == "weekly" || income.recurrence == "biweekly";
    if (!weeklyPay || income.dueDay < 1 || income.dueDay > 7) return income.name;
    return income.name + " (" + std::string(weekdayName(income.dueDay)) + ")";
}

}  // namespace fenrow
