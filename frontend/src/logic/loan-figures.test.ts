// The loans page's figures: totals over active loans, buy-now-pay-later
// progress (also past its total or without one) and the labels.
import { describe, expect, it } from "vitest";
import type { Loan } from "../types";
import { canMarkPaid, instalmentProgress, loanTotals, loanTypeBadge, paymentFrequencyLabel, pausedLoansLine } from "./loan-figures";

const bnpl = (fields: Partial<Loan> = {}): Loan => ({
  id: "b", name: "Sofa", loanType: "bnpl", balance: 75, apr: 0, minPayment: 25, dueDay: 0, active: true,
  totalInstallments: 4, installmentsPaid: 1, paymentAmount: 25, paymentFrequency: "monthly", ...fields,
});
const standard = (fields: Partial<Loan> = {}): Loan =>
  bnpl({ id: "s", name: "Car", loanType: "standard", balance: 9000, minPayment: 250, totalInstallments: 0, installmentsPaid: 0, paymentAmount: 0, paymentFrequency: "biweekly", ...fields });

describe("loan totals", () => {
  it("sums balances and monthly payments of the active loans and counts the paused ones", () => {
    const totals = loanTotals([bnpl(), standard(), standard({ balance: 500, minPayment: 50, active: false })]);
    expect(totals).toEqual({ owed: 9075, monthly: 275, activeCount: 2, pausedCount: 1 });
    expect([pausedLoansLine(1), pausedLoansLine(0)]).toEqual(["1 paused", "all active"]);
  });

  it("counts nothing monthly for a paid-off plan", () => {
    expect(loanTotals([bnpl({ installmentsPaid: 4, balance: 0 })]).monthly).toBe(0);
  });
});

describe("buy-now-pay-later progress", () => {
  it.each([
    // paid, total, bar width, left to pay, can mark paid
    [1, 4, 25, 75, true],
    [3, 4, 75, 25, true],
    [4, 4, 100, null, false],
    [6, 4, 100, null, false],
    [0, 0, 0, null, false],
    [-2, 4, 0, 150, true],
  ])("%d of %d paid: bar %d%%, %o left", (paid, total, bar, left, markable) => {
    const loan = bnpl({ installmentsPaid: paid, totalInstallments: total });
    expect(instalmentProgress(loan)).toEqual({ paid, total, barPercent: bar, leftToPay: left });
    expect(canMarkPaid(loan)).toBe(markable);
  });

  it("never offers Mark Paid on a standard loan", () => {
    expect(canMarkPaid(standard({ totalInstallments: 4 }))).toBe(false);
  });
});

describe("labels", () => {
  it("names loan types and payment rhythms", () => {
    expect(loanTypeBadge(bnpl())).toEqual({ label: "BNPL", badgeClass: "badge-bnpl" });
    expect(loanTypeBadge(standard({ loanType: "" }))).toEqual({ label: "Loan", badgeClass: "badge-monthly badge-dimmed" });
    expect(["weekly", "biweekly", "monthly", "yearly", "toString"].map(paymentFrequencyLabel)).toEqual([
      "Weekly", "Every two weeks", "Monthly", "", "",
    ]);
  });
});
