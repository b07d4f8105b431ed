// Home affordability: the worked examples at the defaults, mortgage
// insurance above 80% loan-to-value, the ratios with income, the zero-rate
// formulas, both down-payment modes and switching between them, the highest
// affordable price, and the budget loaded from the records.
import { describe, expect, it } from "vitest";
import type { CreditCard, Expense, Income, Loan } from "../../types";
import {
  affordableLoan,
  amountToPercent,
  budgetFromRecords,
  DEFAULTS,
  homeFigures,
  monthlyPayment,
  percentToAmount,
  raisedMaximum,
} from "./figures";

describe("monthly cost", () => {
  it("comes to about 2,523 at the defaults, 80% loan-to-value and no PMI", () => {
    const figures = homeFigures(DEFAULTS);
    expect(figures.loan).toBe(320_000);
    expect(figures.principalAndInterest).toBeCloseTo(2022.62, 2);
    expect(figures.propertyTax).toBe(400);
    expect(figures.total).toBeCloseTo(2522.62, 2);
    expect(figures).toMatchObject({ ltv: 80, ltvRating: "good", pmi: 0, budget: null });
  });

  it("adds PMI at 10% down: 90% loan-to-value, warned", () => {
    const figures = homeFigures({ ...DEFAULTS, down: 10 });
    expect(figures).toMatchObject({ ltv: 90, ltvRating: "warn", pmi: 240 });
    expect(homeFigures({ ...DEFAULTS, down: 5 }).ltvRating).toBe("bad");
  });

  it("repays evenly when the rate is 0", () => {
    expect(monthlyPayment(360_000, 0, 360)).toBe(1000);
    expect(affordableLoan(1000, 0, 360)).toBe(360_000);
    expect(affordableLoan(-1, 0.005, 360)).toBe(0);
  });
});

describe("against the income", () => {
  it("rates the defaults with income 10,000: front-end 25.2%, DTI 25.2%, residual 7,477", () => {
    const budget = homeFigures({ ...DEFAULTS, income: 10_000 }).budget!;
    expect(budget.frontEnd.value).toBeCloseTo(25.23, 2);
    expect(budget.frontEnd.rating).toBe("good");
    expect(budget.debtToIncome.value).toBeCloseTo(25.23, 2);
    expect(budget.residual.value).toBeCloseTo(7477.38, 2);
    expect(budget.residual.rating).toBe("good");
    // 2,800 for housing less 400 tax and 100 insurance leaves 2,300 for the loan: about 363,800, plus 20% down.
    expect(budget.maxHome.value).toBeCloseTo(affordableLoan(2300, 0.065 / 12, 360) / 0.8, 6);
    expect(budget.maxHome.rating).toBe("good");
  });

  it.each([
    // [income, debt, expenses, front-end rating, DTI rating, residual rating]
    [9000, 0, 0, "warn", "good", "good"], // front-end 28.0 < x ≤ 31
    [8000, 1500, 0, "bad", "bad", "good"], // front-end 31.5, DTI 50.3
    [6000, 0, 4000, "bad", "good", "bad"], // residual below 0
  ])("rates income %d with debt %d and expenses %d", (income, debt, expenses, front, dti, residual) => {
    const budget = homeFigures({ ...DEFAULTS, income, debt, expenses }).budget!;
    expect([budget.frontEnd.rating, budget.debtToIncome.rating, budget.residual.rating]).toEqual([front, dti, residual]);
  });

  it("counts PMI in the DTI but not in the front-end ratio", () => {
    const budget = homeFigures({ ...DEFAULTS, down: 10, income: 10_000 }).budget!;
    expect(budget.debtToIncome.value - budget.frontEnd.value).toBeCloseTo(2.4, 6);
  });

  it("finds no affordable home when tax, insurance and HOA alone exceed 28% of the income", () => {
    const budget = homeFigures({ ...DEFAULTS, income: 1000, hoa: 500 }).budget!;
    expect(budget.maxHome).toEqual({ value: 0, rating: "warn" });
  });
});

describe("down payment", () => {
  it("in amount mode caps the amount at the price and adds it to the affordable loan", () => {
    const capped = homeFigures({ ...DEFAULTS, downMode: "amt", down: 80_000, price: 60_000 });
    expect(capped).toMatchObject({ downAmount: 60_000, downPercent: 100, loan: 0, ltv: 0 });
    const figures = homeFigures({ ...DEFAULTS, downMode: "amt", down: 80_000, income: 10_000 });
    expect(figures.downPercent).toBe(20);
    expect(figures.budget!.maxHome.value).toBeCloseTo(affordableLoan(2300, 0.065 / 12, 360) + 80_000, 6);
  });

  it.each([
    [400_000, 20, 80_000],
    [425_000, 7, 30_000], // 29,750 to the nearest thousand
  ])("switches %d at %d%% to the amount %d", (price, percent, amount) => {
    expect(percentToAmount(price, percent)).toBe(amount);
  });

  it.each([
    [400_000, 80_000, 20],
    [400_000, 390_000, 50], // at most 50
    [0, 10_000, 20], // no price: back to 20
  ])("switches %d with %d down to %d%%", (price, amount, percent) => {
    expect(amountToPercent(price, amount)).toBe(percent);
  });
});

describe("loading the budget", () => {
  it("raises a slider's maximum to the next 500 only when the value lies beyond it", () => {
    expect(raisedMaximum(40_000, 30_000)).toBe(40_000);
    expect(raisedMaximum(30_001, 30_000)).toBe(30_500);
    expect(raisedMaximum(12_000, 30_000)).toBe(30_000);
  });

  it("takes the active income, expenses and debt payments by the month", () => {
    const recurring = (amount: number, recurrence: string, active = true) => ({
      id: "r", name: "r", amount, recurrence, dueDay: 1, dueMonth: 0, active, tagIDs: [],
    });
    const loan = (fields: Partial<Loan>): Loan => ({
      id: "l", name: "l", loanType: "standard", balance: 0, apr: 0, minPayment: 0, dueDay: 1, active: true,
      totalInstallments: 0, installmentsPaid: 0, paymentAmount: 0, paymentFrequency: "biweekly", ...fields,
    });
    const card = (fields: Partial<CreditCard>): CreditCard => ({
      id: "c", name: "c", limit: 0, balance: 0, apr: 0, minPayment: 0, annualFee: 0, annualFeeMonth: 0,
      annualFeeDay: 0, dueDay: 0, statementDay: 0, active: true, ...fields,
    });
    const budget = budgetFromRecords({
      income: [recurring(40_000, "monthly"), recurring(5000, "monthly", false)] as Income[],
      expenses: [recurring(1200, "yearly"), recurring(100, "weekly", false)] as Expense[],
      loans: [
        loan({ minPayment: 300 }),
        loan({ loanType: "bnpl", totalInstallments: 4, installmentsPaid: 4, paymentAmount: 50, paymentFrequency: "monthly" }),
        loan({ minPayment: 999, active: false }),
      ],
      cards: [card({ balance: 1000 }), card({ balance: 500, minPayment: 40 })],
    });
    expect(budget).toEqual({ income: 40_000, expenses: 100, debt: 300 + 25 + 40 });
  });
});
