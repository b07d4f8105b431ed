// Which payday schedules the settings form lets through, how it stores them,
// and the preview of the next paydays.
import { describe, expect, it } from "vitest";
import { checkSchedule, paydayPreview } from "./payday";

const none = { monthly: 0, weekly: 0, first: 0, second: 0 };
const stored = (frequency: string, day1: number, day2: number, anchor = "", adjust = "") => ({
  payday: { frequency, day1, day2, anchor, adjust },
});

describe("checkSchedule", () => {
  it.each([
    ["", { ...none, monthly: 5 }, { problem: "" }],
    ["monthly", none, { problem: "monthly" }],
    ["monthly", { ...none, monthly: 31, weekly: 3 }, stored("monthly", 31, 0)],
    ["weekly", { ...none, monthly: 5 }, { problem: "weekly" }],
    ["weekly", { ...none, weekly: 5, beforeWeekend: true }, stored("weekly", 5, 0, "", "before-weekend")],
    ["biweekly", { ...none, first: 15, second: 15 }, { problem: "biweekly" }],
    ["biweekly", { ...none, first: 1 }, { problem: "biweekly" }],
    ["biweekly", { ...none, first: 20, second: 5 }, stored("biweekly", 20, 5)],
    ["fortnightly", { ...none, first: 1, second: 15 }, { problem: "fortnightly" }],
    ["fortnightly", { ...none, anchor: "2026-12-18", beforeWeekend: true }, stored("fortnightly", 0, 0, "2026-12-18", "before-weekend")],
    ["monthly", { ...none, monthly: 1, anchor: "2026-12-18" }, stored("monthly", 1, 0)],
  ])("%s with %j gives %j", (frequency, chosen, outcome) => {
    expect(checkSchedule(frequency, chosen)).toEqual(outcome);
  });
});

describe("paydayPreview", () => {
  it("names each payday with its weekday, or says what is missing", () => {
    expect(paydayPreview(["2026-12-18", "2027-01-01", "2027-01-15"])).toBe("Next paydays: Fri, Dec 18 · Fri, Jan 1 · Fri, Jan 15");
    expect(paydayPreview(null)).toBe("Your next paydays show here once the schedule is complete.");
  });
});
