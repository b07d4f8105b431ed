// The dashboard's small rules: the reorder rule in both directions and into
// another list, the period-count choices per payday frequency, where the
// period menu opens, and reading the marks older versions left in storage.
import { describe, expect, it } from "vitest";
import { chosenCount, countChoices } from "./count-choices";
import { hasLegacyMarks, parseLegacyMarks } from "./legacy-marks";
import { menuPosition } from "./menu-placement";
import { insertedIds, reorderedIds } from "./reorder";

describe("dropping a row", () => {
  it.each([
    ["A onto C (downwards)", "A", "C", ["B", "C", "A", "D"]],
    ["D onto B (upwards)", "D", "B", ["A", "D", "B", "C"]],
    ["B onto A (one up)", "B", "A", ["B", "A", "C", "D"]],
    ["C onto D (one down)", "C", "D", ["A", "B", "D", "C"]],
    ["onto itself", "B", "B", ["A", "B", "C", "D"]],
  ])("within its list: %s", (_case, dragged, target, expected) => {
    expect(reorderedIds(["A", "B", "C", "D"], dragged, target)).toEqual(expected);
  });

  it("into another list: before the target row, or last", () => {
    expect(insertedIds(["X", "Y"], "A", "Y")).toEqual(["X", "A", "Y"]);
    expect(insertedIds(["X", "Y"], "A", null)).toEqual(["X", "Y", "A"]);
    expect(insertedIds([], "A", null)).toEqual(["A"]);
  });
});

describe("period-count choices", () => {
  it.each([
    ["weekly", [1, 4, 6, 8, 12, 16], "4 weeks", 6, 6],
    ["biweekly", [1, 2, 4, 6, 8], "4 pay periods", 4, 4],
    ["monthly", [1, 2, 3, 6], "3 months", 2, 2],
    ["", [1, 4, 6, 8, 12, 16], "4 weeks", 4, 1],
    ["fortnightly", [1, 2, 4, 6, 8], "4 pay periods", 4, 4],
    ["quarterly", [1, 4, 6, 8, 12, 16], "4 weeks", 4, 1],
  ])("%s", (frequency, values, aLabel, generateDefault, extendDefault) => {
    const choices = countChoices(frequency);
    expect(choices.choices.map((choice) => choice.value)).toEqual(values);
    expect(choices.choices.map((choice) => choice.label)).toContain(aLabel);
    expect(choices).toMatchObject({ generateDefault, extendDefault });
  });

  it("names one period in the singular and reads an unreadable choice as the fallback", () => {
    expect(countChoices("monthly").choices[0].label).toBe("1 month");
    expect(countChoices("biweekly").choices[0].label).toBe("1 pay period");
    expect(chosenCount("8", 6)).toBe(8);
    expect(chosenCount("", 6)).toBe(6);
  });
});

describe("the period menu's place", () => {
  it.each([
    ["under the button, 4 px below", 300, 1440, { left: 300, top: 104 }],
    ["moved left to stay 8 px from the right edge", 1380, 1440, { left: 1292, top: 104 }],
    ["never closer than 8 px to the left edge", 2, 150, { left: 8, top: 104 }],
  ])("%s", (_case, left, windowWidth, expected) => {
    expect(menuPosition({ left, bottom: 100 }, 140, windowWidth)).toEqual(expected);
  });
});

describe("marks from older versions", () => {
  const storage = (values: Record<string, string>) => (key: string) => values[key] ?? null;

  it("reads the three keys", () => {
    const marks = parseLegacyMarks(
      storage({ "fenrow:tempDisabled": '["a","b"]', "fenrow:modifiedPeriods": "[3]", "fenrow:stmtAlertDismissed": "card@2026-1-5" }),
    );
    expect(marks).toEqual({ ids: ["a", "b"], periodIdxs: [3], statementDismissed: "card@2026-1-5" });
    expect(hasLegacyMarks(marks)).toBe(true);
  });

  it("counts missing, empty and unreadable values as nothing", () => {
    for (const values of [{} as Record<string, string>, { "fenrow:tempDisabled": "[]", "fenrow:modifiedPeriods": "[]" }, { "fenrow:tempDisabled": "{not json", "fenrow:modifiedPeriods": '"3"' }]) {
      expect(hasLegacyMarks(parseLegacyMarks(storage(values)))).toBe(false);
    }
  });
});
