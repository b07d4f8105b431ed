// Plain numbers and percentages written the way the display currency's
// locale writes them ("1,8 %" and "0,9" on a euro page), so every figure on
// a page follows the same rule as its money. The shell sets the currency;
// the figure modules that build texts read it here, and stay testable in
// Node (US dollars until told otherwise).
import { createMoneyFormat, type MoneyFormat } from "./money";

let numbers: MoneyFormat = createMoneyFormat("USD");

export function setNumberCurrency(code: string): void {
  numbers = createMoneyFormat(code);
}

/** A plain number with exactly this many decimals: "0,9", "1.234". */
export function numberText(value: number, decimals = 0): string {
  return numbers.formatNumber(value, decimals);
}

/** How many decimals a typed rate holds (19.99 → 2), at most 3: a rate is shown as typed. */
export function typedDecimals(value: number): number {
  const fraction = String(value).split(".")[1] ?? "";
  return Math.min(3, /e/i.test(fraction) ? 3 : fraction.length);
}

/** A percentage (18.5 for 18.5 %) with exactly this many decimals: "18,5 %", "18.5%". */
export function percentText(value: number, decimals = 0): string {
  return numbers.formatPercent(value, decimals);
}
