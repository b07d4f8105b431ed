import { describe, expect, it } from "vitest";
import { csvText, plainAmount, plainNumber } from "./csv";
import { checkDate, expenseTable, incomeTable } from "./export-tables";
import type { Expense } from "../types";

const BOM = "\uFEFF";

describe("csvText", () => {
  it("writes a BOM, a header and CRLF-ended rows, quoting only where RFC 4180 needs it", () => {
    const text = csvText({
      header: ["Name", "Amount", "Active"],
      rows: [
        ["Rent, flat 2", { amount: 1450 }, true],
        ['The "good" gym', { amount: 0.3 }, false],
        ["Two\nlines", { amount: -12.5 }, true],
      ],
    });
    expect(text).toBe(
      BOM +
        "Name,Amount,Active\r\n" +
        '"Rent, flat 2",1450.00,yes\r\n' +
        '"The ""good"" gym",0.30,no\r\n' +
        '"Two\nlines",-12.50,yes\r\n',
    );
  });

  it.each([
    ["=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""],
    ["+1 555 0100", "'+1 555 0100"],
    ["-Rent", "'-Rent"],
    ["@SUM(A1)", "'@SUM(A1)"],
    ["Plain", "Plain"],
  ])("writes the text cell %j so no spreadsheet runs it: %s", (cell, written) => {
    expect(csvText({ header: ["Name"], rows: [[cell]] })).toBe(`${BOM}Name\r\n${written}\r\n`);
  });

  it("leaves numbers alone, a negative one included", () => {
    expect(csvText({ header: ["Day"], rows: [[-3], [24.99]] })).toBe(`${BOM}Day\r\n-3\r\n24.99\r\n`);
  });
});

// Every number is written as the shortest plain decimal text that a reader
// (Python's float, a spreadsheet) turns back into the very same number.
describe("numbers written in full", () => {
  it.each([
    [1450, "1450.00"],
    [12.5, "12.50"],
    [1234567.891, "1234567.891"],
    [1.23456789, "1.23456789"],
    [0.1 + 0.2, "0.30000000000000004"],
    [1e-7, "0.0000001"],
    [-2.5e-10, "-0.00000000025"],
    [1e21, "1000000000000000000000"],
    [1.5e22, "15000000000000000000000"],
    [-0, "0.00"],
    [Number.NaN, ""],
    [Number.POSITIVE_INFINITY, ""],
  ])("the amount %d is written %s", (amount, written) => {
    expect(plainAmount(amount)).toBe(written);
    if (written) expect(Number(written)).toBe(amount === 0 ? 0 : amount);
  });

  it.each([
    [6, "6"],
    [22.9, "22.9"],
    [1.23456789, "1.23456789"],
    [1e-7, "0.0000001"],
    [1.2345e-7, "0.00000012345"],
    [123456789012345680000, "123456789012345680000"],
    [2e21, "2000000000000000000000"],
    [-0, "0"],
  ])("the number %d is written %s", (value, written) => {
    expect(plainNumber(value)).toBe(written);
    expect(Number(written)).toBe(value === 0 ? 0 : value);
  });
});

describe("checkDate", () => {
  it.each([
    ["12/17/2026", "2026-12-17"],
    ["1/5/2027", "2027-01-05"],
    ["2/30/2026", "2/30/2026"],
    ["next Friday", "next Friday"],
  ])("%s becomes %s", (written, exported) => {
    expect(checkDate(written)).toBe(exported);
  });
});

describe("recurring records in a spreadsheet", () => {
  const record = (name: string, recurrence: string, dueDay: number, dueMonth = 0, anchorDate = ""): Expense => ({
    id: name, name, amount: 10, recurrence, dueDay, dueMonth, active: true, tagIDs: [], anchorDate,
  });
  // Thursday 29 October 2026.
  const now = new Date(2026, 9, 29, 12);

  it("names weekdays and recurrences as the pages do, with the next day of a two-week cycle", () => {
    const table = expenseTable(
      [
        record("Groceries", "weekly", 6),
        record("Daycare", "biweekly", 1, 0, "2026-11-02"),
        record("Fuel", "biweekly", 5),
        record("Rent", "monthly", 1),
        record("Someday", "monthly", 0),
        record("Insurance", "yearly", 10, 3),
      ],
      [],
      now,
    );
    expect(table.header).toEqual(["Name", "Amount", "Recurrence", "Due day", "Due month", "Next on", "Active", "Tags"]);
    expect(table.rows.map((row) => row.slice(2, 6))).toEqual([
      ["Weekly", "Saturday", "", ""],
      ["Every two weeks", "Monday", "", "2026-11-02"],
      ["Every two weeks", "Friday", "", ""],
      ["Monthly", 1, "", ""],
      ["Monthly", "", "", ""],
      ["Yearly", 10, 3, ""],
    ]);
    const income = incomeTable([{ ...record("Pay", "biweekly", 5, 0, "2026-10-16") }], now);
    expect(income.rows[0].slice(2, 6)).toEqual(["Every two weeks", "Friday", "", "2026-10-30"]);
  });
});
