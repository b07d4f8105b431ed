// The plan's figures: which periods are drawn, totals that leave out
// switched-off items and separators, Surplus/Short, and the running balance
// with its lowest point, all to the cent. The forecast's own rules are in
// forecast.test.ts.
import { describe, expect, it } from "vitest";
import type { PlanData, PlanItem, WeekData } from "../../types";
import { netBadge, planFigures, visibleWeeks } from "./plan-figures";

let nextId = 0;
function item(kind: string, amount: number, extra: Partial<PlanItem> = {}): PlanItem {
  nextId += 1;
  return {
    id: `i${nextId}`, kind, week: 0, refId: "", name: `${kind} ${nextId}`, recurrence: "monthly", dueDay: 1, dueMonth: 0,
    sortOrder: 0, amount, paid: false, disabled: false, dueDate: "", ...extra,
  };
}
const expense = (amount: number, extra: Partial<PlanItem> = {}) => item("expense", amount, extra);
const income = (amount: number, extra: Partial<PlanItem> = {}) => item("income", amount, extra);
const separator = () => item("separator", 0, { name: "", recurrence: "once" });

function week(periodIdx: number, expenses: PlanItem[], incomes: PlanItem[] = [], modified = false): WeekData {
  return { weekNum: periodIdx + 1, periodIdx, label: `P${periodIdx}`, modified, expenses, income: incomes };
}
function plan(startingBalance: number, weeks: WeekData[] | null): PlanData {
  return { id: "p", exists: true, needsSettings: false, periodType: "weekly", dateRange: "", startingBalance, weeks };
}

describe("the drawn periods", () => {
  it("leaves out periods without any item, keeps one holding only a separator, and reads a plan without weeks", () => {
    const weeks = [week(0, []), week(1, [separator()]), week(2, [], [income(5)]), week(3, [], [])];
    expect(visibleWeeks(plan(0, weeks)).map((w) => w.periodIdx)).toEqual([1, 2]);
    expect(planFigures(plan(0, null)).periods).toEqual([]);
  });
});

describe("totals and the running balance", () => {
  it("carries the balance through the periods, leaving out switched-off items", () => {
    const figures = planFigures(
      plan(1000, [
        week(0, [expense(1200), expense(300, { disabled: true }), separator()], [income(2000)]),
        week(1, [expense(900)], []),
      ]),
    );
    expect(figures.periods.map(({ expenses, income, net, balanceAfter }) => ({ expenses, income, net, balanceAfter }))).toEqual([
      { expenses: 1200, income: 2000, net: 800, balanceAfter: 1800 },
      { expenses: 900, income: 0, net: -900, balanceAfter: 900 },
    ]);
    expect(netBadge(figures.periods[1].net)).toEqual({ label: "Short", amount: 900 });
    expect(figures.showBalances).toBe(true);
  });

  it("adds to the cent without floating-point dust", () => {
    const [period] = planFigures(plan(0.1, [week(0, [expense(0.1), expense(0.2), expense(19.99)], [income(0.3)])])).periods;
    expect(period.expenses).toBe(20.29);
    expect(period.net).toBe(-19.99);
    expect(period.balanceAfter).toBe(-19.89);
  });

  it("shows an all-switched-off period as modified, with a zero surplus", () => {
    const [period] = planFigures(plan(0, [week(0, [expense(50, { disabled: true })], [income(10, { disabled: true })])])).periods;
    expect(period).toMatchObject({ expenses: 0, income: 0, net: 0, modified: true });
    expect(netBadge(period.net)).toEqual({ label: "Surplus", amount: 0 });
  });

  it("finds the lowest balance day by day from today, and shows no balances without a bank balance", () => {
    const weeks = [
      week(0, [expense(500, { dueOn: "2026-12-20" })]),
      week(1, [expense(700, { name: "Rent", dueOn: "2026-12-27" })]),
      week(2, [], [income(2000, { dueOn: "2027-01-03" })]),
    ];
    const figures = planFigures(plan(1000, weeks), "2026-12-17");
    expect(figures.lowest).toEqual({ balance: -200, day: "2026-12-27", name: "Rent", backAboveZero: "2027-01-03" });
    expect(figures.periods.map((period) => period.belowZero)).toEqual([false, true, false]);
    const noBank = planFigures(plan(0, weeks));
    expect(noBank.showBalances).toBe(false);
    expect(noBank.lowest).toBeNull();
  });
});
