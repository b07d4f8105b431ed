// The expense page's figures: totals, the share of income with and without
// debt payments, the "% of Income" bars and the search and tag filter.
import { describe, expect, it } from "vitest";
import type { CreditCard, Expense, Loan } from "../types";
import { filterExpenses, incomeShare, monthlyDebtPayments, monthlyTotal, shareOfIncome, UNTAGGED } from "./expense-figures";

function expense(name: string, amount: number, recurrence = "monthly", fields: Partial<Expense> = {}): Expense {
  return { id: name, name, amount, recurrence, dueDay: 0, dueMonth: 0, active: true, tagIDs: [], ...fields };
}

const card = (fields: Partial<CreditCard>): CreditCard => ({
  id: "c", name: "Visa", limit: 5000, balance: 0, apr: 0, minPayment: 0, annualFee: 0,
  annualFeeMonth: 0, annualFeeDay: 0, dueDay: 0, statementDay: 0, active: true, ...fields,
});

const loan = (fields: Partial<Loan>): Loan => ({
  id: "l", name: "Car", loanType: "standard", balance: 9000, apr: 5, minPayment: 250, dueDay: 0, active: true,
  totalInstallments: 0, installmentsPaid: 0, paymentAmount: 0, paymentFrequency: "", ...fields,
});

describe("monthly totals", () => {
  it("adds the monthly equivalents of the active records only", () => {
    const list = [expense("Rent", 1200), expense("Food", 100, "weekly"), expense("Gym", 40, "monthly", { active: false })];
    expect(monthlyTotal(list)).toBeCloseTo(1200 + (100 * 52) / 12);
  });

  it("counts the payments of active cards (minimum or estimate) and loans", () => {
    const cards = [card({ minPayment: 35 }), card({ balance: 4000 }), card({ minPayment: 99, active: false })];
    const loans = [loan({}), loan({ active: false })];
    expect(monthlyDebtPayments(cards, loans)).toBe(35 + 40 + 250);
  });
});

describe("shareOfIncome", () => {
  const list = [expense("Rent", 1200), expense("Water", 300, "quarterly"), expense("Boat", 5000, "monthly", { active: false })];
  const monthly = monthlyTotal(list); // 1300

  it.each([
    // income, debt, value, colour, line
    [0, 0, "—", undefined, "add income to compare"],
    [0, 200, "—", undefined, "add income to compare"],
    [2000, 0, "65%", "#4ade80", "biggest: Rent"],
    [2000, 300, "80%", "#fbbf24", "expenses 65% · debt 15%"],
    [1500, 200, "100%", "#f87171", "expenses 87% · debt 13%"],
  ])("income %d and debt %d show %s", (income, debt, value, color, line) => {
    expect(shareOfIncome(list, monthly, income, debt)).toEqual({ value, color, line });
  });

  it("says only 'of monthly income' when there is income but nothing to compare", () => {
    expect(shareOfIncome([], 0, 2000, 0)).toEqual({ value: "—", line: "of monthly income" });
  });

  it("names the first of two equally big expenses", () => {
    const tied = [expense("Small", 10), expense("Yearly", 1200, "yearly"), expense("Monthly", 100)];
    expect(shareOfIncome(tied, monthlyTotal(tied), 1000, 0).line).toBe("biggest: Yearly");
  });
});

describe("incomeShare", () => {
  it.each([
    [20, 1000, 2, "2.0%", "#4ade80"],
    [49.4, 1000, 4.94, "4.9%", "#4ade80"],
    [99, 1000, 9.9, "9.9%", "#fbbf24"],
    [123, 1000, 12.3, "12%", "#fbbf24"],
    [150, 1000, 15, "15%", "#f87171"],
    [2500, 1000, 100, "250%", "#f87171"],
  ])("%d of %d: bar %d, %s", (cost, income, width, text, color) => {
    const share = incomeShare(cost, income);
    expect(share?.width).toBeCloseTo(width);
    expect(share).toMatchObject({ text, color });
  });

  it("shows no bar without income", () => {
    expect(incomeShare(100, 0)).toBeNull();
    expect(incomeShare(100, -5)).toBeNull();
  });
});

describe("filterExpenses", () => {
  const list = [
    expense("Rent", 1200, "monthly", { tagIDs: ["home"] }),
    expense("Car insurance", 780, "yearly", { tagIDs: ["car", "home"] }),
    expense("Netflix", 15),
    expense("Car wash", 20, "monthly", { tagIDs: ["car"] }),
  ];
  const names = (found: Expense[]) => found.map((e) => e.name);

  it.each([
    ["", "", ["Rent", "Car insurance", "Netflix", "Car wash"]],
    ["  CAR ", "", ["Car insurance", "Car wash"]],
    ["", "home", ["Rent", "Car insurance"]],
    ["car", "home", ["Car insurance"]],
    ["", UNTAGGED, ["Netflix"]],
    ["rent", UNTAGGED, []],
  ])("search %j with tag %j", (search, tag, expected) => {
    expect(names(filterExpenses(list, search, tag))).toEqual(expected);
  });
});
