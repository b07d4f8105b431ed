// The hourly-rate arithmetic, without the page: the rate that covers a
// year's expenses at a workload, with a profit margin and income tax on top,
// and the yearly expenses the recorded expenses come to.
import { monthlyEquivalent } from "../../logic/recurrence";
import type { Expense } from "../../types";

export interface RateInputs {
  /** Yearly expenses to cover. */
  expenses: number;
  hoursPerWeek: number;
  weeksPerYear: number;
  /** Percent. */
  taxRate: number;
  /** Percent. */
  profitMargin: number;
}

export interface RateFigures {
  billableHours: number;
  /** Null while there is nothing to cover or no hour to bill. */
  rates: { breakEven: number; withProfit: number; gross: number; annualIncome: number; monthlyIncome: number } | null;
}

export function hourlyRate(inputs: RateInputs): RateFigures {
  const billableHours = inputs.hoursPerWeek * inputs.weeksPerYear;
  if (!(inputs.expenses > 0) || !(billableHours > 0)) return { billableHours, rates: null };
  const breakEven = inputs.expenses / billableHours;
  const withProfit = breakEven * (1 + inputs.profitMargin / 100);
  const gross = inputs.taxRate < 100 ? withProfit / (1 - inputs.taxRate / 100) : withProfit;
  const annualIncome = gross * billableHours;
  return { billableHours, rates: { breakEven, withProfit, gross, annualIncome, monthlyIncome: annualIncome / 12 } };
}

/** What the active expenses come to in a year, and how many there are. */
export function yearlyExpenses(expenses: readonly Expense[]): { count: number; total: number } {
  const active = expenses.filter((expense) => expense.active);
  const total = active.reduce((sum, expense) => sum + monthlyEquivalent(expense.amount, expense.recurrence) * 12, 0);
  return { count: active.length, total };
}

/** The line under "Load from Expenses" once loaded; the total comes formatted. */
export function loadedLine(count: number, formattedTotal: string): string {
  return `Loaded ${count} active expense${count === 1 ? "" : "s"} · ${formattedTotal}/yr`;
}
