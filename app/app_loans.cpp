// App's loan operations. Adding or updating a loan carries its new payment
// into the stored plan; marking a payment made, pausing and deleting leave
// the plan alone until it is regenerated. Each operation answers with the
// fresh list; a failure is logged and answered with the list as it now
// stands. Without an open database every operation answers an empty list.
#include "app/app.hpp"
#include "app/input_limits.hpp"
#include "plan/debt_sync.hpp"
#include "records/loans.hpp"
#include "records/payments.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

std::vector<Loan> noLoans() { return {}; }

// The loan with this id, or an all-empty loan when there is none.
Loan findLoan(const std::vector<Loan>& loans, const std::string& id) {
    for (const auto& loan : loans) {
        if (loan.id == id) return loan;
    }
    return Loan{};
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
            auto id = insertLoan(db, loanValues("", name, loanType, balance, apr, minPayment, dueDay,
                                                totalInstallments, installmentsPaid, paymentAmount, paymentFrequency));
            if (!id) {
                logf("AddLoan: {}", id.error());
                return readLoans(db);
            }
            auto loans = readLoans(db);
            syncDebtOnPlan(db, 0, loanPayment(findLoan(loans, *id)));
            return loans;
        },
        noLoans);
}

Result<std::vector<Loan>> App::UpdateLoan(std::string id, std::string name, std::string loanType, double balance, double apr,
                                  double minPayment, DueDay dueDay, PaymentCount totalInstallments, PaymentsMade installmentsPaid,
                                  double paymentAmount, std::string paymentFrequency) {
    if (auto refused = firstProblem({checkName(name), checkAmount("balance", balance), checkAmount("APR", apr), checkAmount("minimum payment", minPayment), checkAmount("payment amount", paymentAmount)}); !refused) return fail(refused.error());
    return withChange(
        [&](Connection& db) {
            const double oldAmount = loanPayment(findLoan(readLoans(db), id)).amount;
            auto updated = updateLoan(db, loanValues(id, name, loanType, balance, apr, minPayment, dueDay,
                                                     totalInstallments, installmentsPaid, paymentAmount,
                                                     paymentFrequency));
            if (!updated) {
                logf("UpdateLoan: {}", updated.error());
                return readLoans(db);
            }
            auto loans = readLoans(db);
            syncDebtOnPlan(db, oldAmount, loanPayment(findLoan(loans, id)));
            return loans;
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
            if (auto toggled = toggleLoanActive(db, id); !toggled) logf("ToggleLoanActive: {}", toggled.error());
            return readLoans(db);
        },
        noLoans);
}

Result<std::vector<Loan>> App::DeleteLoan(std::string id) {
    return withChange(
        [&](Connection& db) {
            if (auto deleted = deleteLoan(db, id); !deleted) logf("DeleteLoan: {}", deleted.error());
            return readLoans(db);
        },
        noLoans);
}

}  // namespace fenrow
