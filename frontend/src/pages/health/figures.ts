// The figures of the financial-health page, without the page: what comes in
// and goes out each month, the four checks and the overall verdict, where the
// income goes, and the rows of the income and costs columns. Only active
// records count; paused ones are still listed in the columns.
import { numberText, percentText } from "../../logic/local-numbers";
import { cardMonthlyPayment, loanLeftToPay, loanMonthlyPayment } from "../../logic/debts";
import { monthlyEquivalent } from "../../logic/recurrence";
import type { BankAccount, CreditCard, Expense, Income, Loan } from "../../types";
import { monthlyDebtPayments, monthlyTotal } from "../../logic/expense-figures";

export type Status = "good" | "warn" | "bad";

export const STATUS_WORDS: Record<Status, string> = { good: "Healthy", warn: "Needs attention", bad: "At risk" };
export const STATUS_COLORS: Record<Status, string> = { good: "#4ade80", warn: "#fbbf24", bad: "#f87171" };

export interface Household {
  income: readonly Income[];
  expenses: readonly Expense[];
  accounts: readonly BankAccount[];
  cards: readonly CreditCard[];
  loans: readonly Loan[];
}

export interface Check {
  name: string;
  /** The figure as shown, "—" when the check cannot be made. */
  value: string;
  /** Absent when the check cannot be made; such a check is not rated. */
  status?: Status;
  detail: string;
}

export interface MoneyFlow {
  income: number;
  expenses: number;
  debtPayments: number;
  totalCosts: number;
  /** Income less total costs; negative when costs exceed income. */
  leftOver: number;
}

export interface HealthFigures extends MoneyFlow {
  cash: number;
  accountCount: number;
  totalDebt: number;
  checks: Check[];
  overall: Status;
  /** How many checks are rated, and how many of those are good. */
  rated: number;
  healthy: number;
}

const sumOf = <T>(records: readonly T[], amount: (record: T) => number) =>
  records.reduce((sum, record) => sum + amount(record), 0);

const active = <T extends { active: boolean }>(records: readonly T[]) => records.filter((record) => record.active);

export function moneyFlow(household: Household): MoneyFlow {
  const income = monthlyTotal(household.income);
  const expenses = monthlyTotal(household.expenses);
  const debtPayments = monthlyDebtPayments(household.cards, household.loans);
  const totalCosts = expenses + debtPayments;
  return { income, expenses, debtPayments, totalCosts, leftOver: income - totalCosts };
}

/** Every figure of the page. Only meaningful while the income is above 0 (the page shows its empty state otherwise). */
export function healthFigures(household: Household): HealthFigures {
  const flow = moneyFlow(household);
  const accounts = active(household.accounts);
  const cards = active(household.cards);
  const cash = sumOf(accounts, (account) => account.balance);
  const cardBalances = sumOf(cards, (card) => card.balance);
  const totalDebt = sumOf(active(household.loans), loanLeftToPay) + cardBalances;
  const cardLimits = sumOf(cards, (card) => card.limit);

  const checks = [
    savingsRateCheck((flow.leftOver / flow.income) * 100),
    debtToIncomeCheck((flow.debtPayments / flow.income) * 100),
    utilizationCheck(cardBalances, cardLimits),
    runwayCheck(cash, accounts.length, flow.totalCosts),
  ];
  const statuses = checks.flatMap((check) => (check.status ? [check.status] : []));
  const overall: Status = statuses.includes("bad") ? "bad" : statuses.includes("warn") ? "warn" : "good";
  return {
    ...flow,
    cash,
    accountCount: accounts.length,
    totalDebt,
    checks,
    overall,
    rated: statuses.length,
    healthy: statuses.filter((status) => status === "good").length,
  };
}

/** A percentage as the checks show it: rounded to whole, halves upwards. */
const percent = (value: number) => percentText(Math.round(value));

function savingsRateCheck(rate: number): Check {
  const status: Status = rate >= 20 ? "good" : rate >= 0 ? "warn" : "bad";
  return { name: "Savings Rate", value: percent(rate), status, detail: `target: keep ${percent(20)}+ of income` };
}

function debtToIncomeCheck(ratio: number): Check {
  const status: Status = ratio < 20 ? "good" : ratio <= 36 ? "warn" : "bad";
  return { name: "Debt-to-Income", value: percent(ratio), status, detail: `target: under ${percent(36)} to debt payments` };
}

function utilizationCheck(balances: number, limits: number): Check {
  const name = "Credit Utilization";
  if (limits <= 0) return { name, value: "—", detail: "no credit cards added" };
  const used = (balances / limits) * 100;
  const status: Status = used < 30 ? "good" : used < 70 ? "warn" : "bad";
  return { name, value: percent(used), status, detail: `target: under ${percent(30)} of card limits` };
}

function runwayCheck(cash: number, accountCount: number, monthlyCosts: number): Check {
  const name = "Emergency Runway";
  if (accountCount === 0) return { name, value: "—", detail: "no bank accounts added" };
  if (monthlyCosts <= 0) return { name, value: "—", detail: "no monthly costs yet" };
  const months = cash / monthlyCosts;
  const status: Status = months >= 3 ? "good" : months >= 1 ? "warn" : "bad";
  return { name, value: `${numberText(months, 1)} mo`, status, detail: "target: 3+ months of costs on hand" };
}

/** Title, text and button of the empty state: income exists but none counts, or there is no income at all. */
export function emptyState(hasIncomeRecords: boolean): { title: string; text: string; button: string } {
  return hasIncomeRecords
    ? {
        title: "Every income source is paused",
        text: "Financial health is measured against what you earn, so there is nothing to measure right now. Switch an income source back on to bring this page back.",
        button: "Go to Income",
      }
    : {
        title: "Add income to see your financial health",
        text: "This page compares everything you pay for against what you earn. Start by adding your income, then your expenses, credit cards, loans, and bank accounts.",
        button: "Add Income",
      };
}

export interface AllocationSegment {
  name: string;
  amount: number;
  color: string;
  /** Width in percent of the bar. */
  width: number;
  /** round(amount / income × 100). */
  shareOfIncome: number;
}

/** The segments of "Where your income goes" that are above 0; "Left over" only while nothing is short. */
export function allocation(flow: MoneyFlow): AllocationSegment[] {
  const parts = [
    { name: "Expenses", amount: flow.expenses, color: "#6366f1" },
    { name: "Debt", amount: flow.debtPayments, color: "#ea580c" },
    ...(flow.leftOver >= 0 ? [{ name: "Left over", amount: flow.leftOver, color: "#0d9488" }] : []),
  ].filter((part) => part.amount > 0);
  const whole = sumOf(parts, (part) => part.amount);
  return parts.map((part) => ({
    ...part,
    width: (part.amount / whole) * 100,
    shareOfIncome: Math.round((part.amount / flow.income) * 100),
  }));
}

/** How far costs exceed income, as a whole percentage: round((T / I − 1) × 100). */
export function overspendPercent(flow: MoneyFlow): number {
  return Math.round((flow.totalCosts / flow.income - 1) * 100);
}

export type RowKind = "income" | "expense" | "loan" | "card";

export interface SplitRow {
  kind: RowKind;
  id: string;
  name: string;
  active: boolean;
  /** The amount as the record states it, per `recurrence`. */
  amount: number;
  recurrence: string;
  monthly: number;
  /** A card without a minimum of its own: the payment is an estimate. */
  estimated: boolean;
}

/** Rows with a monthly amount above 0, largest first (a stable sort keeps ties in list order). */
function byMonthly(rows: SplitRow[]): SplitRow[] {
  return rows.filter((row) => row.monthly > 0).sort((a, b) => b.monthly - a.monthly);
}

export function incomeRows(income: readonly Income[]): SplitRow[] {
  return byMonthly(
    income.map((record) => ({
      kind: "income",
      id: record.id,
      name: record.name,
      active: record.active,
      amount: record.amount,
      recurrence: record.recurrence,
      monthly: monthlyEquivalent(record.amount, record.recurrence),
      estimated: false,
    })),
  );
}

export function costRows(household: Pick<Household, "expenses" | "loans" | "cards">): SplitRow[] {
  const expenses = household.expenses.map(
    (record): SplitRow => ({
      kind: "expense",
      id: record.id,
      name: record.name,
      active: record.active,
      amount: record.amount,
      recurrence: record.recurrence,
      monthly: monthlyEquivalent(record.amount, record.recurrence),
      estimated: false,
    }),
  );
  const loans = household.loans.map((loan): SplitRow => {
    const bnpl = loan.loanType === "bnpl";
    return {
      kind: "loan",
      id: loan.id,
      name: loan.name,
      active: loan.active,
      amount: bnpl ? loan.paymentAmount : loan.minPayment,
      recurrence: bnpl ? loan.paymentFrequency : "monthly",
      monthly: loanMonthlyPayment(loan),
      estimated: false,
    };
  });
  const cards = household.cards.map((card): SplitRow => {
    const payment = cardMonthlyPayment(card);
    return {
      kind: "card",
      id: card.id,
      name: card.name,
      active: card.active,
      amount: payment,
      recurrence: "monthly",
      monthly: payment,
      estimated: !(card.minPayment > 0),
    };
  });
  return byMonthly([...expenses, ...loans, ...cards]);
}

/** The line under a column's title and the count at its right. */
export function columnSummary(rows: readonly SplitRow[]): { biggest: SplitRow | undefined; count: string } {
  const activeCount = rows.filter((row) => row.active).length;
  const paused = rows.length - activeCount;
  const count = rows.length === 0 ? "—" : `${activeCount} of ${rows.length} on${paused > 0 ? ` · ${paused} paused` : ""}`;
  return { biggest: rows.find((row) => row.active), count };
}
