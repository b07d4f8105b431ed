// The display currency of the running page: the formatters every page uses,
// and the places in the markup that show the currency symbol (input
// prefixes, slider limits, the dollar icons and their text stand-ins).
import { setNumberCurrency } from "../logic/local-numbers";
import { createMoneyFormat, readTypedAmount as readAmountIn, writeAmountForField, type AmountReading, type CurrencyInfo, type MoneyFormat } from "../logic/money";

let money: MoneyFormat = createMoneyFormat("USD");

/** The amount (0 when missing) in the display currency with its standard decimals. */
export function formatMoney(amount: number | null | undefined): string {
  return money.formatMoney(amount);
}

/** The amount rounded to a whole number, in the display currency without decimals. */
export function formatMoneyWhole(amount: number | null | undefined): string {
  return money.formatMoneyWhole(amount);
}

/**
 * A typed amount read in the format the display currency is shown in (or in
 * the given currency's): NaN when the text is refused as ambiguous, so
 * callers that require an amount above 0 refuse it too; `readTypedAmount` says why.
 */
export function parseAmount(text: string | null | undefined, currencyCode: string = money.currency.code): number {
  const reading = readTypedAmount(text, currencyCode);
  return reading.ok ? reading.value : Number.NaN;
}

/** The typed amount with the sentence that asks for the display currency's format when it is refused. */
export function readTypedAmount(text: string | null | undefined, currencyCode: string = money.currency.code): AmountReading {
  return readAmountIn(text, currencyCode);
}

/**
 * A stored amount as an editable field shows it in the display currency
 * ("25,035" in euros): every stored digit, so saving the field untouched
 * sends the stored number unchanged. Every place that puts a stored amount
 * (or a rate read by the same rule) into a field writes it through here.
 */
export function amountFieldText(amount: number | null | undefined): string {
  return writeAmountForField(amount, money.currency.code);
}

/** A stored rate (an APR, a tax rate) for a field: as amountFieldText, without padding its decimals ("22,9"). */
export function rateFieldText(rate: number | null | undefined): string {
  return writeAmountForField(rate, money.currency.code, 0);
}

/** An example number written with a point ("0.00", "e.g. 24.99") as the display currency writes it ("0,00"). */
export function localDecimals(example: string): string {
  return example.replace(/(\d)\.(\d)/g, `$1${money.decimalSeparator}$2`);
}

export function currencySymbol(): string {
  return money.symbol;
}

export function currentCurrency(): CurrencyInfo {
  return money.currency;
}

/** Switches the display currency (US dollars for an unknown code) and repaints the symbol everywhere. */
export function setDisplayCurrency(code: string): void {
  money = createMoneyFormat(code);
  setNumberCurrency(code);
  paintCurrencySymbol();
}

/**
 * Puts the current symbol wherever the markup shows it. Pages that add such
 * elements later (dialogs, sliders) call this again after drawing them.
 */
export function paintCurrencySymbol(root: ParentNode = document): void {
  const symbol = money.symbol;
  for (const span of root.querySelectorAll<HTMLElement>(".rc-slider-limits span")) {
    span.dataset.template ??= span.textContent ?? "";
    span.textContent = span.dataset.template.replace("$", symbol);
  }
  for (const prefix of root.querySelectorAll<HTMLElement>('.input-prefix, .ha-down-mode-btn[data-mode="amt"]')) {
    prefix.textContent = symbol;
  }
  document.documentElement.style.setProperty("--input-prefix-pad", `${inputPrefixPad(symbol)}px`);
  // Amounts are typed the way they are shown, so the examples in empty amount fields are written that way too.
  for (const input of root.querySelectorAll<HTMLInputElement>('input[inputmode="decimal"]')) {
    input.dataset.placeholderTemplate ??= input.placeholder;
    input.placeholder = localDecimals(input.dataset.placeholderTemplate);
  }
  const isDollar = symbol === "$";
  for (const icon of root.querySelectorAll<Element>(".currency-svg")) {
    icon.toggleAttribute("hidden", !isDollar);
  }
  for (const glyph of root.querySelectorAll<HTMLElement>(".currency-glyph")) {
    glyph.textContent = symbol;
    glyph.hidden = isDollar;
    glyph.dataset.len = String(Math.min(3, [...symbol].length));
  }
}

let measuringCanvas: HTMLCanvasElement | undefined;

/** Left padding that keeps typed digits clear of the symbol in front of an amount field. */
function inputPrefixPad(symbol: string): number {
  const prefix = document.querySelector<HTMLElement>(".input-prefix");
  if (!prefix) return 24;
  measuringCanvas ??= document.createElement("canvas");
  const context = measuringCanvas.getContext("2d");
  if (!context) return 24;
  const style = getComputedStyle(prefix);
  context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  return Math.max(24, Math.round(12 + context.measureText(symbol).width + 3));
}
