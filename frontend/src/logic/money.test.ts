// Money formatting in each currency's own locale, and reading typed amounts.
import { describe, expect, it } from "vitest";
import { CURRENCIES, createMoneyFormat, parseAmount } from "./money";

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
  it.each([
    ["1,200", 1200],
    ["  42.50 ", 42.5],
    ["-15", -15],
    ["+3", 3],
    [".5", 0.5],
    ["1e3", 1000],
    ["12abc", 12],
    ["1,234.5 USD", 1234.5],
    ["", 0],
    ["abc", 0],
    ["$12", 0],
    ["0", 0],
    ["Infinity", 0],
    ["1e999", 0],
  ])("reads %j as %d", (text, expected) => {
    expect(parseAmount(text)).toBe(expected);
  });

  it("reads nothing from a missing value", () => {
    expect(parseAmount(undefined)).toBe(0);
    expect(parseAmount(null)).toBe(0);
  });
});
