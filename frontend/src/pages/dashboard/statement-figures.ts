// The credit-card statement alert: which active cards close a statement
// within a week, in what words, and the signature that remembers a
// dismissal for exactly those cards on exactly those dates.
import { daysUntilDay } from "../../logic/dates";
import type { CreditCard } from "../../types";

/** Statements closing this many days ahead or sooner are announced. */
export const ALERT_WINDOW_DAYS = 7;

export interface ClosingStatement {
  card: CreditCard;
  /** Whole days from today; 0 = today. */
  days: number;
  /** The statement date. */
  date: Date;
}

/** Active cards with a statement day closing within the window, soonest first (ties keep the card order). */
export function closingStatements(cards: readonly CreditCard[], now: Date): ClosingStatement[] {
  const closing: ClosingStatement[] = [];
  for (const card of cards) {
    if (!card.active || !card.statementDay) continue;
    const days = daysUntilDay(card.statementDay, now);
    if (days === null || days > ALERT_WINDOW_DAYS) continue;
    closing.push({ card, days, date: new Date(now.getFullYear(), now.getMonth(), now.getDate() + days) });
  }
  // Array sort is stable, so equal days keep the card list's order.
  return closing.sort((a, b) => a.days - b.days);
}

/** "{card id}@{year}-{month}-{day}" per card, sorted and joined with "|"; what a dismissal stores. */
export function statementSignature(closing: readonly ClosingStatement[]): string {
  return closing
    .map(({ card, date }) => `${card.id}@${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`)
    .sort()
    .join("|");
}

/** "today", "tomorrow" or "in {n} days". */
export function closesWhen(days: number): string {
  if (days === 0) return "today";
  if (days === 1) return "tomorrow";
  return `in ${days} days`;
}

/** "s" for more than one, else nothing. */
export function plural(count: number): string {
  return count > 1 ? "s" : "";
}
