// The hourly rate: the worked example, a rate without tax or profit, the
// state without expenses, and the yearly expenses loaded from the records.
import { describe, expect, it } from "vitest";
import type { Expense } from "../../types";
import { hourlyRate, loadedLine, yearlyExpenses } from "./figures";

const defaults = { expenses: 43_200, hoursPerWeek: 30, weeksPerYear: 48, taxRate: 25, profitMargin: 20 };

describe("hourly rate", () => {
  it("covers 43,200 a year at the default workload, profit and tax", () => {
    expect(hourlyRate(defaults)).toEqual({
      billableHours: 1440,
      rates: { breakEven: 30, withProfit: 36, gross: 48, annualIncome: 69_120, monthlyIncome: 5760 },
    });
  });

  it("makes all three rates equal without tax or profit", () => {
    const { rates } = hourlyRate({ ...defaults, taxRate: 0, profitMargin: 0 });
    expect([rates?.breakEven, rates?.withProfit, rates?.gross]).toEqual([30, 30, 30]);
  });

  it("has no rate without expenses to cover", () => {
    expect(hourlyRate({ ...defaults, expenses: 0 })).toEqual({ billableHours: 1440, rates: null });
    expect(hourlyRate({ ...defaults, expenses: -5 }).rates).toBeNull();
  });
});

describe("loading the expenses", () => {
  const expense = (amount: number, recurrence: string, active = true): Expense => ({
    id: "x", name: "x", amount, recurrence, dueDay: 1, dueMonth: 0, active, tagIDs: [],
  });

  it("counts the active expenses by the year", () => {
    const loaded = yearlyExpenses([expense(100, "weekly"), expense(999, "monthly", false)]);
    expect(loaded).toEqual({ count: 1, total: 5200 });
    expect(loadedLine(loaded.count, "$5,200")).toBe("Loaded 1 active expense · $5,200/yr");
    expect(loadedLine(3, "$26,640")).toBe("Loaded 3 active expenses · $26,640/yr");
  });

  it("comes to 0 with nothing active", () => {
    expect(yearlyExpenses([expense(50, "monthly", false)])).toEqual({ count: 0, total: 0 });
  });
});
