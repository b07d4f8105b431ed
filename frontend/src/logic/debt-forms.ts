// Reading and checking what was typed into the card and loan dialogs: every
// failing check is reported at once with its message, and a form that passes
// becomes the ten values the backend takes, in its argument order. Pure: the
// page hands in the fields' texts.
import type { CreditCardValues, LoanValues } from "../api";
import { parseAmount as parseAmountIn } from "./money";

/** A typed whole number (a day, a month, a count); 0 when empty or not a number. No range test. */
export function parseWholeNumber(text: string): number {
  const value = Number.parseInt(text.trim(), 10);
  return Number.isFinite(value) ? value : 0;
}

/** The sentence under a day-of-month field that holds something else. */
export const DAY_PROBLEM = "Please enter a day from 1 to 31.";

/** A typed day of the month: 0 when empty (not set), NaN for anything but a whole number from 1 to 31. */
export function readDayOfMonth(text: string): number {
  const typed = text.trim();
  if (typed === "") return 0;
  const day = /^\d{1,2}$/.test(typed) ? Number(typed) : Number.NaN;
  return day >= 1 && day <= 31 ? day : Number.NaN;
}

export type FormCheck<Field extends string, Values> =
  | { ok: true; values: Values }
  | { ok: false; errors: Partial<Record<Field, string>> };

function checked<Field extends string, Values>(errors: Partial<Record<Field, string>>, values: Values): FormCheck<Field, Values> {
  return Object.keys(errors).length > 0 ? { ok: false, errors } : { ok: true, values };
}

export interface CardFormText {
  name: string;
  limit: string;
  balance: string;
  apr: string;
  minPayment: string;
  annualFee: string;
  dueDay: string;
  statementDay: string;
  annualFeeMonth: string;
  annualFeeDay: string;
}

export type CardFormField = "name" | "limit" | "minPayment" | "dueDay" | "statementDay" | "annualFeeDay";

/**
 * The card dialog's checks: a name, a limit above 0, a minimum that is not
 * negative, and days of the month that are empty or 1 to 31. Amounts are read
 * in the currency's format.
 */
export function checkCardForm(form: CardFormText, currencyCode: string): FormCheck<CardFormField, CreditCardValues> {
  const parseAmount = (text: string) => parseAmountIn(text, currencyCode);
  const name = form.name.trim();
  const limit = parseAmount(form.limit);
  const minPayment = parseAmount(form.minPayment);
  const dueDay = readDayOfMonth(form.dueDay);
  const statementDay = readDayOfMonth(form.statementDay);
  const annualFeeDay = readDayOfMonth(form.annualFeeDay);
  const errors: Partial<Record<CardFormField, string>> = {};
  if (name === "") errors.name = "Please enter a card name.";
  if (!(limit > 0)) errors.limit = "Please enter a valid limit.";
  if (minPayment < 0) errors.minPayment = "Please enter a valid payment amount.";
  if (Number.isNaN(dueDay)) errors.dueDay = DAY_PROBLEM;
  if (Number.isNaN(statementDay)) errors.statementDay = DAY_PROBLEM;
  if (Number.isNaN(annualFeeDay)) errors.annualFeeDay = DAY_PROBLEM;
  return checked(errors, [
    name,
    limit,
    parseAmount(form.balance),
    parseAmount(form.apr),
    minPayment,
    parseAmount(form.annualFee),
    dueDay,
    statementDay,
    parseWholeNumber(form.annualFeeMonth),
    annualFeeDay,
  ]);
}

export interface LoanFormText {
  loanType: "standard" | "bnpl";
  name: string;
  dueDay: string;
  balance: string;
  apr: string;
  minPayment: string;
  paymentAmount: string;
  totalInstallments: string;
  installmentsPaid: string;
  paymentFrequency: string;
}

export type LoanFormField = "name" | "dueDay" | "balance" | "payment" | "bnplPayment" | "bnplTotal";

/**
 * The loan dialog's checks for the chosen type. A standard loan needs a
 * balance and a minimum above 0; a buy-now-pay-later plan needs an amount per
 * payment and at least one payment, and is sent with what is left to pay as
 * its balance and the amount per payment as its minimum. Amounts are read in
 * the currency's format.
 */
export function checkLoanForm(form: LoanFormText, currencyCode: string): FormCheck<LoanFormField, LoanValues> {
  const parseAmount = (text: string) => parseAmountIn(text, currencyCode);
  const name = form.name.trim();
  const dueDay = readDayOfMonth(form.dueDay);
  const errors: Partial<Record<LoanFormField, string>> = {};
  if (name === "") errors.name = "Please enter a name.";
  if (Number.isNaN(dueDay)) errors.dueDay = DAY_PROBLEM;

  if (form.loanType === "standard") {
    const balance = parseAmount(form.balance);
    const minPayment = parseAmount(form.minPayment);
    if (!(balance > 0)) errors.balance = "Please enter a valid balance.";
    if (!(minPayment > 0)) errors.payment = "Please enter a valid payment amount.";
    return checked(errors, [name, "standard", balance, parseAmount(form.apr), minPayment, dueDay, 0, 0, 0, "biweekly"]);
  }

  const amount = parseAmount(form.paymentAmount);
  const total = parseWholeNumber(form.totalInstallments);
  const paid = parseWholeNumber(form.installmentsPaid);
  if (!(amount > 0)) errors.bnplPayment = "Please enter a payment amount.";
  if (total < 1) errors.bnplTotal = "Please enter the total number of payments.";
  const leftToPay = Math.max(0, total - paid) * amount;
  return checked(errors, [name, "bnpl", leftToPay, 0, amount, dueDay, total, paid, amount, form.paymentFrequency]);
}
