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
}

/** Formatting for a currency code, in the locale the currency list names for it. */
export function createMoneyFormat(code: string): MoneyFormat {
  const currency = currencyInfo(code);
  const locale = Intl.NumberFormat.supportedLocalesOf([currency.locale]).length > 0 ? currency.locale : "en-US";
  const exact = currencyFormatter(locale, currency.code, currency.decimals);
  const whole = currencyFormatter(locale, currency.code, 0);
  const symbol = whole.formatToParts(0).find((part) => part.type === "currency")?.value || "$";
  return {
    currency,
    symbol,
    formatMoney: (amount) => exact.format(finiteOrZero(amount)),
    formatMoneyWhole: (amount) => whole.format(Math.round(finiteOrZero(amount))),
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

function finiteOrZero(amount: number | null | undefined): number {
  return typeof amount === "number" && Number.isFinite(amount) ? amount : 0;
}

const LEADING_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;

/**
 * Reads a typed amount: commas are dropped (thousands separators), blanks
 * trimmed, and the leading number read; anything after it is ignored.
 * Returns 0 when no number leads the text. Negative amounts pass.
 */
export function parseAmount(text: string | null | undefined): number {
  const cleaned = String(text ?? "").replace(/,/g, "").trim();
  const match = LEADING_NUMBER.exec(cleaned);
  if (!match) return 0;
  const value = Number(match[0]);
  return Number.isFinite(value) ? value : 0;
}
