// The plan's figures as the dashboard shows them: which periods are drawn,
// each period's totals and net (its budget: every enabled item, ticked or
// not), and the running balance read as a forecast from today (forecast.ts).
// Pure, so every rule is tested in Node.
//
// Amounts are added in whole hundredths: each item counts as it is shown
// (to the cent), so a column of figures adds up to its total exactly,
// without floating-point dust such as 0.1 + 0.2 = 0.30000000000000004.
import type { PlanData, PlanItem, WeekData } from "../../types";
import { forecast, hasEnded, isoDay, type LowPoint } from "./forecast";

export interface PeriodFigures {
  week: WeekData;
  /** The index every period operation takes. */
  periodIdx: number;
  /** Enabled expenses (separators count 0). */
  expenses: number;
  income: number;
  /** income − expenses. */
  net: number;
  /** The running balance after this period: today's bank balance and what is still to come up to its end. */
  balanceAfter: number;
  /** The balance falls below zero on some day of this period from today on. */
  belowZero: boolean;
  /** The period's last day is before today. */
  ended: boolean;
  /** The "Modified" badge: changed by hand, or any item switched off. */
  modified: boolean;
}

export interface PlanFigures {
  periods: PeriodFigures[];
  /** Balances are shown only when the bank accounts hold something. */
  showBalances: boolean;
  startingBalance: number;
  /** The lowest balance from today on, day by day; null when balances are not shown. */
  lowest: LowPoint | null;
  today: string;
}

const toCents = (amount: number): number => Math.round((Number.isFinite(amount) ? amount : 0) * 100);

/** The sum of the items' amounts, leaving out the switched-off ones. */
export function enabledTotal(items: readonly PlanItem[]): number {
  return centsTotal(items) / 100;
}

function centsTotal(items: readonly PlanItem[]): number {
  let cents = 0;
  for (const item of items) if (!item.disabled && item.kind !== "separator") cents += toCents(item.amount);
  return cents;
}

/** The period index of a week; plans from before the index was reported fall back to the visible number. */
export function periodIndexOf(week: WeekData): number {
  return typeof week.periodIdx === "number" ? week.periodIdx : week.weekNum - 1;
}

/** The periods that are drawn: those with at least one item (separators count). */
export function visibleWeeks(plan: PlanData): WeekData[] {
  return (plan.weeks ?? []).filter((week) => week.expenses.length > 0 || week.income.length > 0);
}

/** Totals, nets and running balances of the drawn periods, in order, as of today (YYYY-MM-DD). */
export function planFigures(plan: PlanData, today: string = isoDay(new Date())): PlanFigures {
  const startingBalance = toCents(plan.startingBalance) / 100;
  const showBalances = toCents(plan.startingBalance) !== 0;
  const weeks = visibleWeeks(plan);
  const ahead = forecast(weeks, startingBalance, today);
  const periods = weeks.map((week): PeriodFigures => {
    const expenses = centsTotal(week.expenses);
    const income = centsTotal(week.income);
    const periodIdx = periodIndexOf(week);
    return {
      week,
      periodIdx,
      expenses: expenses / 100,
      income: income / 100,
      net: (income - expenses) / 100,
      balanceAfter: ahead.balanceAfter.get(week.periodIdx) ?? startingBalance,
      belowZero: showBalances && ahead.belowZero.has(week.periodIdx),
      ended: hasEnded(week, today),
      modified: week.modified || week.expenses.some((item) => item.disabled) || week.income.some((item) => item.disabled),
    };
  });
  return { periods, showBalances, startingBalance, lowest: showBalances ? ahead.lowest : null, today };
}

/** The badge under a period's totals: "Surplus" for a net of zero or more, "Short" below, with the absolute amount. */
export function netBadge(net: number): { label: "Surplus" | "Short"; amount: number } {
  return net >= 0 ? { label: "Surplus", amount: net } : { label: "Short", amount: -net };
}
