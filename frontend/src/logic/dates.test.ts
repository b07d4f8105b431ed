// Ordinals, the quarterly cycle and days-until rules, on a pinned clock.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { daysUntilDay, daysUntilDue, daysUntilYearDate, ordinal, quarterMonths } from "./dates";

describe("ordinal", () => {
  it.each([
    [1, "1st"], [2, "2nd"], [3, "3rd"], [4, "4th"], [11, "11th"], [12, "12th"], [13, "13th"],
    [21, "21st"], [22, "22nd"], [23, "23rd"], [31, "31st"], [111, "111th"], [101, "101st"],
  ])("%d is %s", (n, text) => {
    expect(ordinal(n)).toBe(text);
  });
});

describe("quarterMonths", () => {
  it.each([
    [1, [1, 4, 7, 10]], [5, [2, 5, 8, 11]], [12, [3, 6, 9, 12]], [0, [3, 6, 9, 12]], [-1, [2, 5, 8, 11]],
  ])("month %d belongs to %j", (month, months) => {
    expect(quarterMonths(month)).toEqual(months);
  });
});

describe("days until", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    // Wednesday 30 April 2025, mid-afternoon: a 30-day month on its last day.
    vi.setSystemTime(new Date(2025, 3, 30, 15, 45));
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("counts days of the month, clamping to short months and rolling into the next", () => {
    expect(daysUntilDay(0)).toBeNull();
    expect(daysUntilDay(30)).toBe(0);
    expect(daysUntilDay(31)).toBe(0); // the 31st of April is its 30th
    expect(daysUntilDay(1)).toBe(1);
    expect(daysUntilDay(29)).toBe(29); // 29 May
  });

  it("clamps a day that May has to the 30 days of June when rolling over", () => {
    vi.setSystemTime(new Date(2025, 4, 31, 9, 0)); // 31 May
    expect(daysUntilDay(30)).toBe(30); // 30 June
  });

  it("counts days until a yearly date, this year or next", () => {
    expect(daysUntilYearDate(4, 30)).toBe(0);
    expect(daysUntilYearDate(5, 1)).toBe(1);
    expect(daysUntilYearDate(4, 29)).toBe(364);
    expect(daysUntilYearDate(2, 31)).toBe(304); // 28 February 2026
  });

  it("counts days until the next day of an every-two-weeks cycle, not the next weekday", () => {
    const due = (anchorDate: string) => daysUntilDue({ recurrence: "biweekly", dueDay: 5, dueMonth: 0, anchorDate });
    expect(due("2025-05-09")).toBe(9);
    expect(due("2025-04-25")).toBe(9);
    expect(due("2025-04-16")).toBe(0);
    expect(due("")).toBe(2); // the weekday alone
  });

  it("counts days until a record is due, by recurrence", () => {
    const due = (recurrence: string, dueDay: number, dueMonth = 0) => daysUntilDue({ recurrence, dueDay, dueMonth });
    expect(due("daily", 0)).toBe(0);
    expect(due("monthly", 5)).toBe(5);
    expect(due("monthly", 0)).toBeNull();
    expect(due("weekly", 3)).toBe(0); // Wednesday
    expect(due("weekly", 5)).toBe(2); // Friday
    expect(due("biweekly", 1)).toBe(5); // Monday
    expect(due("weekly", 0)).toBeNull();
    expect(due("weekly", 8)).toBeNull();
    expect(due("quarterly", 15, 1)).toBe(76); // next of Jan/Apr/Jul/Oct 15th: 15 July
    expect(due("quarterly", 15, 0)).toBeNull();
    expect(due("yearly", 1, 5)).toBe(1);
    expect(due("yearly", 0, 5)).toBeNull();
    expect(due("once", 5)).toBeNull();
  });
});
