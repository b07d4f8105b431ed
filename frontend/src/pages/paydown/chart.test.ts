// The paydown chart's axes: a round top for the balance axis and a readable
// set of month ticks, whatever the length of the run.
import { describe, expect, it } from "vitest";
import { monthTicks, niceMaximum } from "./chart";

describe("chart axes", () => {
  it.each([
    [3000, 3000],
    [3100, 4000],
    [1000, 1000],
    [12_345, 15_000],
    [0.7, 0.8],
    [0, 1],
  ])("tops a balance of %d with %d", (balance, top) => {
    expect(niceMaximum(balance)).toBe(top);
  });

  it.each([
    [5, [0, 1, 2, 3, 4, 5]],
    [10, [0, 2, 4, 6, 8, 10]],
    [27, [0, 6, 12, 18, 24]],
    [600, [0, 120, 240, 360, 480, 600]],
  ])("ticks %d months at a round interval", (lastMonth, ticks) => {
    expect(monthTicks(lastMonth)).toEqual(ticks);
  });
});
