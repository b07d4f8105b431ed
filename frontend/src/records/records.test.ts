// The pure rules of the record tables: due-cell badges, the inline day's
// clamping, the quarterly hint with short months, name search and tag colours.
import { describe, expect, it } from "vitest";
import { clampDueDay, dueBadge, quarterlyHint } from "./due";
import { filterByName } from "./search";
import { tagColor } from "./tag-chip";

describe("clampDueDay", () => {
  it.each([
    ["15", 15], ["0", 1], ["-4", 1], ["32", 31], ["99", 31], ["", 1], ["abc", 1], [" 7 ", 7], ["12.9", 12],
  ])("%j stores day %d", (typed, day) => {
    expect(clampDueDay(typed)).toBe(day);
  });
});

describe("dueBadge", () => {
  const due = (recurrence: string, dueDay: number, dueMonth = 0) => dueBadge({ recurrence, dueDay, dueMonth });

  it.each([
    ["weekly", 1, 0, "Monday"],
    ["biweekly", 7, 0, "Sunday"],
    ["yearly", 10, 3, "Mar 10"],
    ["yearly", 0, 12, "Dec"],
    ["quarterly", 15, 1, "Jan/Apr/Jul/Oct 15"],
    ["quarterly", 0, 5, "Feb/May/Aug/Nov"],
  ])("%s day %d month %d shows %j", (recurrence, day, month, text) => {
    expect(due(recurrence, day, month)?.text).toBe(text);
  });

  it.each([
    ["weekly", 0, 0], ["weekly", 8, 0], ["yearly", 5, 0], ["quarterly", 5, 0], ["daily", 0, 0], ["monthly", 5, 0],
  ])("%s day %d month %d shows a dash", (recurrence, day, month) => {
    expect(due(recurrence, day, month)).toBeNull();
  });

  // Today Thursday 29 October 2026.
  it.each([
    ["a Friday ahead", "2026-11-13", "Fri · next Oct 30"],
    ["today itself", "2026-10-29", "Thu · next Oct 29"],
    ["yesterday, so a fortnight on", "2026-10-28", "Wed · next Nov 11"],
    ["months back", "2026-06-05", "Fri · next Nov 6"],
    ["months ahead", "2027-03-05", "Fri · next Oct 30"],
    ["across the year's end", "2026-12-31", "Thu · next Nov 5"],
  ])("every two weeks from %s shows its next day", (_what, anchorDate, text) => {
    expect(dueBadge({ recurrence: "biweekly", dueDay: 5, dueMonth: 0, anchorDate }, new Date(2026, 9, 29, 15))?.text).toBe(text);
  });

  it("shows only the weekday of an every-two-weeks record without a readable next date", () => {
    for (const anchorDate of ["", "2026-02-30", undefined]) {
      expect(dueBadge({ recurrence: "biweekly", dueDay: 5, dueMonth: 0, anchorDate }, new Date(2026, 9, 29))?.text).toBe("Friday");
    }
    expect(dueBadge({ recurrence: "biweekly", dueDay: 5, dueMonth: 0, anchorDate: "2026-11-13" }, new Date(2026, 9, 29))?.title)
      .toBe("Every other Friday, next on Friday, October 30th");
  });

  it("explains a quarterly day that some of its months lack", () => {
    expect(due("quarterly", 31, 2)).toEqual({
      text: "Feb/May/Aug/Nov 31",
      title: "Due the 31st of February, May, August and November, or the last day of a shorter month",
    });
    expect(due("quarterly", 28, 2)?.title).toBe("Due the 28th of February, May, August and November");
    // February 29 exists only in leap years, so it counts as short.
    expect(due("quarterly", 29, 11)?.title).toMatch(/shorter month$/);
    expect(due("quarterly", 0, 2)?.title).toBeUndefined();
  });
});

describe("quarterlyHint", () => {
  it("asks for a month until one is chosen", () => {
    expect(quarterlyHint(0, 15, 2025)).toBe("Pick any one of its four due dates. The other three follow every three months.");
  });

  it.each([
    [2, 31, 2025, "Due Feb 28, May 31, Aug 31 and Nov 30, every year."],
    [2, 31, 2028, "Due Feb 29, May 31, Aug 31 and Nov 30, every year."],
    [7, 15, 2025, "Due Jan 15, Apr 15, Jul 15 and Oct 15, every year."],
    [3, 0, 2025, "Due Mar, Jun, Sep and Dec, every year."],
    [3, 40, 2025, "Due Mar, Jun, Sep and Dec, every year."],
  ])("month %d day %d in %d: %s", (month, day, year, hint) => {
    expect(quarterlyHint(month, day, year)).toBe(hint);
  });
});

describe("filterByName", () => {
  const records = [{ name: "Rent" }, { name: "Car insurance" }, { name: "RENTAL car" }];
  it("matches anywhere in the name, ignoring case and the query's blanks", () => {
    expect(filterByName(records, "  rent ").map((r) => r.name)).toEqual(["Rent", "RENTAL car"]);
    expect(filterByName(records, "CAR").map((r) => r.name)).toEqual(["Car insurance", "RENTAL car"]);
    expect(filterByName(records, "")).toHaveLength(3);
    expect(filterByName(records, "gym")).toEqual([]);
  });
});

describe("tagColor", () => {
  it.each([
    ["#6366F1", "#6366f1"], ["#abc", "#aabbcc"], ["red", "#6366f1"], ["#12345g", "#6366f1"], ["", "#6366f1"],
    ['#000"; background: url(x)', "#6366f1"],
  ])("%j paints as %s", (stored, shown) => {
    expect(tagColor(stored)).toBe(shown);
  });
});
