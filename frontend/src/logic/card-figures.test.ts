// The cards page's figures: totals over active cards, usage with odd limits
// and balances, the minimum payment shown, statement badges on a pinned date.
import { describe, expect, it } from "vitest";
import type { CreditCard } from "../types";
import {
  activeCardsLine,
  barWidthPercent,
  cardTotals,
  cardUsagePercent,
  minPaymentHint,
  minPaymentPlaceholder,
  minPaymentShown,
  statementBadge,
  usageColor,
} from "./card-figures";

const card = (fields: Partial<CreditCard>): CreditCard => ({
  id: "c", name: "Visa", limit: 1000, balance: 0, apr: 0, minPayment: 0, annualFee: 0,
  annualFeeMonth: 0, annualFeeDay: 0, dueDay: 0, statementDay: 0, active: true, ...fields,
});

describe("card totals", () => {
  it("sums the active cards only and rounds the overall usage", () => {
    const totals = cardTotals([
      card({ limit: 3000, balance: 1000 }),
      card({ limit: 0, balance: 5 }),
      card({ limit: 9000, balance: 9000, active: false }),
    ]);
    expect(totals).toEqual({ limit: 3000, balance: 1005, available: 1995, usagePercent: 34, activeCount: 2 });
  });

  it("shows 0% without any limit and counts cards in words", () => {
    expect(cardTotals([card({ limit: 0, balance: 50 })]).usagePercent).toBe(0);
    expect(cardTotals([]).usagePercent).toBe(0);
    expect([0, 1, 2].map(activeCardsLine)).toEqual(["0 active cards", "1 active card", "2 active cards"]);
  });
});

describe("usage of one card", () => {
  it.each([
    // limit, balance, usage, bar width
    [1000, 250, 25, 25],
    [1000, 5000, 100, 100],
    [0, 500, 0, 0],
    [1000, -200, -20, 0],
  ])("limit %d with balance %d is %d%% in use", (limit, balance, usage, bar) => {
    expect(cardUsagePercent({ limit, balance })).toBe(usage);
    expect(barWidthPercent(cardUsagePercent({ limit, balance }))).toBe(bar);
  });

  it.each([
    [0, "#4ade80"], [29.9, "#4ade80"], [30, "#fbbf24"], [69, "#fbbf24"], [70, "#f87171"], [100, "#f87171"],
  ])("%d%% is coloured %s", (percent, color) => {
    expect(usageColor(percent)).toBe(color);
  });
});

describe("minimum payment", () => {
  it.each([
    [{ minPayment: 35, balance: 4000 }, { kind: "statement", amount: 35 }],
    [{ minPayment: 0, balance: 1000 }, { kind: "estimate", amount: 25 }],
    [{ minPayment: 0, balance: 4000 }, { kind: "estimate", amount: 40 }],
    [{ minPayment: 0, balance: 0 }, { kind: "none" }],
    [{ minPayment: 0, balance: -300 }, { kind: "none" }],
  ])("%o shows %o", (fields, shown) => {
    expect(minPaymentShown(fields)).toEqual(shown);
  });

  it("explains in the dialog what the plan will use", () => {
    expect(minPaymentHint(1000, 40, "$25")).toBe("Your plan uses this amount every month.");
    expect(minPaymentHint(1000, 0, "$25")).toBe(
      "Leave it blank and your plan uses an estimate: 1% of the balance, but no less than $25.",
    );
    expect(minPaymentHint(0, 0, "$25")).toBe("Leave it blank and this card stays off your plan until it has a balance.");
    expect([minPaymentPlaceholder(4000), minPaymentPlaceholder(18), minPaymentPlaceholder(0)]).toEqual(["40.00", "18.00", "0.00"]);
  });
});

describe("statement badge", () => {
  const june28 = new Date(2025, 5, 28, 15, 30);

  it.each([
    [28, { text: "today", today: true }],
    [29, { text: "tomorrow", today: false }],
    [31, { text: "in 2 days", today: false }], // June has 30 days: the 31st closes on the 30th
    [5, { text: "in 7 days", today: false }],
    [6, null],
    [0, null],
  ])("a statement on day %d shows %o", (statementDay, badge) => {
    expect(statementBadge({ active: true, statementDay }, june28)).toEqual(badge);
  });

  it("is not shown for a paused card", () => {
    expect(statementBadge({ active: false, statementDay: 28 }, june28)).toBeNull();
  });
});
