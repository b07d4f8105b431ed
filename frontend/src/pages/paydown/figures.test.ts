// The paydown simulation: the worked examples, the estimated minimum, both
// orders, the freed minimum rolling onto the next target, a balance that
// never shrinks, and which cards take part.
import { describe, expect, it } from "vitest";
import { estimatedPaydownMinimum, minimumOnlyBalances, payableCards, simulatePaydown } from "./figures";

const card = (name: string, balance: number, apr: number, minPayment = 0, active = true) => ({ name, balance, apr, minPayment, active });

describe("paydown simulation", () => {
  it("pays a 1,000 card at 0% and 100 a month off in 10 months without interest", () => {
    const result = simulatePaydown([card("Zero", 1000, 0, 100)], 0, "avalanche");
    expect(result).toMatchObject({ months: 10, totalInterest: 0, interestSaved: 0, monthlyPayment: 100, unfinished: false });
    expect(result.balances).toEqual([1000, 900, 800, 700, 600, 500, 400, 300, 200, 100, 0]);
  });

  it.each([
    [500, 24, 25], // max(25, 10 + 5)
    [5000, 24, 150], // 100 interest + 50
    [0, 24, 0],
  ])("estimates the minimum of balance %d at %d%% APR as %d", (balance, apr, minimum) => {
    expect(estimatedPaydownMinimum(balance, apr)).toBe(minimum);
  });

  it("orders snowball by balance and avalanche by APR, keeping the list order on ties", () => {
    const cards = [card("Big", 3000, 15, 90), card("Small", 300, 25, 25), card("Twin", 300, 15, 25)];
    expect(simulatePaydown(cards, 0, "snowball").cards.map((c) => c.name)).toEqual(["Small", "Twin", "Big"]);
    expect(simulatePaydown(cards, 0, "avalanche").cards.map((c) => c.name)).toEqual(["Small", "Big", "Twin"]);
  });

  it("rolls a paid-off card's minimum onto the target from the next month on", () => {
    // First: 100 paid off in month 1 by its 50 minimum plus the 50 extra. Second (0% APR, 50 minimum) then
    // gets 50 + 50 extra + 50 freed = 150 a month: 1,000 − 50 in month 1, then 150 a month from 950.
    const result = simulatePaydown([card("First", 100, 0, 50), card("Second", 1000, 0, 50)], 50, "snowball");
    expect(result.cards.map((c) => [c.name, c.payoffMonth])).toEqual([["First", 1], ["Second", 8]]);
    expect(result.balances.slice(0, 4)).toEqual([1100, 950, 800, 650]);
  });

  it("does not carry what the target's payment leaves over to another card in the same month", () => {
    const result = simulatePaydown([card("Tiny", 10, 0, 25), card("Other", 500, 0, 25)], 100, "snowball");
    expect(result.balances[1]).toBe(475);
  });

  it("saves interest against minimums only when an extra goes in", () => {
    const result = simulatePaydown([card("Visa", 3000, 24, 90)], 200, "avalanche");
    expect(result.totalInterest).toBeGreaterThan(0);
    expect(result.interestSaved).toBeCloseTo(result.minimumOnlyInterest - result.totalInterest, 6);
    expect(result.interestSaved).toBeGreaterThan(0);
    const minimumOnly = minimumOnlyBalances(result);
    expect(minimumOnly[0]).toBe(3000);
    expect(minimumOnly.at(-1)).toBe(0);
    expect(minimumOnly.length).toBeGreaterThan(result.balances.length);
  });

  it("stops at once and names a card whose interest already matches the whole monthly payment", () => {
    const result = simulatePaydown([card("Maxed", 10_000, 30, 200)], 0, "avalanche");
    expect(result).toMatchObject({ months: 0, unfinished: true, neverPaid: ["Maxed"], balances: [10_000] });
    expect(result.cards[0]).toMatchObject({ paidOff: false, stuck: true, balance: 10_000 });
  });

  it("pays off the other cards before giving up on one that outgrows every payment", () => {
    const result = simulatePaydown([card("Maxed", 10_000, 30, 200), card("Visa", 2400, 27.99, 75), card("Store", 600, 19.99, 25)], 0, "avalanche");
    expect(result.neverPaid).toEqual(["Maxed"]);
    expect(result.cards.filter((c) => c.paidOff).map((c) => c.name)).toEqual(["Visa", "Store"]);
    expect(result.months).toBeLessThan(600);
    const maxed = result.cards[0];
    expect((maxed.balance * 0.3) / 12).toBeGreaterThanOrEqual(result.monthlyPayment);
  });

  it("names a card that an extra pays off but its minimum alone never would", () => {
    const result = simulatePaydown([card("Maxed", 10_000, 30, 200), card("Visa", 500, 20, 25)], 200, "avalanche");
    expect(result).toMatchObject({ unfinished: false, neverPaid: [], minimumNeverPays: ["Maxed"] });
    expect(simulatePaydown([card("Visa", 3000, 24, 90)], 0, "avalanche").minimumNeverPays).toEqual([]);
  });

  it("runs a slow but shrinking balance to the 600-month limit without calling it hopeless", () => {
    const result = simulatePaydown([card("Slow", 100_000, 0, 100)], 0, "avalanche");
    expect(result).toMatchObject({ months: 600, unfinished: true, neverPaid: [] });
    expect(result.cards[0]).toMatchObject({ payoffMonth: 600, balance: 40_000 });
  });

  it("takes part only active cards with a balance", () => {
    const cards = [card("Paused", 500, 20, 25, false), card("Clear", 0, 20, 25), card("Owing", 50, 20, 25)];
    expect(payableCards(cards).map((c) => c.name)).toEqual(["Owing"]);
    expect(simulatePaydown(cards, 0, "avalanche").cards.map((c) => c.name)).toEqual(["Owing"]);
  });
});
