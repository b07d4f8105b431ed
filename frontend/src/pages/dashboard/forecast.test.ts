// The plan read from today: which items still move the balance, the balance
// after each period, the day-by-day low point with its recovery, the
// periods that dip below zero, overdue bills and the due-soon list.
import { describe, expect, it } from "vitest";
import type { PlanItem, WeekData } from "../../types";
import { dueSoon, forecast, isOverdue, lowPointWords, type LowPoint } from "./forecast";

let nextId = 0;
function item(kind: string, name: string, amount: number, dueOn: string, extra: Partial<PlanItem> = {}): PlanItem {
  nextId += 1;
  return {
    id: `i${nextId}`, kind, week: 0, refId: "", name, recurrence: "monthly", dueDay: 1, dueMonth: 0,
    sortOrder: 0, amount, paid: false, disabled: false, dueDate: "", dueOn, ...extra,
  };
}
const bill = (name: string, amount: number, dueOn = "", extra: Partial<PlanItem> = {}) => item("expense", name, amount, dueOn, extra);
const pay = (name: string, amount: number, dueOn = "", extra: Partial<PlanItem> = {}) => item("income", name, amount, dueOn, extra);

function period(periodIdx: number, start: string, end: string, expenses: PlanItem[], income: PlanItem[] = []): WeekData {
  return { weekNum: periodIdx + 1, periodIdx, label: `P${periodIdx}`, modified: false, expenses, income, start, end };
}

describe("the forecast from today", () => {
  const cases: Array<{
    what: string;
    today: string;
    bank: number;
    weeks: WeekData[];
    balanceAfter: number[];
    lowest: LowPoint;
    belowZero: number[];
  }> = [
    {
      what: "rent before pay: the dip inside a period that ends in surplus",
      today: "2026-10-28",
      bank: 100,
      weeks: [
        period(0, "2026-10-15", "2026-11-01", [bill("Phone", 50, "2026-10-20", { paid: true })]),
        period(1, "2026-11-01", "2026-11-15", [bill("Rent", 1500, "2026-11-01")], [pay("Salary", 2000, "2026-11-14")]),
        period(2, "2026-11-15", "2026-12-01", [bill("Gym", 20, "2026-11-20")]),
      ],
      balanceAfter: [100, 600, 580],
      lowest: { balance: -1400, day: "2026-11-01", name: "Rent", backAboveZero: "2026-11-14" },
      belowZero: [1],
    },
    {
      what: "a ticked bill is already out of the bank balance",
      today: "2026-10-28",
      bank: 100,
      weeks: [period(1, "2026-11-01", "2026-11-15", [bill("Rent", 1500, "2026-11-01", { paid: true })], [pay("Salary", 2000, "2026-11-14")])],
      balanceAfter: [2100],
      lowest: { balance: 100, day: "2026-10-28", name: "", backAboveZero: null },
      belowZero: [],
    },
    {
      what: "an overdue bill of an ended period still has to be paid, today; past pay is in the bank",
      today: "2026-11-03",
      bank: 300,
      weeks: [
        period(0, "2026-10-15", "2026-11-01", [bill("Water", 400, "2026-10-20")], [pay("Salary", 2000, "2026-10-30")]),
        period(1, "2026-11-01", "2026-11-15", [bill("Rent", 100, "2026-11-05")]),
      ],
      balanceAfter: [-100, -200],
      lowest: { balance: -200, day: "2026-11-05", name: "Rent", backAboveZero: null },
      belowZero: [1],
    },
    {
      what: "undated items count from their period's first day, or today once it has begun",
      today: "2026-11-03",
      bank: 500,
      weeks: [
        period(1, "2026-11-01", "2026-11-15", [bill("Groceries", 300)]),
        period(2, "2026-11-15", "2026-12-01", [bill("Fuel", 400)], [pay("Bonus", 50, "", { recurrence: "once" })]),
      ],
      balanceAfter: [200, -150],
      lowest: { balance: -150, day: "2026-11-15", name: "Fuel", backAboveZero: null },
      belowZero: [2],
    },
    {
      what: "switched-off items and separators never count",
      today: "2026-11-03",
      bank: 100,
      weeks: [
        period(1, "2026-11-01", "2026-11-15", [
          bill("Rent", 1500, "2026-11-05", { disabled: true }),
          item("separator", "", 0, "", { recurrence: "once" }),
        ], [pay("Salary", 2000, "2026-11-14", { disabled: true })]),
      ],
      balanceAfter: [100],
      lowest: { balance: 100, day: "2026-11-03", name: "", backAboveZero: null },
      belowZero: [],
    },
    {
      what: "a balance already below zero flags every period until it recovers",
      today: "2026-11-03",
      bank: -50,
      weeks: [
        period(1, "2026-11-01", "2026-11-15", []),
        period(2, "2026-11-15", "2026-12-01", [], [pay("Salary", 100, "2026-11-20")]),
        period(3, "2026-12-01", "2026-12-15", [bill("Rent", 10, "2026-12-02"), bill("Gym", 5, "2026-12-02")]),
      ],
      balanceAfter: [-50, 50, 35],
      lowest: { balance: -50, day: "2026-11-03", name: "", backAboveZero: "2026-11-20" },
      belowZero: [1, 2],
    },
    {
      what: "a bill moved to a later period counts on the day the plan gives it there, in every figure",
      today: "2026-10-29",
      bank: 1400,
      weeks: [
        period(0, "2026-10-23", "2026-11-06", [], [pay("Salary", 900, "2026-11-05")]),
        period(1, "2026-11-06", "2026-11-20", [bill("Rent", 1500, "2026-11-01", { late: true, countsOn: "2026-11-06" })]),
      ],
      balanceAfter: [2300, 800],
      lowest: { balance: 800, day: "2026-11-06", name: "Rent", backAboveZero: null },
      belowZero: [],
    },
    {
      what: "daily income counts on each of its days; the days before today are already in the bank",
      today: "2026-11-13",
      bank: 100,
      weeks: [
        period(0, "2026-11-01", "2026-11-15", [bill("Phone", 300, "2026-11-14")], [
          pay("Tips", 700, "2026-11-01", { recurrence: "daily", countsOn: "2026-11-01" }),
        ]),
      ],
      balanceAfter: [-100],
      lowest: { balance: -100, day: "2026-11-14", name: "Phone", backAboveZero: null },
      belowZero: [0],
    },
  ];

  it.each(cases)("$what", ({ today, bank, weeks, balanceAfter, lowest, belowZero }) => {
    const ahead = forecast(weeks, bank, today);
    expect(weeks.map((week) => ahead.balanceAfter.get(week.periodIdx))).toEqual(balanceAfter);
    expect(ahead.lowest).toEqual(lowest);
    expect([...ahead.belowZero].sort()).toEqual(belowZero);
  });

  it("names the low point, its day and its recovery in words", () => {
    const today = "2026-10-28";
    expect(lowPointWords({ balance: -1400, day: "2026-11-01", name: "Rent", backAboveZero: "2026-11-14" }, today)).toBe(
      " on Nov 1 (Rent) · back above zero on Nov 14",
    );
    expect(lowPointWords({ balance: -5, day: "2027-01-02", name: "Gym", backAboveZero: null }, today)).toBe(
      " on Jan 2, 2027 (Gym) · still below zero at the end of the plan",
    );
    expect(lowPointWords({ balance: 100, day: today, name: "", backAboveZero: null }, today)).toBe(" today");
  });
});

describe("overdue bills and the due-soon list", () => {
  const today = "2026-11-10";
  const ended = period(0, "2026-10-15", "2026-11-01", [bill("Water", 40, "2026-10-20"), bill("Misc", 10), bill("Old", 5, "2026-10-21", { paid: true })]);
  const current = period(1, "2026-11-01", "2026-11-15", [
    bill("Rent", 1500, "2026-11-05"),
    bill("Phone", 50, "2026-11-10"),
    bill("Gym", 20, "2026-11-14", { disabled: true }),
  ], [pay("Salary", 2000, "2026-11-07")]);
  const next = period(2, "2026-11-15", "2026-12-01", [bill("Car", 300, "2026-11-17"), bill("Fuel", 60, "2026-11-18")]);

  it("marks unpaid, switched-on bills due before today, and undated ones of an ended period", () => {
    const overdue = [ended, current, next].flatMap((week) =>
      [...week.expenses, ...week.income].filter((entry) => isOverdue(entry, week, today)).map((entry) => entry.name),
    );
    expect(overdue).toEqual(["Water", "Misc", "Rent"]);
  });

  it("lists the overdue bills and those due within seven days, soonest first", () => {
    expect(dueSoon([ended, current, next], today).map(({ item: entry, overdue }) => `${entry.name}${overdue ? " overdue" : ""}`)).toEqual([
      "Misc overdue", "Water overdue", "Rent overdue", "Phone", "Car",
    ]);
  });

  it("takes a moved bill on the day it counts on, not the day it was first due", () => {
    const moved = period(1, "2026-11-06", "2026-11-20", [bill("Groceries", 150, "2026-10-31", { late: true, countsOn: "2026-11-06" })]);
    const early = "2026-11-01";
    expect(dueSoon([moved], early).map(({ item: entry, overdue }) => `${entry.name}${overdue ? " overdue" : ""}`)).toEqual(["Groceries"]);
    expect(isOverdue(moved.expenses[0], moved, early)).toBe(false);
    expect(isOverdue(moved.expenses[0], moved, "2026-11-07")).toBe(true);
  });
});
