// The order of the record tables, the header-click cycle and reading the
// stored sort state back, garbage included.
import { describe, expect, it } from "vitest";
import type { CreditCard, Expense, Loan } from "../types";
import { defaultSortState, nextSortEntry, parseSortState, sortRecordsBy, type SortContext } from "./sorting";

// Wednesday 30 April 2025.
const context: SortContext = { tags: [], now: new Date(2025, 3, 30, 12, 0) };

function expense(name: string, fields: Partial<Expense> = {}): Expense {
  return { id: name, name, amount: 10, recurrence: "monthly", dueDay: 0, dueMonth: 0, active: true, tagIDs: [], ...fields };
}

function card(name: string, fields: Partial<CreditCard> = {}): CreditCard {
  return {
    id: name, name, limit: 1000, balance: 0, apr: 0, minPayment: 0, annualFee: 0,
    annualFeeMonth: 0, annualFeeDay: 0, dueDay: 0, statementDay: 0, active: true, ...fields,
  };
}

const names = (records: { name: string }[]) => records.map((record) => record.name);

describe("sortRecordsBy", () => {
  const byDue = [
    expense("no day"),
    expense("in five days", { dueDay: 5 }),
    expense("today", { dueDay: 30 }),
    expense("weekly, no day", { recurrence: "weekly" }),
    expense("tomorrow", { dueDay: 1 }),
  ];

  it("puts records without a value last in both directions", () => {
    expect(names(sortRecordsBy("exp", byDue, { key: "due", dir: "asc" }, context)))
      .toEqual(["today", "tomorrow", "in five days", "no day", "weekly, no day"]);
    expect(names(sortRecordsBy("exp", byDue, { key: "due", dir: "desc" }, context)))
      .toEqual(["in five days", "tomorrow", "today", "no day", "weekly, no day"]);
  });

  it("keeps the backend's order when unsorted or sorted by an unknown column", () => {
    expect(names(sortRecordsBy("exp", byDue, { key: null, dir: "asc" }, context))).toEqual(names(byDue));
    expect(names(sortRecordsBy("exp", byDue, { key: "limit", dir: "asc" }, context))).toEqual(names(byDue));
  });

  it("compares texts ignoring case and accents, breaking ties by name then position", () => {
    const records = [expense("b"), expense("Émile"), expense("alpha"), expense("a", { id: "first" }), expense("a", { id: "second" })];
    const sorted = sortRecordsBy("exp", records, { key: "name", dir: "desc" }, context);
    expect(names(sorted)).toEqual(["Émile", "b", "alpha", "a", "a"]);
    // Equal values keep the name order ascending and the original order even when descending.
    const equalAmounts = sortRecordsBy("exp", records, { key: "amount", dir: "desc" }, context);
    expect(equalAmounts.map((r) => r.id)).toEqual(["first", "second", "alpha", "b", "Émile"]);
  });

  it("sorts amounts by their monthly equivalent", () => {
    const records = [
      expense("rent", { amount: 1200 }),
      expense("groceries", { amount: 100, recurrence: "weekly" }), // 433.33 a month
      expense("insurance", { amount: 6000, recurrence: "yearly" }), // 500 a month
    ];
    expect(names(sortRecordsBy("exp", records, { key: "amount", dir: "desc" }, context))).toEqual(["rent", "insurance", "groceries"]);
  });

  it("sorts expenses by the alphabetically first of their known tags", () => {
    const tagged = { ...context, tags: [{ id: "t1", name: "personal", color: "" }, { id: "t2", name: "Business", color: "" }] };
    const records = [
      expense("none"),
      expense("personal only", { tagIDs: ["t1"] }),
      expense("both", { tagIDs: ["t1", "t2"] }),
      expense("unknown tag", { tagIDs: ["gone"] }),
    ];
    expect(names(sortRecordsBy("exp", records, { key: "tags", dir: "asc" }, tagged)))
      .toEqual(["both", "personal only", "none", "unknown tag"]);
  });

  it("orders frequencies by rank, then by month and day", () => {
    const records = [
      expense("yearly march", { recurrence: "yearly", dueMonth: 3, dueDay: 1 }),
      expense("monthly no day", { recurrence: "monthly" }),
      expense("quarterly may", { recurrence: "quarterly", dueMonth: 5, dueDay: 10 }),
      expense("quarterly jan", { recurrence: "quarterly", dueMonth: 1, dueDay: 20 }),
      expense("monthly 3rd", { recurrence: "monthly", dueDay: 3 }),
      expense("weekly", { recurrence: "weekly", dueDay: 2 }),
    ];
    expect(names(sortRecordsBy("exp", records, { key: "freq", dir: "asc" }, context))).toEqual([
      "weekly", "monthly 3rd", "monthly no day", "quarterly jan", "quarterly may", "yearly march",
    ]);
  });

  it("sorts cards by usage and payment, leaving cards without either last", () => {
    const cards = [
      card("no limit", { limit: 0, balance: 50 }),
      card("half", { balance: 500 }),
      card("empty", { balance: 0 }),
      card("statement minimum", { balance: 100, minPayment: 60 }),
    ];
    expect(names(sortRecordsBy("cc", cards, { key: "usage", dir: "desc" }, context)))
      .toEqual(["half", "statement minimum", "empty", "no limit"]);
    expect(names(sortRecordsBy("cc", cards, { key: "payment", dir: "asc" }, context)))
      .toEqual(["half", "no limit", "statement minimum", "empty"]);
  });

  it("sorts loans by what is left to pay", () => {
    const loan = (name: string, fields: Partial<Loan>): Loan => ({
      id: name, name, loanType: "standard", balance: 0, apr: 0, minPayment: 0, dueDay: 0, active: true,
      totalInstallments: 0, installmentsPaid: 0, paymentAmount: 0, paymentFrequency: "biweekly", ...fields,
    });
    const loans = [
      loan("car", { balance: 9000 }),
      loan("sofa", { loanType: "bnpl", totalInstallments: 4, installmentsPaid: 1, paymentAmount: 25, balance: 999 }),
      loan("paid off", { loanType: "bnpl", totalInstallments: 4, installmentsPaid: 6, paymentAmount: 25 }),
    ];
    expect(names(sortRecordsBy("loan", loans, { key: "balance", dir: "desc" }, context))).toEqual(["car", "sofa", "paid off"]);
  });
});

describe("nextSortEntry", () => {
  it("cycles the expense amount column from its default through ascending and unsorted", () => {
    const first = nextSortEntry("exp", { key: "amount", dir: "desc" }, "amount");
    expect(first).toEqual({ key: "amount", dir: "asc" });
    const second = nextSortEntry("exp", first, "amount");
    expect(second.key).toBeNull();
    expect(nextSortEntry("exp", second, "amount")).toEqual({ key: "amount", dir: "desc" });
  });

  it("starts another column in that column's default direction", () => {
    expect(nextSortEntry("exp", { key: "amount", dir: "asc" }, "name")).toEqual({ key: "name", dir: "asc" });
    expect(nextSortEntry("cc", { key: null, dir: "asc" }, "balance")).toEqual({ key: "balance", dir: "desc" });
  });
});

describe("parseSortState", () => {
  it("takes well-formed entries, including an unsorted one", () => {
    const state = parseSortState(JSON.stringify({ exp: { key: null, dir: "asc" }, cc: { key: "apr", dir: "asc" } }));
    expect(state.exp).toEqual({ key: null, dir: "asc" });
    expect(state.cc).toEqual({ key: "apr", dir: "asc" });
    expect(state.inc).toEqual({ key: null, dir: "asc" });
  });

  it.each([
    ["not JSON", "{oops"],
    ["nothing stored", null],
    ["an array", "[1,2]"],
    ["a number", "42"],
    ["a column of another table", JSON.stringify({ exp: { key: "limit", dir: "asc" } })],
    ["an inherited name", JSON.stringify({ exp: { key: "constructor", dir: "asc" } })],
    ["a bad direction", JSON.stringify({ exp: { key: "name", dir: "up" } })],
    ["an entry that is not an object", JSON.stringify({ exp: "name" })],
  ])("falls back to the defaults for %s", (_, text) => {
    expect(parseSortState(text)).toEqual(defaultSortState());
  });
});
