// The financial-health figures: the flow of money, the four checks with their
// boundaries, the overall verdict, the allocation bar, and the rows of the
// income and costs columns.
import { describe, expect, it } from "vitest";
import type { BankAccount, CreditCard, Expense, Income, Loan } from "../../types";
import { allocation, columnSummary, costRows, healthFigures, incomeRows, overspendPercent, type Household } from "./figures";

let nextId = 0;
const income = (amount: number, recurrence = "monthly", active = true): Income => ({
  id: `i${nextId++}`, name: `Income ${nextId}`, amount, recurrence, dueDay: 1, dueMonth: 0, active,
});
const expense = (amount: number, recurrence = "monthly", active = true, name = `Expense ${nextId}`): Expense => ({
  id: `e${nextId++}`, name, amount, recurrence, dueDay: 1, dueMonth: 0, active, tagIDs: [],
});
const card = (fields: Partial<CreditCard>): CreditCard => ({
  id: `c${nextId++}`, name: "Card", limit: 5000, balance: 0, apr: 20, minPayment: 0, annualFee: 0,
  annualFeeMonth: 0, annualFeeDay: 0, dueDay: 1, statementDay: 1, active: true, ...fields,
});
const loan = (fields: Partial<Loan>): Loan => ({
  id: `l${nextId++}`, name: "Loan", loanType: "standard", balance: 0, apr: 0, minPayment: 0, dueDay: 1, active: true,
  totalInstallments: 0, installmentsPaid: 0, paymentAmount: 0, paymentFrequency: "biweekly", ...fields,
});
const account = (balance: number, active = true): BankAccount => ({ id: `a${nextId++}`, name: "Bank", balance, active });

const household = (parts: Partial<Household>): Household => ({ income: [], expenses: [], accounts: [], cards: [], loans: [], ...parts });

describe("health figures", () => {
  it("adds up the worked example: income 4,000, expenses 2,000, a card at 100 and a loan at 300", () => {
    const figures = healthFigures(
      household({
        income: [income(4000), income(999, "monthly", false)],
        expenses: [expense(2000), expense(500, "monthly", false)],
        cards: [card({ balance: 3000, minPayment: 100 })],
        loans: [loan({ balance: 9000, minPayment: 300 })],
      }),
    );
    expect(figures).toMatchObject({ income: 4000, expenses: 2000, debtPayments: 400, totalCosts: 2400, leftOver: 1600, totalDebt: 12000 });
    expect(figures.checks.slice(0, 2)).toMatchObject([
      { name: "Savings Rate", value: "40%", status: "good" },
      { name: "Debt-to-Income", value: "10%", status: "good" },
    ]);
  });

  it("counts weekly income and quarterly expenses by their monthly equivalent", () => {
    const figures = healthFigures(household({ income: [income(1000, "weekly")], expenses: [expense(300, "quarterly")] }));
    expect(figures.income).toBeCloseTo(4333.33, 2);
    expect(figures.expenses).toBe(100);
  });

  it.each([
    // [debt payments against income 1,000, value shown, status]
    [360, "36%", "warn"],
    [200, "20%", "warn"],
    [196, "20%", "good"], // rounds to 20 but is below it
    [361, "36%", "bad"],
  ])("rates debt-to-income at its boundaries (%d of 1,000)", (payments, value, status) => {
    const figures = healthFigures(household({ income: [income(1000)], loans: [loan({ minPayment: payments })] }));
    expect(figures.checks[1]).toMatchObject({ value, status });
  });

  it.each([
    // [left over of 1,000, status]
    [200, "good"],
    [199, "warn"],
    [0, "warn"],
    [-1, "bad"],
  ])("rates the savings rate with %d left of 1,000", (left, status) => {
    const figures = healthFigures(household({ income: [income(1000)], expenses: [expense(1000 - left)] }));
    expect(figures.checks[0].status).toBe(status);
  });

  it.each([
    [1499, "30%", "good"],
    [1500, "30%", "warn"],
    [3499, "70%", "warn"],
    [3500, "70%", "bad"],
  ])("rates credit utilization of balance %d against a 5,000 limit", (balance, value, status) => {
    const figures = healthFigures(household({ income: [income(100_000)], cards: [card({ balance, minPayment: 1 })] }));
    expect(figures.checks[2]).toMatchObject({ value, status });
  });

  it("measures the runway in months of costs, and says why it cannot", () => {
    const withCash = healthFigures(household({ income: [income(5000)], expenses: [expense(2400)], accounts: [account(4800), account(9999, false)] }));
    expect(withCash.checks[3]).toMatchObject({ value: "2.0 mo", status: "warn", detail: "target: 3+ months of costs on hand" });
    expect(withCash).toMatchObject({ cash: 4800, accountCount: 1 });

    const noAccount = healthFigures(household({ income: [income(5000)], expenses: [expense(2400)] }));
    expect(noAccount.checks[3]).toEqual({ name: "Emergency Runway", value: "—", detail: "no bank accounts added" });
    const noCosts = healthFigures(household({ income: [income(5000)], accounts: [account(100)] }));
    expect(noCosts.checks[3]).toEqual({ name: "Emergency Runway", value: "—", detail: "no monthly costs yet" });
    expect(noCosts.checks[2]).toEqual({ name: "Credit Utilization", value: "—", detail: "no credit cards added" });
  });

  it("gives the overall verdict from the rated checks only", () => {
    const good = healthFigures(household({ income: [income(1000)], expenses: [expense(100)] }));
    expect(good).toMatchObject({ overall: "good", rated: 2, healthy: 2 });
    const bad = healthFigures(household({ income: [income(1000)], expenses: [expense(1100)], accounts: [account(5000)] }));
    expect(bad).toMatchObject({ overall: "bad", rated: 3, healthy: 2 });
  });

  it("leaves a paid-off pay-later plan out of the payments and the debt", () => {
    const laptop = loan({ loanType: "bnpl", totalInstallments: 4, installmentsPaid: 4, paymentAmount: 150, paymentFrequency: "biweekly", balance: 150 });
    const figures = healthFigures(household({ income: [income(1000)], loans: [laptop] }));
    expect(figures).toMatchObject({ debtPayments: 0, totalDebt: 0 });
    expect(costRows(household({ loans: [laptop] }))).toEqual([]);
  });
});

describe("where the income goes", () => {
  it("shows the shortfall instead of a left-over segment when costs exceed income", () => {
    const flow = { income: 4000, expenses: 4000, debtPayments: 1000, totalCosts: 5000, leftOver: -1000 };
    expect(allocation(flow).map((segment) => [segment.name, segment.width, segment.shareOfIncome])).toEqual([
      ["Expenses", 80, 100],
      ["Debt", 20, 25],
    ]);
    expect(overspendPercent(flow)).toBe(25);
  });

  it("draws only the segments above 0", () => {
    const flow = { income: 1000, expenses: 250, debtPayments: 0, totalCosts: 250, leftOver: 750 };
    expect(allocation(flow).map((segment) => [segment.name, segment.width])).toEqual([
      ["Expenses", 25],
      ["Left over", 75],
    ]);
  });
});

describe("the income and costs columns", () => {
  it("lists every record with a monthly amount, largest first, with estimated card payments marked", () => {
    const rows = costRows({
      expenses: [expense(50, "monthly", true, "Phone"), expense(0, "monthly", true, "Free trial"), expense(1200, "yearly", false, "Insurance")],
      loans: [loan({ name: "Laptop", loanType: "bnpl", totalInstallments: 4, installmentsPaid: 1, paymentAmount: 30, paymentFrequency: "weekly" })],
      cards: [card({ name: "Visa", balance: 10_000 }), card({ name: "Store", balance: 12 }), card({ name: "Paid", balance: 0 })],
    });
    expect(rows.map((row) => [row.name, row.amount, row.recurrence, Number(row.monthly.toFixed(2)), row.estimated, row.active])).toEqual([
      ["Laptop", 30, "weekly", 130, false, true],
      // Equal monthly amounts keep the order expenses, loans, cards.
      ["Insurance", 1200, "yearly", 100, false, false],
      ["Visa", 100, "monthly", 100, true, true],
      ["Phone", 50, "monthly", 50, false, true],
      ["Store", 12, "monthly", 12, true, true],
    ]);
    expect(columnSummary(rows)).toMatchObject({ biggest: { name: "Laptop" }, count: "4 of 5 on · 1 paused" });
  });

  it("names nothing when no row is active, and counts nothing without rows", () => {
    const paused = incomeRows([income(500, "monthly", false)]);
    expect(columnSummary(paused)).toEqual({ biggest: undefined, count: "0 of 1 on · 1 paused" });
    expect(columnSummary([])).toEqual({ biggest: undefined, count: "—" });
  });
});
