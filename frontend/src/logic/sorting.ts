// The sortable record tables without their markup: which columns each table
// sorts by and how, the order records take, what a click on a column header
// does to the sort state, and how that state is read back from storage.

import type { BankAccount, CreditCard, Expense, Income, Loan, Tag } from "../types";
import { daysUntilDay, daysUntilDue, quarterMonths } from "./dates";
import { cardMonthlyPayment, isBuyNowPayLater, loanLeftToPay, loanMonthlyPayment } from "./debts";
import { monthlyEquivalent, recurrenceInfo } from "./recurrence";

export type TableKey = "exp" | "inc" | "acct" | "cc" | "loan";
export type SortDir = "asc" | "desc";
/** A table's sort: a column key, or null for the order the backend gave. */
export interface SortEntry {
  key: string | null;
  dir: SortDir;
}
export type SortState = Record<TableKey, SortEntry>;

export interface TableRecords {
  exp: Expense;
  inc: Income;
  acct: BankAccount;
  cc: CreditCard;
  loan: Loan;
}

export const TABLE_KEYS: readonly TableKey[] = ["exp", "inc", "acct", "cc", "loan"];
export const TABLE_ELEMENT_IDS: Record<TableKey, string> = {
  exp: "exp-table",
  inc: "inc-table",
  acct: "acct-table",
  cc: "cc-table",
  loan: "loan-table",
};

export function defaultSortState(): SortState {
  return {
    exp: { key: "amount", dir: "desc" },
    inc: { key: null, dir: "asc" },
    acct: { key: null, dir: "asc" },
    cc: { key: null, dir: "asc" },
    loan: { key: null, dir: "asc" },
  };
}

/** What some columns need besides the record: the tag list and today's date. */
export interface SortContext {
  tags: readonly Tag[];
  now: Date;
}

type SortValue = string | number | null | undefined;

interface SortColumn<R> {
  defaultDir: SortDir;
  value(record: R, context: SortContext): SortValue;
}

const textCollator = new Intl.Collator(undefined, { sensitivity: "base" });

/** 0 reads as "not set" for these columns, so such records sort last. */
const emptyWhenZero = (value: number): number | null => (value === 0 ? null : value);

const statusColumn: SortColumn<{ active: boolean }> = { defaultDir: "asc", value: (r) => (r.active ? 0 : 1) };
const nameColumn: SortColumn<{ name: string }> = { defaultDir: "asc", value: (r) => r.name };

type Recurring = Expense | Income;

/** Frequency first, then where in the year and month the record falls. */
function frequencyRank(record: Recurring): number {
  let month = 0;
  if (record.recurrence === "quarterly") month = quarterMonths(record.dueMonth || 1)[0];
  else if (record.recurrence === "yearly") month = record.dueMonth;
  return recurrenceInfo(record.recurrence).rank * 10000 + month * 100 + (record.dueDay || 32);
}

const recurringColumns = {
  status: statusColumn,
  name: nameColumn,
  freq: { defaultDir: "asc", value: frequencyRank },
  due: { defaultDir: "asc", value: (r, context) => daysUntilDue(r, context.now) },
  amount: { defaultDir: "desc", value: (r) => monthlyEquivalent(r.amount, r.recurrence) },
} satisfies Record<string, SortColumn<Recurring>>;

function firstTagName(expense: Expense, tags: readonly Tag[]): string | null {
  const names = tags.filter((tag) => expense.tagIDs.includes(tag.id)).map((tag) => tag.name);
  return names.sort(textCollator.compare)[0] ?? null;
}

const COLUMNS: { [T in TableKey]: Record<string, SortColumn<TableRecords[T]>> } = {
  exp: {
    ...recurringColumns,
    tags: { defaultDir: "asc", value: (r, context) => firstTagName(r, context.tags) },
    share: { defaultDir: "desc", value: (r) => monthlyEquivalent(r.amount, r.recurrence) },
  },
  inc: recurringColumns,
  acct: {
    status: statusColumn,
    name: nameColumn,
    balance: { defaultDir: "desc", value: (r) => r.balance },
  },
  cc: {
    status: statusColumn,
    name: nameColumn,
    limit: { defaultDir: "desc", value: (r) => r.limit },
    balance: { defaultDir: "desc", value: (r) => r.balance },
    usage: { defaultDir: "desc", value: (r) => (r.limit > 0 ? r.balance / r.limit : null) },
    apr: { defaultDir: "desc", value: (r) => emptyWhenZero(r.apr) },
    payment: { defaultDir: "desc", value: (r) => emptyWhenZero(cardMonthlyPayment(r)) },
    due: { defaultDir: "asc", value: (r, context) => daysUntilDay(r.dueDay, context.now) },
    stmt: { defaultDir: "asc", value: (r, context) => daysUntilDay(r.statementDay, context.now) },
  },
  loan: {
    status: statusColumn,
    name: nameColumn,
    type: { defaultDir: "asc", value: (r) => (isBuyNowPayLater(r) ? "BNPL" : "Loan") },
    balance: { defaultDir: "desc", value: (r) => loanLeftToPay(r) },
    payment: { defaultDir: "desc", value: (r) => emptyWhenZero(loanMonthlyPayment(r)) },
    due: { defaultDir: "asc", value: (r, context) => daysUntilDay(r.dueDay, context.now) },
  },
};

function columnOf<T extends TableKey>(table: T, key: string | null): SortColumn<TableRecords[T]> | undefined {
  if (key === null || !Object.prototype.hasOwnProperty.call(COLUMNS[table], key)) return undefined;
  return COLUMNS[table][key];
}

export function isSortColumn(table: TableKey, key: string): boolean {
  return columnOf(table, key) !== undefined;
}

/** The direction a column sorts in when first clicked. */
export function defaultDirection(table: TableKey, key: string): SortDir {
  return columnOf(table, key)?.defaultDir ?? "asc";
}

function isEmptyValue(value: SortValue): value is null | undefined | "" {
  return value === null || value === undefined || value === "" || (typeof value === "number" && Number.isNaN(value));
}

function compareValues(a: string | number, b: string | number): number {
  if (typeof a === "string" && typeof b === "string") return textCollator.compare(a, b);
  return Number(a) - Number(b);
}

/**
 * The records in the table's sort order. Unsorted (or an unknown column)
 * keeps the backend's order. Records without a value go last in both
 * directions; ties fall back to the name, then to the original position.
 */
export function sortRecordsBy<T extends TableKey>(
  table: T,
  records: readonly TableRecords[T][],
  sort: SortEntry,
  context: SortContext,
): TableRecords[T][] {
  const column = columnOf(table, sort.key);
  if (!column) return [...records];
  const sign = sort.dir === "desc" ? -1 : 1;
  const decorated = records.map((record, position) => ({ record, position, value: column.value(record, context) }));
  decorated.sort((x, y) => {
    const xEmpty = isEmptyValue(x.value);
    const yEmpty = isEmptyValue(y.value);
    if (xEmpty !== yEmpty) return xEmpty ? 1 : -1;
    if (!xEmpty && !yEmpty) {
      const byValue = compareValues(x.value as string | number, y.value as string | number) * sign;
      if (byValue !== 0) return byValue;
    }
    return textCollator.compare(x.record.name ?? "", y.record.name ?? "") || x.position - y.position;
  });
  return decorated.map((item) => item.record);
}

/**
 * The sort after a click on a column header: another column starts in its
 * default direction, a second click reverses it, a third returns to unsorted.
 */
export function nextSortEntry(table: TableKey, current: SortEntry, clicked: string): SortEntry {
  const defaultDir = defaultDirection(table, clicked);
  if (current.key !== clicked) return { key: clicked, dir: defaultDir };
  if (current.dir === defaultDir) return { key: clicked, dir: defaultDir === "asc" ? "desc" : "asc" };
  return { key: null, dir: defaultDir };
}

function isValidEntry(table: TableKey, entry: unknown): entry is SortEntry {
  if (typeof entry !== "object" || entry === null) return false;
  const { key, dir } = entry as Record<string, unknown>;
  const keyValid = key === null || (typeof key === "string" && isSortColumn(table, key));
  return keyValid && (dir === "asc" || dir === "desc");
}

/**
 * The sort state from its stored text. Each table takes its stored entry
 * only when that entry is well formed for it; anything else (including text
 * that is not JSON) leaves the table's default.
 */
export function parseSortState(text: string | null): SortState {
  const state = defaultSortState();
  let stored: unknown = null;
  try {
    stored = text ? JSON.parse(text) : null;
  } catch {
    return state; // unreadable storage counts as nothing stored
  }
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return state;
  for (const table of TABLE_KEYS) {
    const entry = (stored as Record<string, unknown>)[table];
    if (isValidEntry(table, entry)) state[table] = { key: entry.key, dir: entry.dir };
  }
  return state;
}

export function serializeSortState(state: SortState): string {
  return JSON.stringify(state);
}
