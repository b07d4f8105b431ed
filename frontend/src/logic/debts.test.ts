// Monthly payments of cards and loans as the pages and the plan use them.
import { describe, expect, it } from "vitest";
import type { Loan } from "../types";
import { cardMonthlyPayment, estimatedCardMinimum, loanLeftToPay, loanMonthlyPayment } from "./debts";

describe("card payments", () => {
  it.each([
    [0, 0], [-50, 0], [10, 10], [1000, 25], [4000, 40],
  ])("a balance of %d gives an estimated minimum of %d", (balance, minimum) => {
    expect(estimatedCardMinimum(balance)).toBe(minimum);
  });

  it("prefers the statement minimum over the estimate", () => {
    expect(cardMonthlyPayment({ minPayment: 35, balance: 4000 })).toBe(35);
    expect(cardMonthlyPayment({ minPayment: 0, balance: 4000 })).toBe(40);
  });
});

describe("loan payments", () => {
  const bnpl = (paid: number): Loan => ({
    id: "l", name: "sofa", loanType: "bnpl", balance: 75, apr: 0, minPayment: 25, dueDay: 0, active: true,
    totalInstallments: 4, installmentsPaid: paid, paymentAmount: 25, paymentFrequency: "biweekly",
  });

  it("counts what is left and the monthly cost of a buy-now-pay-later plan", () => {
    expect(loanLeftToPay(bnpl(1))).toBe(75);
    expect(loanMonthlyPayment(bnpl(1))).toBeCloseTo((25 * 26) / 12);
    expect(loanLeftToPay(bnpl(4))).toBe(0);
    expect(loanMonthlyPayment(bnpl(4))).toBe(0);
    expect(loanLeftToPay(bnpl(6))).toBe(0);
  });

  it("uses the balance and minimum of a standard loan", () => {
    const car = { ...bnpl(0), loanType: "standard", balance: 9000, minPayment: 250 };
    expect(loanLeftToPay(car)).toBe(9000);
    expect(loanMonthlyPayment(car)).toBe(250);
  });
});
