// The plan read as a forecast from today. The bank balance is what is in the
// account today, so a ticked bill has already left it and only what is still
// to come moves it: unpaid bills (overdue ones too, which still have to be
// paid) and income not yet received. Walking those day by day from today
// finds the real low point, which a period's end balance can hide: rent on
// the 1st and pay on the 14th leave the account short for thirteen days.
// Pure, with "today" a parameter, so every rule is tested on a pinned date.
//
// Days are YYYY-MM-DD text, which orders like the calendar.
import type { PlanItem, WeekData } from "../../types";

/** One movement still to come, in whole hundredths: negative for a bill. */
export interface ForecastMove {
  item: PlanItem;
  periodIdx: number;
  /** The day it is counted on: its due day, never before today. */
  day: string;
  cents: number;
}

export interface LowPoint {
  balance: number;
  /** YYYY-MM-DD; today when nothing still to come brings the balance lower. */
  day: string;
  /** The biggest bill of that day; empty when the low point is today's balance itself. */
  name: string;
  /** The first later day the balance is zero or more again; null when it never is, or never fell below. */
  backAboveZero: string | null;
}

export interface Forecast {
  moves: ForecastMove[];
  /** The balance after each period, by period index. */
  balanceAfter: Map<number, number>;
  /** Periods in which the balance is below zero on some day from today on. */
  belowZero: Set<number>;
  lowest: LowPoint;
}

const toCents = (amount: number): number => Math.round((Number.isFinite(amount) ? amount : 0) * 100);

/** The local calendar day of a moment as YYYY-MM-DD. */
export function isoDay(moment: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${moment.getFullYear()}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}

/** Whether the period is over: its last day is before today. A period without dates never is. */
export function hasEnded(week: WeekData, today: string): boolean {
  return Boolean(week.end) && week.end! <= today;
}

/**
 * The day an item counts on, as the plan gives it (a bill moved to a later
 * period counts on that period's first day), else its own due day, else its
 * period's first day; empty when none is known.
 */
export function itemDay(item: PlanItem, week: WeekData): string {
  return item.countsOn || item.dueOn || week.start || "";
}

/** The day an item counts on when the plan knows one, else nothing (items added by hand, older plans). */
function datedDay(item: PlanItem): string {
  return item.countsOn || item.dueOn || "";
}

/** A bill still unpaid whose day is before today (an undated one: whose period has ended). */
export function isOverdue(item: PlanItem, week: WeekData, today: string): boolean {
  if (item.kind !== "expense" || item.paid || item.disabled) return false;
  const day = datedDay(item);
  return day ? day < today : hasEnded(week, today);
}

/**
 * Whether an item still moves the balance. A ticked bill has left the
 * account; income has no tick, so income dated before today is taken as
 * received (undated income counts until its period has ended). Switched-off
 * items and separators never count.
 */
export function stillToCome(item: PlanItem, week: WeekData, today: string): boolean {
  if (item.kind === "separator" || item.disabled || item.paid) return false;
  if (item.kind !== "income") return true;
  if (isDailyIncome(item, week)) return !hasEnded(week, today);
  const day = datedDay(item);
  return day ? day >= today : !hasEnded(week, today);
}

/** Income earned every day of its period, stored as one item for the whole period. */
function isDailyIncome(item: PlanItem, week: WeekData): boolean {
  return item.kind === "income" && item.recurrence === "daily" && Boolean(week.start && week.end);
}

/** Daily income counted on each of its days, split to the cent; the days before today are already in the bank. */
function dailyMoves(item: PlanItem, week: WeekData, today: string): ForecastMove[] {
  const days: string[] = [];
  for (let day = week.start!; day < week.end!; day = addDays(day, 1)) days.push(day);
  const total = toCents(item.amount);
  const base = Math.floor(total / days.length);
  const extra = total - base * days.length;
  return days
    .map((day, index) => ({ item, periodIdx: week.periodIdx, day, cents: base + (index < extra ? 1 : 0) }))
    .filter((move) => move.day >= today);
}

function movesOf(weeks: readonly WeekData[], today: string): ForecastMove[] {
  const moves: ForecastMove[] = [];
  for (const week of weeks) {
    for (const item of [...week.expenses, ...week.income]) {
      if (!stillToCome(item, week, today)) continue;
      if (isDailyIncome(item, week)) {
        moves.push(...dailyMoves(item, week, today));
        continue;
      }
      const due = itemDay(item, week);
      const cents = toCents(item.amount);
      moves.push({ item, periodIdx: week.periodIdx, day: due && due > today ? due : today, cents: item.kind === "income" ? cents : -cents });
    }
  }
  return moves;
}

/** The balance at the end of each day that has a move, in day order. */
function dayBalances(startCents: number, moves: readonly ForecastMove[]): Array<{ day: string; cents: number; moves: ForecastMove[] }> {
  const byDay = new Map<string, ForecastMove[]>();
  for (const move of [...moves].sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0))) {
    const list = byDay.get(move.day) ?? [];
    list.push(move);
    byDay.set(move.day, list);
  }
  let running = startCents;
  return [...byDay.entries()].map(([day, list]) => {
    running += list.reduce((sum, move) => sum + move.cents, 0);
    return { day, cents: running, moves: list };
  });
}

function biggestBill(moves: readonly ForecastMove[]): string {
  let biggest: ForecastMove | null = null;
  for (const move of moves) if (move.cents < 0 && (biggest === null || move.cents < biggest.cents)) biggest = move;
  return biggest?.item.name ?? "";
}

/** Reads the weeks (in order) as a forecast from today's bank balance. */
export function forecast(weeks: readonly WeekData[], startingBalance: number, today: string): Forecast {
  const startCents = toCents(startingBalance);
  const moves = movesOf(weeks, today);

  const balanceAfter = new Map<number, number>();
  let running = startCents;
  for (const week of weeks) {
    for (const move of moves) if (move.periodIdx === week.periodIdx) running += move.cents;
    balanceAfter.set(week.periodIdx, running / 100);
  }

  const days = dayBalances(startCents, moves);
  let low = { cents: startCents, day: today, name: "", index: -1 };
  days.forEach((entry, index) => {
    if (entry.cents < low.cents) low = { cents: entry.cents, day: entry.day, name: biggestBill(entry.moves), index };
  });
  const recovery = low.cents < 0 ? days.slice(low.index + 1).find((entry) => entry.cents >= 0) : undefined;

  const belowZero = new Set<number>();
  for (const week of weeks) {
    if (hasEnded(week, today)) continue;
    if (!week.start || !week.end) {
      if ((balanceAfter.get(week.periodIdx) ?? 0) < 0) belowZero.add(week.periodIdx);
      continue;
    }
    const from = week.start > today ? week.start : today;
    const before = days.filter((entry) => entry.day < from);
    const entering = before.length > 0 ? before[before.length - 1].cents : startCents;
    const inside = days.filter((entry) => entry.day >= from && entry.day < week.end!);
    // Balances are taken at the end of each day: the carried balance counts unless the first day moves it.
    const carried = inside.length === 0 || inside[0].day !== from ? entering : 0;
    if (carried < 0 || inside.some((entry) => entry.cents < 0)) belowZero.add(week.periodIdx);
  }

  return {
    moves,
    balanceAfter,
    belowZero,
    lowest: { balance: low.cents / 100, day: low.day, name: low.name, backAboveZero: recovery?.day ?? null },
  };
}

/** Unpaid bills due within the next `days` days (today included) and every overdue one, soonest first. */
export function dueSoon(weeks: readonly WeekData[], today: string, days = 7): Array<{ item: PlanItem; week: WeekData; overdue: boolean }> {
  const horizon = addDays(today, days);
  const found: Array<{ item: PlanItem; week: WeekData; overdue: boolean; day: string }> = [];
  for (const week of weeks) {
    for (const item of week.expenses) {
      if (item.kind !== "expense" || item.paid || item.disabled) continue;
      const overdue = isOverdue(item, week, today);
      const day = itemDay(item, week);
      const dated = datedDay(item);
      if (overdue || (dated && dated >= today && dated <= horizon)) found.push({ item, week, overdue, day });
    }
  }
  return found.sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0)).map(({ item, week, overdue }) => ({ item, week, overdue }));
}

/** The day `count` days after a YYYY-MM-DD day. */
export function addDays(day: string, count: number): string {
  const [year, month, date] = day.split("-").map(Number);
  return isoDay(new Date(year, month - 1, date + count));
}

const SHORT_MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** "Nov 1", with the year when it is not today's year. */
export function shortDay(day: string, today: string): string {
  const [year, month, date] = day.split("-").map(Number);
  const text = `${SHORT_MONTHS[month - 1]} ${date}`;
  return day.slice(0, 4) === today.slice(0, 4) ? text : `${text}, ${year}`;
}

/** The header line after "Lowest balance {amount}": " on Nov 1 (Rent) · back above zero on Nov 14". */
export function lowPointWords(low: LowPoint, today: string): string {
  const when = low.day === today ? " today" : ` on ${shortDay(low.day, today)}`;
  const what = low.name ? ` (${low.name})` : "";
  if (low.balance >= 0) return `${when}${what}`;
  const after = low.backAboveZero ? ` · back above zero on ${shortDay(low.backAboveZero, today)}` : " · still below zero at the end of the plan";
  return `${when}${what}${after}`;
}
