// Money formatting in each currency's own locale, and reading typed amounts.
import { describe, expect, it } from "vitest";
import { CURRENCIES, createMoneyFormat, parseAmount, readTypedAmount, writeAmountForField } from "./money";

// Intl writes no-break spaces and typographic apostrophes; compare on plain ones.
const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, " ").replace(/\u2019/g, "'");

describe("createMoneyFormat", () => {
  it.each([
    // code, amount, formatMoney, formatMoneyWhole, symbol
    ["USD", 1234.56, "$1,234.56", "$1,235", "$"],
    ["USD", -12.5, "-$12.50", "-$12", "$"],
    ["JPY", 1234.56, "￥1,235", "￥1,235", "￥"],
    ["CHF", 1234.5, "CHF 1'234.50", "CHF 1'235", "CHF"],
    ["EUR", 1234.56, "1.234,56 €", "1.235 €", "€"],
  ])("%s %d shows as %s and %s", (code, amount, exact, whole, symbol) => {
    const money = createMoneyFormat(code);
    expect(plain(money.formatMoney(amount))).toBe(exact);
    expect(plain(money.formatMoneyWhole(amount))).toBe(whole);
    expect(money.symbol).toBe(symbol);
  });

  it("treats a missing amount as 0 and never shows a negative zero", () => {
    const money = createMoneyFormat("USD");
    expect(money.formatMoney(undefined)).toBe("$0.00");
    expect(money.formatMoney(null)).toBe("$0.00");
    expect(money.formatMoney(Number.NaN)).toBe("$0.00");
    expect(money.formatMoney(-0.001)).toBe("$0.00");
  });

  it("falls back to US dollars for a code outside the list", () => {
    const money = createMoneyFormat("XYZ");
    expect(money.currency.code).toBe("USD");
    expect(money.formatMoney(5)).toBe("$5.00");
  });

  it("shows each currency's standard decimals", () => {
    for (const currency of CURRENCIES) {
      const decimals = /[.,](\d+)\D*$/.exec(plain(createMoneyFormat(currency.code).formatMoney(1.5)))?.[1] ?? "";
      expect(decimals.length, currency.code).toBe(currency.decimals);
    }
  });
});

describe("parseAmount", () => {
  // Each currency reads amounts the way it shows them; NaN marks a refusal.
  it.each([
    ["USD", "1,200", 1200],
    ["USD", "  42.50 ", 42.5],
    ["USD", "1,234.5 USD", 1234.5],
    ["USD", "-15", -15],
    ["USD", "+3", 3],
    ["USD", ".5", 0.5],
    ["USD", "1e3", 1000],
    ["USD", "12abc", 12],
    ["USD", "", 0],
    ["USD", "abc", 0],
    ["USD", "$12", 0],
    ["USD", "Infinity", 0],
    ["USD", "1e999", 0],
    ["USD", "12,50", Number.NaN],
    ["USD", "1,234,56", Number.NaN],
    ["USD", "1.234.567", Number.NaN],
    ["USD", "1,2345", Number.NaN],
    ["EUR", "12,50", 12.5],
    ["EUR", "1.200,50", 1200.5],
    ["EUR", "1.234.567", 1234567],
    ["EUR", "-0,5", -0.5],
    ["EUR", "12.50", Number.NaN],
    ["EUR", "1,234.56", Number.NaN],
    ["EUR", ".5", Number.NaN],
    ["BRL", "1.234,56", 1234.56],
    ["INR", "12,34,567.5", 1234567.5],
    ["CHF", "1'234.50", 1234.5],
    ["CHF", "1\u2019234.50", 1234.5],
    ["CHF", "12,50", Number.NaN],
    ["ZAR", "1 234,56", 1234.56],
    ["ZAR", "1\u00a0234,56", 1234.56],
    ["ZAR", "12.50", Number.NaN],
    ["JPY", "1,234", 1234],
  ])("%s reads %j as %d", (code, text, expected) => {
    expect(parseAmount(text, code)).toBe(expected);
  });

  it("reads nothing from a missing value", () => {
    expect(parseAmount(undefined, "USD")).toBe(0);
    expect(parseAmount(null, "EUR")).toBe(0);
  });

  it("says how to write a refused amount, in the currency's own format", () => {
    expect(readTypedAmount("12.50", "EUR")).toEqual({ ok: false, problem: "Please type the amount like 1.234,56." });
    expect(readTypedAmount("12,50", "USD")).toEqual({ ok: false, problem: "Please type the amount like 1,234.56." });
  });
});

describe("numbers and percentages", () => {
  it.each([
    ["EUR", "1,8 %", "0,9", "1.234"],
    ["USD", "1.8%", "0.9", "1,234"],
    ["CHF", "1.8%", "0.9", "1'234"],
  ])("%s writes 1.8 percent as %s, 0.9 months as %s and 1234 as %s", (code, percent, months, count) => {
    const money = createMoneyFormat(code);
    expect(plain(money.formatPercent(1.8, 1))).toBe(percent);
    expect(money.formatNumber(0.9, 1)).toBe(months);
    expect(plain(money.formatNumber(1234, 0))).toBe(count);
  });
});

describe("writeAmountForField", () => {
  const amounts = [0.01, 25.035, 96.43, 1250.5, 1234567.89, 45.678000000000004, 0, -17.5, 1e21, 1.5e-7];

  // Whatever is written into a field must read back as the very number stored, in every currency.
  it.each(CURRENCIES.map((currency) => currency.code))("%s reads back every amount it writes", (code) => {
    for (const amount of amounts) {
      const text = writeAmountForField(amount, code);
      expect(readTypedAmount(text, code), `${amount} written as ${text}`).toEqual({ ok: true, value: amount });
    }
  });

  it.each([
    [85.4, "EUR", "85,40"],
    [2340.5, "EUR", "2.340,50"],
    [25.035, "EUR", "25,035"],
    [1234567.89, "BRL", "1.234.567,89"],
    [1250.5, "USD", "1,250.50"],
    [-17.5, "USD", "-17.50"],
    [1234567, "INR", "12,34,567.00"],
    [1234.5, "JPY", "1,234.5"],
    [2340, "JPY", "2,340"],
    [1234.5, "CHF", "1'234.50"],
    [45.678000000000004, "ZAR", "45,678000000000004"],
  ])("writes %d in %s as %s: grouped, at least the currency's decimals, every stored digit", (amount, code, text) => {
    expect(plain(writeAmountForField(amount, code))).toBe(text);
  });

  it("leaves the field empty for a missing amount", () => {
    for (const missing of [undefined, null, Number.NaN, Number.POSITIVE_INFINITY]) expect(writeAmountForField(missing, "EUR")).toBe("");
  });
});
