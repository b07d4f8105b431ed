// App's loan operations. Adding, updating, pausing, resuming and deleting a
// loan carry its payments into the stored plan in the same transaction;
// marking a payment made leaves the plan alone (the user ticks it there). Each operation answers with the
// fresh list; a failure is logged and answered with the list as it now
// stands. Without an open database every operation answers an empty list.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "app/record_plan_sync.hpp"
#include "records/loans.hpp"
#include "records/payments.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Loan> noLoans() { return {}; }

// Runs the change and carries what it did to the loans into the plan.
template <class Change>
std::vector<Loan> changeLoans(Connection& db, Change&& change) {
    return changeRecordsInPlan(db, [](Connection& c) { return readLoans(c); }, std::forward<Change>(change));
}

Loan loanValues(std::string id, std::string name, std::string loanType, double balance, double apr,
                double minPayment, int dueDay, int totalInstallments, int installmentsPaid, double paymentAmount,
                std::string paymentFrequency) {
    Loan loan;
    loan.id = std::move(id);
    loan.name = std::move(name);
    loan.loanType = std::move(loanType);
    loan.balance = balance;
    loan.apr = apr;
    loan.minPayment = minPayment;
    loan.dueDay = dueDay;
    loan.totalInstallments = totalInstallments;
    loan.installmentsPaid = installmentsPaid;
    loan.paymentAmount = paymentAmount;
    loan.paymentFrequency = std::move(paymentFrequency);
    return loan;
}

}  // namespace

Result<std::vector<Loan>> App::GetLoans() {
    return withRead([](Connection& db) { return readLoans(db); }, noLoans);
}

Result<std::vector<Loan>> App::AddLoan(std::string name, std::string loanType, double balance, double apr, double minPayment,
                               DueDay dueDay, PaymentCount totalInstallments, PaymentsMade installmentsPaid, double paymentAmount,
                               std::string paymentFrequency) {
    if (auto refused = firstProblem({checkName(name), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("payment amount", paymentAmount)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeLoans(db, [&] {
                auto id = insertLoan(db, loanValues("", name, loanType, balance, apr, minPayment, dueDay,
                                                    totalInstallments, installmentsPaid, paymentAmount,
                                                    paymentFrequency));
                if (!id) logf("AddLoan: {}", id.error());
            });
        },
        noLoans);
}

Result<std::vector<Loan>> App::UpdateLoan(std::string id, std::string name, std::string loanType, double balance, double apr,
                                  double minPayment, DueDay dueDay, PaymentCount totalInstallments, PaymentsMade installmentsPaid,
                                  double paymentAmount, std::string paymentFrequency) {
    if (auto refused = firstProblem({checkName(name), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("payment amount", paymentAmount)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            return changeLoans(db, [&] {
                auto updated = updateLoan(db, loanValues(id, name, loanType, balance, apr, minPayment, dueDay,
                                                         totalInstallments, installmentsPaid, paymentAmount,
                                                         paymentFrequency));
                if (!updated) logf("UpdateLoan: {}", updated.error());
            });
        },
        noLoans);
}

Result<std::vector<Loan>> App::MarkInstallmentPaid(std::string id) {
    return withChange(
        [&](Connection& db) {
            (void)markInstallmentPaid(db, id);  // a loan that cannot take a payment simply stays as it is
            return readLoans(db);
        },
        noLoans);
}

Result<std::vector<Loan>> App::ToggleLoanActive(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeLoans(db, [&] {
                if (auto toggled = toggleLoanActive(db, id); !toggled) logf("ToggleLoanActive: {}", toggled.error());
            });
        },
        noLoans);
}

Result<std::vector<Loan>> App::DeleteLoan(std::string id) {
    return withChange(
        [&](Connection& db) {
            return changeLoans(db, [&] {
                if (auto deleted = deleteLoan(db, id); !deleted) logf("DeleteLoan: {}", deleted.error());
            });
        },
        noLoans);
}

}  // namespace fenrow
