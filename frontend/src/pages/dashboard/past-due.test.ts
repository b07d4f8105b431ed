import { describe, expect, it } from "vitest";
import type { PlanData, PlanItem, WeekData } from "../../types";
import { billsToAskAbout, declinedAfter, occurrenceKey } from "./past-due";

function bill(name: string, dueOn: string, extra: Partial<PlanItem> = {}): PlanItem {
  return {
    id: `${name}-${dueOn}`, kind: "expense", week: 0, refId: name.toLowerCase(), name, recurrence: "monthly",
    dueDay: 1, dueMonth: 0, sortOrder: 0, amount: 10, paid: false, disabled: false, dueDate: "", dueOn, ...extra,
  };
}
function week(start: string, end: string, expenses: PlanItem[], income: PlanItem[] = []): WeekData {
  return { weekNum: 1, periodIdx: 0, label: "", modified: false, expenses, income, start, end };
}
function plan(...weeks: WeekData[]): PlanData {
  return { id: "p", exists: true, needsSettings: false, periodType: "weekly", dateRange: "", startingBalance: 0, weeks };
}

// Today Thursday 29 October 2026, in a fortnight from Oct 23.
const today = "2026-10-29";
const fresh = plan(
  week("2026-10-23", "2026-11-06", [
    bill("Groceries", "2026-10-24"),
    bill("Phone", "2026-10-28", { paid: true }),
    bill("Gym", "2026-10-27", { disabled: true }),
    bill("Gift", "", { recurrence: "once", refId: "" }),
    bill("Water", "2026-10-29"),
    bill("Rent", "2026-11-01"),
  ], [bill("Salary", "2026-10-23", { kind: "income" })]),
  week("2026-11-06", "2026-11-20", [bill("Groceries", "2026-11-07")]),
);

describe("the bills a new plan asks about", () => {
  it("asks about unpaid, switched-on bills dated before today, not today's nor income", () => {
    expect(billsToAskAbout(fresh, today, new Set()).map((item) => item.name)).toEqual(["Groceries"]);
  });

  it("does not ask again about a bill the user said was not paid yet, in a plan made afresh", () => {
    const declined = new Set(declinedAfter([], billsToAskAbout(fresh, today, new Set()), "2026-10-23"));
    const regenerated = plan(week("2026-10-23", "2026-11-06", [bill("Groceries", "2026-10-24", { id: "new-id" }), bill("Car tax", "2026-10-26")]));
    expect(billsToAskAbout(regenerated, today, declined).map((item) => item.name)).toEqual(["Car tax"]);
  });

  it("forgets answers about days no plan from today can hold", () => {
    const older = occurrenceKey(bill("Rent", "2026-10-01"));
    expect(declinedAfter([older, "groceries|2026-10-24"], [bill("Car tax", "2026-10-26")], "2026-10-23")).toEqual([
      "groceries|2026-10-24",
      "car tax|2026-10-26",
    ]);
  });
});
