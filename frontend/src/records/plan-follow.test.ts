// The line a record page shows after a change reached the plan: which
// periods changed for which record, counted once each.
import { describe, expect, it } from "vitest";
import type { PlanData, PlanItem, WeekData } from "../types";
import { planChangeNote } from "./plan-follow";

function item(id: string, refId: string, amount: number, extra: Partial<PlanItem> = {}): PlanItem {
  return {
    id, kind: "expense", week: 0, refId, name: refId, recurrence: "monthly", dueDay: 1, dueMonth: 0,
    sortOrder: 0, amount, paid: false, disabled: false, dueDate: "", ...extra,
  };
}
const week = (periodIdx: number, expenses: PlanItem[]): WeekData => ({ weekNum: periodIdx + 1, periodIdx, label: "", modified: false, expenses, income: [] });
const plan = (...weeks: WeekData[]): PlanData => ({ id: "p", exists: true, needsSettings: false, periodType: "", dateRange: "", startingBalance: 0, weeks });
const names = (refId: string) => ({ rent: "Rent", gym: "Gym" })[refId] ?? "";

describe("the plan change note", () => {
  const before = plan(week(0, [item("a", "rent", 1200, { paid: true }), item("g", "gym", 20)]), week(1, [item("b", "rent", 1200)]), week(2, [item("c", "rent", 1200)]));

  it.each([
    ["nothing changed", before, null],
    ["one record's amount in two periods", plan(week(0, [item("a", "rent", 1200, { paid: true }), item("g", "gym", 20)]), week(1, [item("b", "rent", 1450)]), week(2, [item("c", "rent", 1450)])), { alone: "Rent: 2 upcoming periods updated", after: "2 upcoming periods updated" }],
    ["a record removed from one period", plan(week(0, [item("a", "rent", 1200, { paid: true })]), week(1, [item("b", "rent", 1200)]), week(2, [item("c", "rent", 1200)])), { alone: "Gym: 1 upcoming period updated", after: "1 upcoming period updated" }],
    ["two records, each in one period", plan(week(0, [item("a", "rent", 1200, { paid: true })]), week(1, []), week(2, [item("c", "rent", 1200)])), { alone: "Plan: 2 upcoming periods updated", after: "2 upcoming periods updated" }],
  ])("%s", (_, after, note) => expect(planChangeNote(before, after, names)).toEqual(note));
});
