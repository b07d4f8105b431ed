// The household records the rest of the program is computed from: expenses
// and their tags, income, bank accounts, credit cards and loans. Member names
// are the JSON keys the page sees, in the order it sees them. The read
// functions return each list in its fixed display order; they never fail:
// a query that cannot run is logged and gives an empty list, and a row that
// cannot be read is logged (accounts: silently) and left out.
#pragma once

#include <string>
#include <vector>

#include "store/sqlite.hpp"
#include "util/json.hpp"

namespace fenrow {

// A recurring bill. dueDay is a day of the month (monthly, quarterly, yearly)
// or a weekday 1 = Monday … 7 = Sunday (weekly, biweekly); 0 means not set.
// dueMonth is the month of a yearly expense, or any one month of a quarterly
// expense's cycle; 0 means not set.
struct Expense {
    std::string id;
    std::string name;
    double amount = 0;
    std::string recurrence;
    int dueDay = 0;
    int dueMonth = 0;
    bool active = false;
    std::vector<std::string> tagIDs;  // never null: empty when the expense has no tags
    std::string anchorDate;  // biweekly: one due date (YYYY-MM-DD) of its 14-day cycle; else empty
};
FENROW_JSON_RECORD(Expense, id, name, amount, recurrence, dueDay, dueMonth, active, tagIDs, anchorDate)

// A coloured label on expenses; color is a CSS colour such as "#6366f1".
struct Tag {
    std::string id;
    std::string name;
    std::string color;
};
FENROW_JSON_RECORD(Tag, id, name, color)

// Regular earnings; the fields mean what they mean for an expense.
struct Income {
    std::string id;
    std::string name;
    double amount = 0;
    std::string recurrence;
    int dueDay = 0;
    int dueMonth = 0;
    bool active = false;
    std::string anchorDate;  // biweekly: one pay date (YYYY-MM-DD) of its 14-day cycle; else empty
};
FENROW_JSON_RECORD(Income, id, name, amount, recurrence, dueDay, dueMonth, active, anchorDate)

// Money on hand; the balance may be negative.
struct BankAccount {
    std::string id;
    std::string name;
    double balance = 0;
    bool active = false;
};
FENROW_JSON_RECORD(BankAccount, id, name, balance, active)

// A credit card. apr is in percent (24.99 means 24.99%); 0 in apr,
// minPayment, annualFee or any day or month means "not given".
struct CreditCard {
    std::string id;
    std::string name;
    double limit = 0;  // stored in card_limit
    double balance = 0;
    double apr = 0;
    double minPayment = 0;
    double annualFee = 0;
    int annualFeeMonth = 0;
    int annualFeeDay = 0;
    int dueDay = 0;
    int statementDay = 0;
    bool active = false;
};
FENROW_JSON_RECORD(CreditCard, id, name, limit, balance, apr, minPayment, annualFee, annualFeeMonth,
                   annualFeeDay, dueDay, statementDay, active)

// A loan: loanType "standard" (balance, apr and a minimum monthly payment) or
// "bnpl", a purchase split into totalInstallments payments of paymentAmount
// every paymentFrequency ("weekly", "biweekly" or "monthly").
struct Loan {
    std::string id;
    std::string name;
    std::string loanType;
    double balance = 0;
    double apr = 0;
    double minPayment = 0;
    int dueDay = 0;
    bool active = false;
    int totalInstallments = 0;
    int installmentsPaid = 0;
    double paymentAmount = 0;
    std::string paymentFrequency;
};
FENROW_JSON_RECORD(Loan, id, name, loanType, balance, apr, minPayment, dueDay, active, totalInstallments,
                   installmentsPaid, paymentAmount, paymentFrequency)

// Expenses by recurrence (weekly, biweekly, monthly, quarterly, yearly, then
// anything else), then due month (a quarterly one by its month's place in the
// quarter), then due day (unset last), then name byte-wise; each with its tag ids.
std::vector<Expense> readExpenses(Connection& db);

// Tags by name, byte-wise.
std::vector<Tag> readTags(Connection& db);

// Income by recurrence (daily, weekly, biweekly, monthly, quarterly, yearly,
// then anything else), then due month as for expenses, then due day (unset
// last), then name byte-wise.
std::vector<Income> readIncome(Connection& db);

// Bank accounts by name, byte-wise.
std::vector<BankAccount> readBankAccounts(Connection& db);

// Credit cards by due day (unset last), then name byte-wise.
std::vector<CreditCard> readCreditCards(Connection& db);

// Loans by type byte-wise ("bnpl" before "standard"), then due day (unset
// last), then name byte-wise.
std::vector<Loan> readLoans(Connection& db);

}  // namespace fenrow
