// Which payday schedules the settings form lets through, and how it stores them.
import { describe, expect, it } from "vitest";
import { checkSchedule } from "./payday";

const none = { monthly: 0, weekly: 0, first: 0, second: 0 };

describe("checkSchedule", () => {
  it.each([
    ["", { ...none, monthly: 5 }, { problem: "" }],
    ["monthly", none, { problem: "monthly" }],
    ["monthly", { ...none, monthly: 31, weekly: 3 }, { payday: { frequency: "monthly", day1: 31, day2: 0 } }],
    ["weekly", { ...none, monthly: 5 }, { problem: "weekly" }],
    ["weekly", { ...none, weekly: 5 }, { payday: { frequency: "weekly", day1: 5, day2: 0 } }],
    ["biweekly", { ...none, first: 15, second: 15 }, { problem: "biweekly" }],
    ["biweekly", { ...none, first: 1 }, { problem: "biweekly" }],
    ["biweekly", { ...none, first: 20, second: 5 }, { payday: { frequency: "biweekly", day1: 20, day2: 5 } }],
  ])("%s with %j gives %j", (frequency, chosen, outcome) => {
    expect(checkSchedule(frequency, chosen)).toEqual(outcome);
  });
});
