// The statement alert's candidates on a pinned day: a week's window, day
// clamping at the month's end, next month's date for a day already past,
// the order of equal days, and the signature that remembers a dismissal.
import { describe, expect, it } from "vitest";
import type { CreditCard } from "../../types";
import { closesWhen, closingStatements, statementSignature } from "./statement-figures";

function card(id: string, statementDay: number, active = true): CreditCard {
  return {
    id, name: id, limit: 1000, balance: 100, apr: 0, minPayment: 0, annualFee: 0, annualFeeMonth: 0, annualFeeDay: 0,
    dueDay: 1, statementDay, active,
  };
}

const summary = (cards: CreditCard[], now: Date) => closingStatements(cards, now).map(({ card: c, days }) => [c.id, days]);

describe("cards whose statement closes within a week", () => {
  it("keeps active cards with a day set, soonest first, ties in card order", () => {
    const now = new Date(2026, 3, 10, 15, 30); // Friday 10 April 2026, afternoon
    const cards = [card("eight", 18), card("seven", 17), card("today", 10), card("unset", 0), card("paused", 11, false), card("tie", 17)];
    expect(summary(cards, now)).toEqual([["today", 0], ["seven", 7], ["tie", 7]]);
  });

  it("clamps day 31 to a 30-day month and takes next month's date for a day already past", () => {
    expect(summary([card("end", 31)], new Date(2026, 3, 27))).toEqual([["end", 3]]); // April 30th
    expect(summary([card("past", 2)], new Date(2026, 3, 28))).toEqual([["past", 4]]); // May 2nd
  });

  it("signs the closings by card and date, sorted, and words the days", () => {
    const closing = closingStatements([card("zeta", 31), card("alpha", 2)], new Date(2026, 3, 28));
    expect(statementSignature(closing)).toBe("alpha@2026-5-2|zeta@2026-4-30");
    expect([0, 1, 6].map(closesWhen)).toEqual(["today", "tomorrow", "in 6 days"]);
  });
});
