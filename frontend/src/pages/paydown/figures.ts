// The credit-card paydown simulation, without the page: every card's minimum
// plus an extra amount each month, the extra (and the minimums of cards
// already paid off) aimed at one card at a time in the strategy's order,
// against paying only the minimums. Also keeps the total balance month by
// month, which the page draws as a chart.
import type { CreditCard } from "../../types";

export type Strategy = "avalanche" | "snowball";

/** No simulation runs longer than 50 years. */
export const MAX_MONTHS = 600;

/** A balance below a cent counts as paid off. */
const PAID_OFF_BELOW = 0.01;

/** One month's interest plus 1% of the balance, never below 25; 0 without a balance. */
export function estimatedPaydownMinimum(balance: number, apr: number): number {
  if (!(balance > 0)) return 0;
  return Math.max(25, (balance * apr) / 100 / 12 + balance * 0.01);
}

export interface CardResult {
  name: string;
  apr: number;
  minimum: number;
  startBalance: number;
  /** The balance when the simulation ended: 0 once paid off. */
  balance: number;
  interest: number;
  /** The month the card was paid off; the simulation's length when it never was. */
  payoffMonth: number;
  paidOff: boolean;
  /** Its interest alone is at least the whole monthly payment: it can never be paid off. */
  stuck: boolean;
}

export interface PaydownResult {
  strategy: Strategy;
  /** Cards in the order the extra goes to them; the first is the target. */
  cards: CardResult[];
  months: number;
  totalInterest: number;
  minimumOnlyInterest: number;
  /** Cards whose minimum never beats their interest: paying minimums only, they are never paid off. */
  minimumNeverPays: string[];
  interestSaved: number;
  totalMinimum: number;
  extra: number;
  monthlyPayment: number;
  /** Total balance at the start (index 0) and after each simulated month. */
  balances: number[];
  /** True when some card is still unpaid when the simulation ends. */
  unfinished: boolean;
  /**
   * Cards whose monthly interest reached the whole monthly payment: even
   * with every payment going to them they only grow. The simulation stops
   * once only such cards are left rather than run on for 50 years.
   */
  neverPaid: string[];
}

type Paydown = Pick<CreditCard, "name" | "balance" | "apr" | "minPayment" | "active">;

/** The cards that take part: active, with a balance above 0. */
export function payableCards<C extends Paydown>(cards: readonly C[]): C[] {
  return cards.filter((card) => card.active && card.balance > 0);
}

/** The strategy's order; cards that compare equal keep the list's order (the sort is stable). */
function ordered(cards: CardResult[], strategy: Strategy): CardResult[] {
  const copy = [...cards];
  return strategy === "avalanche" ? copy.sort((a, b) => b.apr - a.apr) : copy.sort((a, b) => a.startBalance - b.startBalance);
}

const monthlyRate = (apr: number) => apr / 100 / 12;
const sum = (values: readonly number[]) => values.reduce((total, value) => total + value, 0);

/** Runs the month-by-month paydown of the cards that take part. */
export function simulatePaydown(cards: readonly Paydown[], extra: number, strategy: Strategy): PaydownResult {
  const working = ordered(
    payableCards(cards).map((card) => {
      const minimum = card.minPayment > 0 ? card.minPayment : estimatedPaydownMinimum(card.balance, card.apr);
      return { name: card.name, apr: card.apr, minimum, startBalance: card.balance, balance: card.balance, interest: 0, payoffMonth: 0, paidOff: false, stuck: false };
    }),
    strategy,
  );
  const totalMinimum = sum(working.map((card) => card.minimum));
  const monthlyPayment = totalMinimum + extra;
  const markStuck = () => {
    for (const card of working) card.stuck ||= !card.paidOff && monthlyRate(card.apr) * card.balance >= monthlyPayment;
  };
  const balances = [sum(working.map((card) => card.balance))];
  let month = 0;
  markStuck();
  while (month < MAX_MONTHS && working.some((card) => !card.paidOff && !card.stuck)) {
    month += 1;
    payOneMonth(working, extra, month);
    balances.push(sum(working.map((card) => card.balance)));
    markStuck();
  }
  for (const card of working) if (!card.paidOff) card.payoffMonth = month;

  const totalInterest = sum(working.map((card) => card.interest));
  const minimumOnlyInterest = sum(working.map((card) => minimumOnlyCard(card.startBalance, card.apr, card.minimum).interest));
  const unpaid = working.filter((card) => !card.paidOff);
  return {
    strategy,
    cards: working,
    months: month,
    totalInterest,
    minimumOnlyInterest,
    minimumNeverPays: working.filter((card) => minimumNeverPays(card)).map((card) => card.name),
    interestSaved: Math.max(minimumOnlyInterest - totalInterest, 0),
    totalMinimum,
    extra,
    monthlyPayment,
    balances,
    unfinished: unpaid.length > 0,
    neverPaid: unpaid.filter((card) => card.stuck).map((card) => card.name),
  };
}

function payOneMonth(cards: CardResult[], extra: number, month: number): void {
  const target = cards.find((card) => !card.paidOff);
  const freed = sum(cards.filter((card) => card.paidOff).map((card) => card.minimum));
  for (const card of cards) {
    if (card.paidOff) continue;
    const interest = monthlyRate(card.apr) * card.balance;
    card.interest += interest;
    card.balance += interest;
    // What the target's payment leaves over is not carried to another card this month.
    const payment = card === target ? card.minimum + extra + freed : card.minimum;
    card.balance = Math.max(card.balance - payment, 0);
    if (card.balance < PAID_OFF_BELOW) {
      card.balance = 0;
      card.paidOff = true;
      card.payoffMonth = month;
    }
  }
}

/** Whether paying only the minimum leaves the card's balance growing for ever. */
function minimumNeverPays(card: CardResult): boolean {
  const { balances } = minimumOnlyCard(card.startBalance, card.apr, card.minimum, true);
  return balances[balances.length - 1] > PAID_OFF_BELOW && balances.length <= MAX_MONTHS;
}

/**
 * One card paid at its minimum only: the interest it costs over at most 50
 * years, and its balance month by month. With `untilStuck` the balances stop
 * where the interest reaches the minimum, from which point they only grow.
 */
function minimumOnlyCard(startBalance: number, apr: number, minimum: number, untilStuck = false): { interest: number; balances: number[] } {
  const balances = [startBalance];
  let interest = 0;
  if (!(minimum > 0) || !(startBalance > 0)) return { interest, balances };
  let balance = startBalance;
  for (let month = 0; month < MAX_MONTHS && balance > PAID_OFF_BELOW; month++) {
    const charged = balance * monthlyRate(apr);
    if (untilStuck && charged >= minimum) break;
    interest += charged;
    balance = Math.max(balance + charged - minimum, 0);
    balances.push(balance);
  }
  return { interest, balances };
}

/**
 * The total balance month by month when every card is paid at its minimum
 * only, what the chart compares with. A card whose minimum never beats its
 * interest stays at the balance it had when that became clear.
 */
export function minimumOnlyBalances(result: PaydownResult): number[] {
  const series = result.cards.map((card) => minimumOnlyCard(card.startBalance, card.apr, card.minimum, true).balances);
  const length = Math.max(1, ...series.map((balances) => balances.length));
  // A card's series stops once it is paid off: from then on it owes nothing.
  const owedAt = (balances: number[], month: number) => {
    const balance = balances[Math.min(month, balances.length - 1)];
    return balance > PAID_OFF_BELOW ? balance : 0;
  };
  return Array.from({ length }, (_, month) => sum(series.map((balances) => owedAt(balances, month))));
}
