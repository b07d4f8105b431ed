// The card and loan dialogs' checks: every message at once, and the values
// sent to the backend in its argument order.
import { describe, expect, it } from "vitest";
import { checkCardForm, checkLoanForm, DAY_PROBLEM, parseWholeNumber, readDayOfMonth, type CardFormText, type LoanFormText } from "./debt-forms";

const cardForm = (fields: Partial<CardFormText> = {}): CardFormText => ({
  name: "  Chase Sapphire ", limit: "5,000", balance: "1200.50", apr: "24.99", minPayment: "", annualFee: "95",
  dueDay: "15", statementDay: "", annualFeeMonth: "6", annualFeeDay: "1", ...fields,
});

const loanForm = (fields: Partial<LoanFormText> = {}): LoanFormText => ({
  loanType: "standard", name: "Auto Loan", dueDay: "10", balance: "12,000", apr: "6.99", minPayment: "318",
  paymentAmount: "", totalInstallments: "", installmentsPaid: "0", paymentFrequency: "biweekly", ...fields,
});

describe("card dialog", () => {
  it("sends the trimmed name and the days before the annual-fee date", () => {
    expect(checkCardForm(cardForm(), "USD")).toEqual({
      ok: true,
      values: ["Chase Sapphire", 5000, 1200.5, 24.99, 0, 95, 15, 0, 6, 1],
    });
  });

  it("reads the amounts in the currency's own format", () => {
    const euro = { limit: "5.000", balance: "1.200,50", apr: "24,99", annualFee: "95" };
    expect(checkCardForm(cardForm(euro), "EUR")).toEqual({
      ok: true,
      values: ["Chase Sapphire", 5000, 1200.5, 24.99, 0, 95, 15, 0, 6, 1],
    });
  });

  it("reports every failing check together", () => {
    expect(checkCardForm(cardForm({ name: "   ", limit: "0", minPayment: "-5" }), "USD")).toEqual({
      ok: false,
      errors: {
        name: "Please enter a card name.",
        limit: "Please enter a valid limit.",
        minPayment: "Please enter a valid payment amount.",
      },
    });
    expect(checkCardForm(cardForm({ limit: "-100" }), "USD")).toMatchObject({ ok: false, errors: { limit: "Please enter a valid limit." } });
  });

  it("refuses days that are no day of a month, each under its own field", () => {
    expect(checkCardForm(cardForm({ dueDay: "99999999999", statementDay: "32", annualFeeDay: "0" }), "USD")).toEqual({
      ok: false,
      errors: { dueDay: DAY_PROBLEM, statementDay: DAY_PROBLEM, annualFeeDay: DAY_PROBLEM },
    });
    expect(checkLoanForm(loanForm({ dueDay: "1e3" }), "USD")).toEqual({ ok: false, errors: { dueDay: DAY_PROBLEM } });
  });

  it("accepts extreme but positive figures", () => {
    expect(checkCardForm(cardForm({ apr: "1000", balance: "-250" }), "USD")).toMatchObject({ ok: true });
  });
});

describe("loan dialog", () => {
  it("sends a standard loan with no instalments", () => {
    expect(checkLoanForm(loanForm(), "USD")).toEqual({
      ok: true,
      values: ["Auto Loan", "standard", 12000, 6.99, 318, 10, 0, 0, 0, "biweekly"],
    });
  });

  it("stores a buy-now-pay-later plan with what is left as its balance", () => {
    const form = loanForm({ loanType: "bnpl", balance: "", minPayment: "", paymentAmount: "25", totalInstallments: "4", installmentsPaid: "1", paymentFrequency: "weekly" });
    expect(checkLoanForm(form, "USD")).toEqual({ ok: true, values: ["Auto Loan", "bnpl", 75, 0, 25, 10, 4, 1, 25, "weekly"] });
    // More payments made than in total: nothing is left to pay.
    expect(checkLoanForm({ ...form, installmentsPaid: "7" }, "USD")).toEqual({ ok: true, values: ["Auto Loan", "bnpl", 0, 0, 25, 10, 4, 7, 25, "weekly"] });
  });

  it.each([
    ["standard", { name: "", balance: "0", minPayment: "" }, {
      name: "Please enter a name.", balance: "Please enter a valid balance.", payment: "Please enter a valid payment amount.",
    }],
    ["bnpl", { name: " ", paymentAmount: "0", totalInstallments: "" }, {
      name: "Please enter a name.", bnplPayment: "Please enter a payment amount.", bnplTotal: "Please enter the total number of payments.",
    }],
  ] as const)("a %s loan reports every failing check together", (loanType, fields, errors) => {
    expect(checkLoanForm(loanForm({ loanType, ...fields }), "USD")).toEqual({ ok: false, errors });
  });

  it("checks only the fields of the chosen type", () => {
    expect(checkLoanForm(loanForm({ balance: "", minPayment: "", loanType: "bnpl", paymentAmount: "10", totalInstallments: "3" }), "USD")).toMatchObject({ ok: true });
  });
});

describe("whole numbers", () => {
  it.each([["", 0], ["  12 ", 12], ["15.7", 15], ["abc", 0], ["-3", -3], ["45", 45]])("%o reads as %d", (text, value) => {
    expect(parseWholeNumber(text)).toBe(value);
  });
});

describe("days of the month", () => {
  it.each([
    ["", 0],
    [" 7 ", 7],
    ["31", 31],
    ["0", Number.NaN],
    ["32", Number.NaN],
    ["-3", Number.NaN],
    ["2.5", Number.NaN],
    ["12abc", Number.NaN],
    ["99999999999", Number.NaN],
  ])("%j reads %s", (text, day) => {
    expect(readDayOfMonth(text)).toBe(day);
  });
});
