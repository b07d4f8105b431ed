// The figures of the expense page, without the page: the monthly totals, the
// share of income the expenses and debt payments take, each expense's bar in
// the "% of Income" column, and the search and tag filter of the table.
import { percentText } from "./local-numbers";
import { cardMonthlyPayment, loanMonthlyPayment } from "./debts";
import { monthlyEquivalent } from "./recurrence";
import type { CreditCard, Expense, Income, Loan } from "../types";

const GOOD = "#4ade80";
const CAUTION = "#fbbf24";
const BAD = "#f87171";

/** The tag filter's choice for expenses without any tag. */
export const UNTAGGED = "__untagged";

type Recurring = Pick<Expense, "amount" | "recurrence" | "active">;

/** What the active records come to per month. */
export function monthlyTotal(records: readonly Recurring[]): number {
  return records.reduce((sum, record) => (record.active ? sum + monthlyEquivalent(record.amount, record.recurrence) : sum), 0);
}

/** The monthly payments of the active cards and loans. */
export function monthlyDebtPayments(cards: readonly CreditCard[], loans: readonly Loan[]): number {
  const cardPayments = cards.reduce((sum, card) => (card.active ? sum + cardMonthlyPayment(card) : sum), 0);
  const loanPayments = loans.reduce((sum, loan) => (loan.active ? sum + loanMonthlyPayment(loan) : sum), 0);
  return cardPayments + loanPayments;
}

export interface ShareOfIncome {
  /** The figure: "{percent}%" or "—". */
  value: string;
  /** The figure's colour, or undefined for the theme's. */
  color?: string;
  line: string;
}

/**
 * How much of the monthly income the expenses (monthly) and the debt
 * payments (debt) take together, and what the line below says.
 */
export function shareOfIncome(expenses: readonly Expense[], monthly: number, income: number, debt: number): ShareOfIncome {
  const total = monthly + debt;
  if (income <= 0 || total <= 0) return { value: "—", line: income <= 0 ? "add income to compare" : "of monthly income" };
  const percent = Math.round((total / income) * 100);
  const color = percent < 80 ? GOOD : percent < 100 ? CAUTION : BAD;
  const line =
    debt > 0
      ? `expenses ${percentText((monthly / income) * 100)} · debt ${percentText((debt / income) * 100)}`
      : `biggest: ${biggestExpense(expenses)?.name ?? ""}`;
  return { value: percentText(percent), color, line };
}

/** The active expense with the largest monthly equivalent; the first in list order on a tie. */
export function biggestExpense(expenses: readonly Expense[]): Expense | undefined {
  let biggest: Expense | undefined;
  let biggestMonthly = -Infinity;
  for (const expense of expenses) {
    if (!expense.active) continue;
    const monthly = monthlyEquivalent(expense.amount, expense.recurrence);
    if (monthly > biggestMonthly) {
      biggest = expense;
      biggestMonthly = monthly;
    }
  }
  return biggest;
}

export interface IncomeShare {
  /** Bar width in percent, at most 100. */
  width: number;
  text: string;
  color: string;
}

/** One expense's monthly cost as a share of the monthly income; null without income. */
export function incomeShare(monthlyCost: number, income: number): IncomeShare | null {
  if (income <= 0) return null;
  const percent = (monthlyCost / income) * 100;
  const text = percent >= 10 ? percentText(percent) : percentText(Math.round(percent * 10) / 10, 1);
  const color = percent < 5 ? GOOD : percent < 15 ? CAUTION : BAD;
  return { width: Math.max(0, Math.min(100, percent)), text, color };
}

/** Keeps the expenses whose name contains the search text and that carry the chosen tag ("" for any). */
export function filterExpenses(expenses: readonly Expense[], search: string, tagFilter: string): Expense[] {
  const wanted = search.trim().toLowerCase();
  return expenses.filter((expense) => {
    if (wanted && !expense.name.toLowerCase().includes(wanted)) return false;
    if (tagFilter === UNTAGGED) return expense.tagIDs.length === 0;
    return tagFilter === "" || expense.tagIDs.includes(tagFilter);
  });
}

/** What the shown expenses cost per month: the monthly equivalents of the active ones among them. */
export function shownMonthlySum(shown: readonly Expense[]): number {
  return monthlyTotal(shown);
}
