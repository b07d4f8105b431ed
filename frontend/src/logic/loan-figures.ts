// The figures the loans page shows: what the active loans owe and cost each
// month, how far a buy-now-pay-later plan has come, and the labels of loan
// types and payment rhythms. Pure: no DOM.
import type { Loan } from "../types";
import { isBuyNowPayLater, loanLeftToPay, loanMonthlyPayment, loanRemainingPayments } from "./debts";

export interface LoanTotals {
  /** Sum of the stored balances of the active loans. */
  owed: number;
  /** Sum of the active loans' monthly payments. */
  monthly: number;
  activeCount: number;
  pausedCount: number;
}

export function loanTotals(loans: readonly Loan[]): LoanTotals {
  const active = loans.filter((loan) => loan.active);
  return {
    owed: active.reduce((total, loan) => total + loan.balance, 0),
    monthly: active.reduce((total, loan) => total + loanMonthlyPayment(loan), 0),
    activeCount: active.length,
    pausedCount: loans.length - active.length,
  };
}

/** The line under the loan count: "{count} paused", or "all active". */
export function pausedLoansLine(pausedCount: number): string {
  return pausedCount > 0 ? `${pausedCount} paused` : "all active";
}

export const LOAN_TYPES = {
  standard: { label: "Loan", badgeClass: "badge-monthly badge-dimmed" },
  bnpl: { label: "BNPL", badgeClass: "badge-bnpl" },
} as const;

/** The table's type badge: "BNPL" for buy-now-pay-later plans, "Loan" for anything else. */
export function loanTypeBadge(loan: Pick<Loan, "loanType">): { label: string; badgeClass: string } {
  return isBuyNowPayLater(loan) ? LOAN_TYPES.bnpl : LOAN_TYPES.standard;
}

const FREQUENCY_LABELS: Record<string, string> = { weekly: "Weekly", biweekly: "Every two weeks", monthly: "Monthly" };

/** The label of a buy-now-pay-later rhythm; empty for anything else. */
export function paymentFrequencyLabel(frequency: string): string {
  return Object.prototype.hasOwnProperty.call(FREQUENCY_LABELS, frequency) ? FREQUENCY_LABELS[frequency] : "";
}

export interface InstalmentProgress {
  paid: number;
  total: number;
  /** Width of the progress bar in percent, kept within 0–100. */
  barPercent: number;
  /** What is left to pay while payments remain; null once paid off. */
  leftToPay: number | null;
}

/** How far a buy-now-pay-later plan has come. */
export function instalmentProgress(loan: Loan): InstalmentProgress {
  const { installmentsPaid: paid, totalInstallments: total } = loan;
  const percent = total > 0 ? Math.round((paid / total) * 100) : 0;
  return {
    paid,
    total,
    barPercent: Number.isFinite(percent) ? Math.max(0, Math.min(100, percent)) : 0,
    leftToPay: loanRemainingPayments(loan) > 0 ? loanLeftToPay(loan) : null,
  };
}

/** True while "Mark Paid" has a payment to mark. */
export function canMarkPaid(loan: Loan): boolean {
  return isBuyNowPayLater(loan) && loanRemainingPayments(loan) > 0;
}
