// Monthly figures of credit cards and loans, shared by the record pages, the
// sortable tables, the dashboard and the planning tools.
import type { CreditCard, Loan } from "../types";
import { monthlyEquivalent } from "./recurrence";

/** A card's estimated minimum: 1% of the balance but at least 25, never more than the balance; 0 without a balance. */
export function estimatedCardMinimum(balance: number): number {
  if (balance <= 0) return 0;
  return Math.min(balance, Math.max(balance * 0.01, 25));
}

/** What the plan pays on a card each month: the statement minimum when given, else the estimate. */
export function cardMonthlyPayment(card: Pick<CreditCard, "minPayment" | "balance">): number {
  return card.minPayment > 0 ? card.minPayment : estimatedCardMinimum(card.balance);
}

export function isBuyNowPayLater(loan: Pick<Loan, "loanType">): boolean {
  return loan.loanType === "bnpl";
}

/** Payments still to make on a buy-now-pay-later plan (negative when more were marked than planned). */
export function loanRemainingPayments(loan: Pick<Loan, "totalInstallments" | "installmentsPaid">): number {
  return loan.totalInstallments - loan.installmentsPaid;
}

/** What is left to pay: the remaining payments of a buy-now-pay-later plan, the balance of a standard loan. */
export function loanLeftToPay(loan: Loan): number {
  if (!isBuyNowPayLater(loan)) return loan.balance;
  return Math.max(0, loanRemainingPayments(loan)) * loan.paymentAmount;
}

/** What the loan costs per month: 0 once a buy-now-pay-later plan is paid off. */
export function loanMonthlyPayment(loan: Loan): number {
  if (!isBuyNowPayLater(loan)) return loan.minPayment;
  if (loan.installmentsPaid >= loan.totalInstallments) return 0;
  return monthlyEquivalent(loan.paymentAmount, loan.paymentFrequency);
}
