// Loans: the list with buy-now-pay-later plans first, and the loans page's
// changes.
#include "records/loans.hpp"

#include "records/statements.hpp"
#include "util/uuid.hpp"

namespace fenrow {

std::vector<Loan> readLoans(Connection& db) {
    // loan_type sorts byte-wise, due_day 0 becomes 32 so unset days follow day 31, and rowid ends
    // ties. The lambda reads columns in SELECT order, because RowReader takes them by position.
    return readList<Loan>(
        db,
        "SELECT id, name, loan_type, balance, apr, min_payment, due_day, active, total_installments, "
        "installments_paid, payment_amount, payment_frequency FROM loans "
        "ORDER BY loan_type, CASE WHEN due_day = 0 THEN 32 ELSE due_day END, name, rowid",
        "GetLoans", true, [](RowReader& row) {
            Loan loan;
            loan.id = row.text("id");
            loan.name = row.text("name");
            loan.loanType = row.text("loan_type");
            loan.balance = row.number("balance");
            loan.apr = row.number("apr");
            loan.minPayment = row.number("min_payment");
            loan.dueDay = row.whole("due_day");
            loan.active = row.flag("active");
            loan.totalInstallments = row.whole("total_installments");
            loan.installmentsPaid = row.whole("installments_paid");
            loan.paymentAmount = row.number("payment_amount");
            loan.paymentFrequency = row.text("payment_frequency");
            return loan;
        });
}

Result<std::string> insertLoan(Connection& db, const Loan& loan) {
    // loan.id and loan.active are not used: the row gets a new id and is always stored active.
    std::string id = newUuid();
    auto inserted = runStatement(
        db,
        "INSERT INTO loans (id, name, loan_type, balance, apr, min_payment, due_day, total_installments, "
        "installments_paid, payment_amount, payment_frequency, active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
        id, loan.name, loan.loanType, loan.balance, loan.apr, loan.minPayment, loan.dueDay, loan.totalInstallments,
        loan.installmentsPaid, loan.paymentAmount, loan.paymentFrequency);
    // Passes the database error on in place of the new id.
    if (!inserted) return fail(inserted.error());
    return id;
}

Result<void> updateLoan(Connection& db, const Loan& loan) {
    // loan.id is bound last for the WHERE placeholder. The active flag is not in the SET list, so
    // pausing survives an edit.
    return runStatement(db,
                        "UPDATE loans SET name = ?, loan_type = ?, balance = ?, apr = ?, min_payment = ?, "
                        "due_day = ?, total_installments = ?, installments_paid = ?, payment_amount = ?, "
                        "payment_frequency = ? WHERE id = ?",
                        loan.name, loan.loanType, loan.balance, loan.apr, loan.minPayment, loan.dueDay,
                        loan.totalInstallments, loan.installmentsPaid, loan.paymentAmount, loan.paymentFrequency,
                        loan.id);
}

// With payment_amount 50: balance 120 becomes 70, and balance 30 becomes 0. With payment_amount 0
// the balance is set to 0. For 4 of 4 paid, or a standard loan, no row matches and the call still
// succeeds.
Result<void> markInstallmentPaid(Connection& db, const std::string& id) {
    // One statement, so the count and the balance always move together.
    return runStatement(db,
                        "UPDATE loans SET installments_paid = installments_paid + 1, "
                        "balance = CASE WHEN payment_amount > 0 AND balance >= payment_amount "
                        "THEN balance - payment_amount ELSE 0 END "
                        "WHERE id = ? AND loan_type = 'bnpl' AND installments_paid < total_installments",
                        id);
}

Result<void> toggleLoanActive(Connection& db, const std::string& id) {
    // Flips in one statement. Any nonzero counts as active, and the result is 0 or 1.
    return runStatement(db, "UPDATE loans SET active = CASE WHEN active <> 0 THEN 0 ELSE 1 END WHERE id = ?", id);
}

Result<void> deleteLoan(Connection& db, const std::string& id) {
    // Deletes only the loan row; an unknown id deletes nothing and succeeds.
    return runStatement(db, "DELETE FROM loans WHERE id = ?", id);
}

}  // namespace fenrow
