// The figures the cards page shows: totals and overall usage of the active
// cards, each card's usage and minimum payment, the upcoming-statement badge,
// and the dialog's hint under the minimum payment. Pure: no DOM, "now" is a
// parameter.
import type { CreditCard } from "../types";
import { daysUntilDay } from "./dates";
import { estimatedCardMinimum } from "./debts";

/** Usage colours: comfortable below 30 %, stretched below 70 %, high from 70 %. */
export function usageColor(percent: number): string {
  if (percent < 30) return "#4ade80";
  if (percent < 70) return "#fbbf24";
  return "#f87171";
}

export interface CardTotals {
  limit: number;
  balance: number;
  available: number;
  /** Whole percent of the total limit in use; 0 without any limit. */
  usagePercent: number;
  activeCount: number;
}

/** Totals over the active cards. */
export function cardTotals(cards: readonly CreditCard[]): CardTotals {
  const active = cards.filter((card) => card.active);
  const limit = sum(active.map((card) => card.limit));
  const balance = sum(active.map((card) => card.balance));
  return {
    limit,
    balance,
    available: limit - balance,
    usagePercent: limit > 0 ? Math.round((balance / limit) * 100) : 0,
    activeCount: active.length,
  };
}

/** "1 active card", "3 active cards". */
export function activeCardsLine(count: number): string {
  return `${count} active card${count === 1 ? "" : "s"}`;
}

/** Percent of the card's limit in use, capped at 100; 0 for a card without a limit. */
export function cardUsagePercent(card: Pick<CreditCard, "balance" | "limit">): number {
  if (!(card.limit > 0)) return 0;
  return Math.min(100, (card.balance / card.limit) * 100);
}

/** Width of a usage bar: the rounded percent kept within 0–100 so a credit balance draws no bar. */
export function barWidthPercent(percent: number): number {
  if (!Number.isFinite(percent)) return 0;
  return Math.max(0, Math.min(100, Math.round(percent)));
}

/** The Min Payment cell: the statement minimum, else the estimate from the balance, else nothing. */
export type MinPaymentShown =
  | { kind: "statement"; amount: number }
  | { kind: "estimate"; amount: number }
  | { kind: "none" };

export function minPaymentShown(card: Pick<CreditCard, "minPayment" | "balance">): MinPaymentShown {
  if (card.minPayment > 0) return { kind: "statement", amount: card.minPayment };
  const estimate = estimatedCardMinimum(card.balance);
  return estimate > 0 ? { kind: "estimate", amount: estimate } : { kind: "none" };
}

export interface StatementBadge {
  text: string;
  /** True on the statement day itself. */
  today: boolean;
}

/** The badge of an active card whose statement closes within a week; null otherwise. */
export function statementBadge(card: Pick<CreditCard, "active" | "statementDay">, now: Date): StatementBadge | null {
  if (!card.active) return null;
  const days = daysUntilDay(card.statementDay, now);
  if (days === null || days > 7) return null;
  if (days === 0) return { text: "today", today: true };
  if (days === 1) return { text: "tomorrow", today: false };
  return { text: `in ${days} days`, today: false };
}

/**
 * The hint under the dialog's minimum payment, from the typed balance and
 * minimum. wholeTwentyFive is 25 in the display currency without decimals.
 */
export function minPaymentHint(balance: number, minPayment: number, wholeTwentyFive: string): string {
  if (minPayment > 0) return "Your plan uses this amount every month.";
  if (estimatedCardMinimum(balance) > 0) {
    return `Leave it blank and your plan uses an estimate: 1% of the balance, but no less than ${wholeTwentyFive}.`;
  }
  return "Leave it blank and this card stays off your plan until it has a balance.";
}

/** The minimum payment field's placeholder: the estimate for the typed balance, or "0.00". */
export function minPaymentPlaceholder(balance: number): string {
  const estimate = estimatedCardMinimum(balance);
  return estimate > 0 ? estimate.toFixed(2) : "0.00";
}

function sum(values: readonly number[]): number {
  return values.reduce((total, value) => total + value, 0);
}
