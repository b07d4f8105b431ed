// Monthly equivalents of recurring amounts, and the vocabulary's fallback.
import { describe, expect, it } from "vitest";
import { monthlyEquivalent, recurrenceInfo } from "./recurrence";

describe("monthlyEquivalent", () => {
  it.each([
    ["monthly", 100, 100],
    ["weekly", 100, 433.3333],
    ["biweekly", 120, 260],
    ["quarterly", 300, 100],
    ["yearly", 1200, 100],
    ["daily", 50, 1520.8333],
    ["once", 100, 0],
    ["", 100, 0],
  ])("%s %d is %d a month", (recurrence, amount, monthly) => {
    expect(monthlyEquivalent(amount, recurrence)).toBeCloseTo(monthly, 4);
  });
});

describe("recurrenceInfo", () => {
  it("shows an unknown recurrence as its own text, ranked last", () => {
    expect(recurrenceInfo("biweekly")).toEqual({ label: "Every two weeks", badgeClass: "badge-biweekly", rank: 2 });
    expect(recurrenceInfo("fortnightly")).toEqual({ label: "fortnightly", badgeClass: "badge-monthly", rank: 9 });
    expect(recurrenceInfo("toString").rank).toBe(9);
  });
});
