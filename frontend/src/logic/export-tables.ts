// The spreadsheet tables Fenrow exports: one per record page, the plan (one
// row per item) and the check register. Amounts are plain numbers; dates are
// YYYY-MM-DD. Recurring records are written in the words their pages use:
// "Every two weeks", a weekday by its name, the next day of a fortnightly cycle.
import type { BankAccount, Check, CreditCard, Expense, Income, Loan, PlanData, PlanItemDate, Tag } from "../types";
import type { Cell, Table } from "./csv";
import { isoDate, nextCycleDay, WEEKDAY_NAMES, type DueFields } from "./dates";
import { recurrenceInfo } from "./recurrence";

const RECURRING_HEADER = ["Name", "Amount", "Recurrence", "Due day", "Due month", "Next on"];

/** Recurrence, due day (a weekday by name), due month (blank when not set) and next day of a recurring record. */
function scheduleCells(record: DueFields, now: Date): Cell[] {
  const { recurrence, dueDay, dueMonth } = record;
  const weekly = recurrence === "weekly" || recurrence === "biweekly";
  const day = weekly ? (WEEKDAY_NAMES[dueDay - 1] ?? "") : dueDay || "";
  const next = recurrence === "biweekly" ? nextCycleDay(record.anchorDate, now) : null;
  return [recurrenceInfo(recurrence).label, day, dueMonth || "", next ? isoDate(next) : ""];
}

export function expenseTable(expenses: Expense[], tags: Tag[], now: Date): Table {
  const tagName = new Map(tags.map((tag) => [tag.id, tag.name]));
  return {
    header: [...RECURRING_HEADER, "Active", "Tags"],
    rows: expenses.map((e) => [
      e.name,
      { amount: e.amount },
      ...scheduleCells(e, now),
      e.active,
      e.tagIDs.flatMap((id) => tagName.get(id) ?? []).join("; "),
    ]),
  };
}

export function incomeTable(income: Income[], now: Date): Table {
  return {
    header: [...RECURRING_HEADER, "Active"],
    rows: income.map((i) => [i.name, { amount: i.amount }, ...scheduleCells(i, now), i.active]),
  };
}

export function accountTable(accounts: BankAccount[]): Table {
  return {
    header: ["Name", "Balance", "Active"],
    rows: accounts.map((a) => [a.name, { amount: a.balance }, a.active]),
  };
}

export function cardTable(cards: CreditCard[]): Table {
  return {
    header: [
      "Name", "Limit", "Balance", "APR", "Minimum payment", "Due day", "Statement day",
      "Annual fee", "Annual fee month", "Annual fee day", "Active",
    ],
    rows: cards.map((c) => [
      c.name, { amount: c.limit }, { amount: c.balance }, c.apr, { amount: c.minPayment }, c.dueDay,
      c.statementDay, { amount: c.annualFee }, c.annualFeeMonth, c.annualFeeDay, c.active,
    ]),
  };
}

export function loanTable(loans: Loan[]): Table {
  return {
    header: [
      "Name", "Type", "Balance", "APR", "Minimum payment", "Due day", "Total installments",
      "Installments paid", "Payment amount", "Payment frequency", "Active",
    ],
    rows: loans.map((l) => [
      l.name, l.loanType, { amount: l.balance }, l.apr, { amount: l.minPayment }, l.dueDay, l.totalInstallments,
      l.installmentsPaid, { amount: l.paymentAmount }, l.paymentFrequency, l.active,
    ]),
  };
}

/**
 * One row per bill or income of the visible periods, in the order the plan
 * shows them (each period's bills, then its income); separator lines carry
 * no money and are left out.
 */
export function planTable(plan: PlanData, dates: PlanItemDate[]): Table {
  const dateOf = new Map(dates.map((date) => [date.id, date]));
  const rows = (plan.weeks ?? []).flatMap((week) =>
    [...week.expenses, ...week.income]
      .filter((item) => item.kind !== "separator")
      .map((item) => {
        const date = dateOf.get(item.id);
        return [
          date?.periodStart ?? "",
          date?.periodEnd ?? "",
          date?.dueOn ?? "",
          item.kind,
          item.name,
          { amount: item.amount },
          item.paid,
          item.disabled,
          item.recurrence === "once",
        ];
      }),
  );
  return {
    header: ["Period start", "Period end", "Due date", "Kind", "Name", "Amount", "Paid", "Disabled", "One-time"],
    rows,
  };
}

/** A check's date as YYYY-MM-DD when it is written as month/day/year; other text as it stands. */
export function checkDate(text: string): string {
  const match = /^\s*(\d{1,2})\/(\d{1,2})\/(\d{4})\s*$/.exec(text);
  if (!match) return text;
  const [month, day, year] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  if (date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return text;
  return `${match[3]}-${match[1].padStart(2, "0")}-${match[2].padStart(2, "0")}`;
}

export function checkTable(checks: Check[]): Table {
  return {
    header: ["Check number", "Date", "Pay to", "Payee address", "Amount", "Memo"],
    rows: checks.map((c) => [c.checkNumber, checkDate(c.date), c.payTo, c.payeeAddress, { amount: c.amount }, c.memo]),
  };
}
