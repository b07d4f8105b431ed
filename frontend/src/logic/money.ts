// Money as the page shows and reads it: the fifteen display currencies, their
// formatting in each currency's own locale, and reading typed amounts.
// Pure: no DOM, so it is tested in Node.

export interface CurrencyInfo {
  code: string;
  label: string;
  /** The locale whose conventions format this currency. */
  locale: string;
  /** Decimals shown by formatMoney: the currency's minor unit. */
  decimals: number;
}

export const CURRENCIES: readonly CurrencyInfo[] = [
  { code: "USD", label: "US Dollar ($)", locale: "en-US", decimals: 2 },
  { code: "EUR", label: "Euro (€)", locale: "de-DE", decimals: 2 },
  { code: "GBP", label: "British Pound (£)", locale: "en-GB", decimals: 2 },
  { code: "CAD", label: "Canadian Dollar (C$)", locale: "en-CA", decimals: 2 },
  { code: "AUD", label: "Australian Dollar (A$)", locale: "en-AU", decimals: 2 },
  { code: "NZD", label: "New Zealand Dollar (NZ$)", locale: "en-NZ", decimals: 2 },
  { code: "JPY", label: "Japanese Yen (¥)", locale: "ja-JP", decimals: 0 },
  { code: "CHF", label: "Swiss Franc (CHF)", locale: "de-CH", decimals: 2 },
  { code: "CNY", label: "Chinese Yuan (¥)", locale: "zh-CN", decimals: 2 },
  { code: "INR", label: "Indian Rupee (₹)", locale: "en-IN", decimals: 2 },
  { code: "BRL", label: "Brazilian Real (R$)", locale: "pt-BR", decimals: 2 },
  { code: "MXN", label: "Mexican Peso (Mex$)", locale: "es-MX", decimals: 2 },
  { code: "ZAR", label: "South African Rand (R)", locale: "en-ZA", decimals: 2 },
  { code: "SGD", label: "Singapore Dollar (S$)", locale: "en-SG", decimals: 2 },
  { code: "THB", label: "Thai Baht (฿)", locale: "th-TH", decimals: 2 },
];

/** The locale that formats the currency, or US English when the engine lacks it. */
function localeOf(currency: CurrencyInfo): string {
  return Intl.NumberFormat.supportedLocalesOf([currency.locale]).length > 0 ? currency.locale : "en-US";
}

/** The list entry of a code; US dollars for a code the list does not hold. */
export function currencyInfo(code: string): CurrencyInfo {
  return CURRENCIES.find((currency) => currency.code === code) ?? CURRENCIES[0];
}

export interface MoneyFormat {
  currency: CurrencyInfo;
  /** The currency's symbol as the whole-number format writes it, e.g. "$", "€", "CHF". */
  symbol: string;
  /** The amount (0 when missing) with the currency's standard decimals. */
  formatMoney(amount: number | null | undefined): string;
  /** The amount rounded to a whole number, without decimals. */
  formatMoneyWhole(amount: number | null | undefined): string;
  /** The locale's decimal separator, for examples such as placeholders ("0,00"). */
  decimalSeparator: string;
  /** A plain number the way the currency's locale writes it, with exactly this many decimals ("0,9", "1.234"). */
  formatNumber(value: number, decimals: number): string;
  /** A percentage (18.5 for 18.5 %) the way the currency's locale writes it ("18,5 %", "18.5%"). */
  formatPercent(value: number, decimals: number): string;
}

/** Formatting for a currency code, in the locale the currency list names for it. */
export function createMoneyFormat(code: string): MoneyFormat {
  const currency = currencyInfo(code);
  const locale = localeOf(currency);
  const exact = currencyFormatter(locale, currency.code, currency.decimals);
  const whole = currencyFormatter(locale, currency.code, 0);
  const symbol = whole.formatToParts(0).find((part) => part.type === "currency")?.value || "$";
  return {
    currency,
    symbol,
    formatMoney: (amount) => exact.format(finiteOrZero(amount)),
    formatMoneyWhole: (amount) => whole.format(Math.round(finiteOrZero(amount))),
    decimalSeparator: new Intl.NumberFormat(locale).formatToParts(1.5).find((part) => part.type === "decimal")?.value ?? ".",
    formatNumber: (value, decimals) => numberFormatter(locale, "decimal", decimals).format(finiteOrZero(value)),
    formatPercent: (value, decimals) => numberFormatter(locale, "percent", decimals).format(finiteOrZero(value) / 100),
  };
}

function currencyFormatter(locale: string, code: string, decimals: number): Intl.NumberFormat {
  const options: Intl.NumberFormatOptions = {
    style: "currency",
    currency: code,
    minimumFractionDigits: decimals,
    maximumFractionDigits: decimals,
  };
  try {
    // Keeps a tiny negative amount that rounds to zero from showing as "-$0.00".
    return new Intl.NumberFormat(locale, { ...options, signDisplay: "negative" as Intl.NumberFormatOptions["signDisplay"] });
  } catch {
    // An engine that predates the "negative" sign display rejects it; the default still formats correctly.
    return new Intl.NumberFormat(locale, options);
  }
}

const numberFormatters = new Map<string, Intl.NumberFormat>();

function numberFormatter(locale: string, style: "decimal" | "percent", decimals: number): Intl.NumberFormat {
  const key = `${locale}|${style}|${decimals}`;
  let formatter = numberFormatters.get(key);
  if (!formatter) {
    formatter = new Intl.NumberFormat(locale, { style, minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    numberFormatters.set(key, formatter);
  }
  return formatter;
}

function finiteOrZero(amount: number | null | undefined): number {
  return typeof amount === "number" && Number.isFinite(amount) ? amount : 0;
}

/** What reading a typed amount gave: the number, or why the text is refused. */
export type AmountReading = { ok: true; value: number } | { ok: false; problem: string };

interface Separators {
  /** Matches one group separator as typed: the locale's own, and its look-alikes (a plain space for a no-break one). */
  group: string;
  decimal: string;
  /** The decimal separator itself, as written. */
  decimalMark: string;
  /** 1234.56 written the locale's way, for the message that asks for it. */
  example: string;
}

const readingRules = new Map<string, Separators>();

/** The separators the display formatter of this currency writes, so amounts are read the way they are shown. */
function separatorsOf(code: string): Separators {
  const cached = readingRules.get(code);
  if (cached) return cached;
  const currency = currencyInfo(code);
  const locale = localeOf(currency);
  const numbers = new Intl.NumberFormat(locale, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  const parts = numbers.formatToParts(1234567.5);
  const group = parts.find((part) => part.type === "group")?.value ?? ",";
  const decimal = parts.find((part) => part.type === "decimal")?.value ?? ".";
  const rules = { group: groupPattern(group), decimal: escapeRegExp(decimal), decimalMark: decimal, example: numbers.format(1234.56) };
  readingRules.set(code, rules);
  return rules;
}

function groupPattern(group: string): string {
  if (/^\s$/u.test(group)) return "[ \\u00a0\\u202f]";
  if (group === "'" || group === "\u2019") return "['\u2019]";
  return escapeRegExp(group);
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/** A separator-like character right before a digit where the number ended: the text meant a different format. */
const STRAY_SEPARATOR = /^[.,'\u2019 \u00a0\u202f]\d/;

/**
 * Reads a typed amount in the format the currency is shown in: the locale's
 * group separators are dropped and its decimal separator is the decimal
 * point; blanks around the text are trimmed, a sign and an exponent are
 * allowed, and anything after the number is ignored. Text without a leading
 * number reads as 0. A number that could mean two things in this format
 * ("12.50" where "." groups thousands, "12,50" where "," does) is refused
 * rather than guessed.
 */
export function readTypedAmount(text: string | null | undefined, currencyCode: string): AmountReading {
  const { group, decimal, example } = separatorsOf(currencyCode);
  const typed = String(text ?? "").trim();
  const number = new RegExp(`^([+-]?)(\\d*(?:${group}\\d*)*)(?:${decimal}(\\d*))?([eE][+-]?\\d+)?`).exec(typed);
  const [whole, sign, integer, fraction = "", exponent = ""] = number ?? ["", "", "", "", ""];
  const refused: AmountReading = { ok: false, problem: `Please type the amount like ${example}.` };
  if (integer === "" && fraction === "") return { ok: true, value: 0 };
  if (!groupedCorrectly(integer.split(new RegExp(group)))) return refused;
  if (STRAY_SEPARATOR.test(typed.slice(whole.length))) return refused;
  const value = Number(`${sign}${integer.replace(new RegExp(group, "g"), "") || "0"}.${fraction || "0"}${exponent}`);
  return { ok: true, value: Number.isFinite(value) ? value : 0 };
}

/**
 * Thousands groups hold three digits; the Indian format groups by two above
 * the last three, so earlier groups may hold two. The first holds one to three.
 */
function groupedCorrectly(groups: readonly string[]): boolean {
  if (groups.length === 1) return true;
  const [first, ...rest] = groups;
  const last = rest.pop() ?? "";
  return /^\d{1,3}$/.test(first) && /^\d{3}$/.test(last) && rest.every((inner) => /^\d{2,3}$/.test(inner));
}

/**
 * A stored amount written the way readTypedAmount reads it back, for putting
 * into a field the user may edit: grouped and with at least the currency's
 * decimals as the page shows money ("2.340,50" in euros), yet with every
 * digit the number holds (25.035 stays "25,035", never rounded), so an
 * untouched field saves exactly the stored number. A rate ("22,9" %) is
 * written with minimumDecimals 0. Missing or non-finite amounts write as an
 * empty field.
 */
export function writeAmountForField(amount: number | null | undefined, currencyCode: string, minimumDecimals = currencyInfo(currencyCode).decimals): string {
  if (typeof amount !== "number" || !Number.isFinite(amount)) return "";
  const { decimalMark } = separatorsOf(currencyCode);
  // The shortest text that reads back as this very number; "-0" is just 0.
  const digits = String(Math.abs(amount));
  // Numbers too large or too small for plain digits keep their exponent, which reads back the same.
  if (digits.includes("e")) return String(amount).replace(".", decimalMark);
  const [whole, fraction = ""] = digits.split(".");
  const sign = amount < 0 ? "-" : "";
  const decimals = fraction.padEnd(minimumDecimals, "0");
  return `${sign}${groupedWhole(whole, currencyCode)}${decimals ? decimalMark + decimals : ""}`;
}

/** The whole part's digits grouped as the currency's locale groups them ("1.234.567"). */
function groupedWhole(whole: string, currencyCode: string): string {
  const locale = localeOf(currencyInfo(currencyCode));
  return new Intl.NumberFormat(locale, { maximumFractionDigits: 0 }).format(BigInt(whole));
}

/** The typed amount as a number (see readTypedAmount); NaN when the text is refused, so a check such as `amount > 0` fails. */
export function parseAmount(text: string | null | undefined, currencyCode: string): number {
  const reading = readTypedAmount(text, currencyCode);
  return reading.ok ? reading.value : Number.NaN;
}
