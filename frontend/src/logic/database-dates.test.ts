import { describe, expect, it } from "vitest";
import { longDatabaseDate, shortDatabaseDate } from "./database-dates";

// The page shows times in its own zone; these texts carry the zone of the test run.
const local = (y: number, m: number, d: number, h: number, min: number) => {
  const offset = -new Date(y, m - 1, d, h, min).getTimezoneOffset();
  const sign = offset < 0 ? "-" : "+";
  const two = (n: number) => String(Math.trunc(Math.abs(n))).padStart(2, "0");
  return `${y}-${two(m)}-${two(d)}T${two(h)}:${two(min)}:00${sign}${two(offset / 60)}:${two(offset % 60)}`;
};

describe("database list dates", () => {
  const now = new Date(2026, 2, 15, 10, 0);

  it.each([
    [local(2026, 7, 4, 15, 5), "Jul 4", "Jul 4, 2026, 3:05 PM"],
    [local(2025, 7, 4, 15, 5), "Jul 4, 2025", "Jul 4, 2025, 3:05 PM"],
    [local(2026, 1, 1, 0, 0), "Jan 1", "Jan 1, 2026, 12:00 AM"],
    [local(2026, 12, 31, 12, 30), "Dec 31", "Dec 31, 2026, 12:30 PM"],
  ])("%s reads as %s", (text, short, long) => {
    expect(shortDatabaseDate(text, now)).toBe(short);
    expect(longDatabaseDate(text)).toBe(long);
  });

  it.each(["", "yesterday", "2026-03-15", "2026-13-45T10:00:00Z"])("%j is not a date", (text) => {
    expect(shortDatabaseDate(text, now)).toBe("—");
    expect(longDatabaseDate(text)).toBe("—");
  });
});
