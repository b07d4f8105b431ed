// The home-affordability arithmetic, without the page: the monthly cost of a
// mortgaged home, the lending ratios and their ratings, the highest price the
// income carries, the down-payment modes, and the budget figures taken from
// the household's records.
import type { CreditCard, Expense, Income, Loan } from "../../types";
import { monthlyDebtPayments, monthlyTotal } from "../../logic/expense-figures";

export type Rating = "good" | "warn" | "bad" | "neutral";
export type DownMode = "pct" | "amt";

export interface HomeInputs {
  price: number;
  /** The down-payment slider: a percent in "pct" mode, an amount in "amt" mode. */
  down: number;
  downMode: DownMode;
  /** Percent per year. */
  rate: number;
  termYears: number;
  /** Property tax, percent of the price per year. */
  taxRate: number;
  insurance: number;
  hoa: number;
  income: number;
  expenses: number;
  debt: number;
}

export interface Ratio {
  value: number;
  rating: Rating;
}

export interface HomeFigures {
  downAmount: number;
  downPercent: number;
  loan: number;
  /** Loan-to-value in percent. */
  ltv: number;
  ltvRating: Rating;
  principalAndInterest: number;
  propertyTax: number;
  pmi: number;
  /** Principal and interest, tax, insurance and HOA: the front-end ratio's housing cost. */
  housing: number;
  /** Housing plus mortgage insurance. */
  total: number;
  /** Null while there is no income to compare with. */
  budget: {
    frontEnd: Ratio;
    debtToIncome: Ratio;
    residual: Ratio;
    /** 0 when no price is affordable. */
    maxHome: Ratio;
  } | null;
}

/** Mortgage insurance, a yearly share of the loan, applies above this loan-to-value. */
const PMI_ABOVE_LTV = 80;
const PMI_YEARLY = 0.008;
const FRONT_END_LIMIT = 0.28;

export const DEFAULTS: HomeInputs = {
  price: 400_000,
  down: 20,
  downMode: "pct",
  rate: 6.5,
  termYears: 30,
  taxRate: 1.2,
  insurance: 100,
  hoa: 0,
  income: 0,
  expenses: 0,
  debt: 0,
};

/** The monthly payment that repays a loan over n months at monthly rate r. */
export function monthlyPayment(loan: number, r: number, n: number): number {
  if (r === 0) return loan / n;
  const growth = (1 + r) ** n;
  return (loan * r * growth) / (growth - 1);
}

/** The largest loan a monthly payment repays over n months at monthly rate r. */
export function affordableLoan(payment: number, r: number, n: number): number {
  if (payment <= 0) return 0;
  if (r === 0) return payment * n;
  return (payment * (1 - (1 + r) ** -n)) / r;
}

/** The down payment as an amount and a percent; in amount mode capped at the price. */
export function downPayment(inputs: Pick<HomeInputs, "price" | "down" | "downMode">): { amount: number; percent: number } {
  const { price, down } = inputs;
  if (inputs.downMode === "pct") return { amount: (price * down) / 100, percent: down };
  const amount = Math.min(down, price);
  return { amount, percent: price === 0 ? 0 : (amount / price) * 100 };
}

const rate = (value: number, good: number, warn: number): Rating => (value <= good ? "good" : value <= warn ? "warn" : "bad");

export function homeFigures(inputs: HomeInputs): HomeFigures {
  const { price, insurance, hoa, income } = inputs;
  const down = downPayment(inputs);
  const loan = price - down.amount;
  const ltv = price === 0 ? 0 : (loan / price) * 100;
  const r = inputs.rate / 100 / 12;
  const n = inputs.termYears * 12;
  const principalAndInterest = monthlyPayment(loan, r, n);
  const propertyTax = (price * inputs.taxRate) / 100 / 12;
  const pmi = ltv > PMI_ABOVE_LTV ? (loan * PMI_YEARLY) / 12 : 0;
  const housing = principalAndInterest + propertyTax + insurance + hoa;
  const total = housing + pmi;

  let budget: HomeFigures["budget"] = null;
  if (income > 0) {
    const frontEnd = (housing / income) * 100;
    const debtToIncome = ((total + inputs.debt) / income) * 100;
    const residual = income - total - inputs.expenses;
    const maxLoan = affordableLoan(income * FRONT_END_LIMIT - propertyTax - insurance - hoa - pmi, r, n);
    const maxHome =
      inputs.downMode === "amt" ? maxLoan + down.amount : down.percent >= 100 ? 0 : maxLoan / (1 - down.percent / 100);
    budget = {
      frontEnd: { value: frontEnd, rating: rate(frontEnd, 28, 31) },
      debtToIncome: { value: debtToIncome, rating: rate(debtToIncome, 43, 50) },
      residual: { value: residual, rating: residual >= 0 ? "good" : "bad" },
      maxHome: { value: maxHome, rating: maxHome >= price ? "good" : "warn" },
    };
  }
  return {
    downAmount: down.amount,
    downPercent: down.percent,
    loan,
    ltv,
    ltvRating: rate(ltv, 80, 90),
    principalAndInterest,
    propertyTax,
    pmi,
    housing,
    total,
    budget,
  };
}

/** The slider value when switching to amount mode: the percent's amount to the nearest 1,000. */
export function percentToAmount(price: number, percent: number): number {
  return Math.round((price * percent) / 100 / 1000) * 1000;
}

/** The slider value when switching to percent mode: at most 50, or 20 without a price. */
export function amountToPercent(price: number, amount: number): number {
  if (price === 0) return 20;
  return Math.min(50, Math.round((amount / price) * 100));
}

/** A slider's maximum for a loaded value: raised to the next multiple of 500 when the value is above it. */
export function raisedMaximum(value: number, maximum: number): number {
  return value > maximum ? Math.ceil(value / 500) * 500 : maximum;
}

/** The monthly budget the records give: active income, active expenses, and the debt payments of active loans and cards. */
export function budgetFromRecords(lists: {
  income: readonly Income[];
  expenses: readonly Expense[];
  loans: readonly Loan[];
  cards: readonly CreditCard[];
}): { income: number; expenses: number; debt: number } {
  return {
    income: monthlyTotal(lists.income),
    expenses: monthlyTotal(lists.expenses),
    debt: monthlyDebtPayments(lists.cards, lists.loans),
  };
}
