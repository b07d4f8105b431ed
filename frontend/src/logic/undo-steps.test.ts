import { describe, expect, it } from "vitest";
import { mayAddUndoStep } from "./undo-steps";

describe("mayAddUndoStep", () => {
  it.each([
    ["DeleteExpense", true],
    ["RegeneratePeriod", true],
    ["SetCurrency", true],
    ["MergeNegotiations", true],
    ["GetExpenses", false],
    ["PreviewPaySchedule", false],
    ["SaveWindowState", false],
    ["SwitchDatabase", false],
    ["UndoChange", false],
    ["AdoptLocalPlanMarks", false],
  ] as const)("%s → %s", (operation, expected) => {
    expect(mayAddUndoStep(operation)).toBe(expected);
  });
});
