import { describe, expect, it } from "vitest";
import { csvText, plainAmount } from "./csv";
import { checkDate } from "./export-tables";

const BOM = "\uFEFF";

describe("csvText", () => {
  it("writes a BOM, a header and CRLF-ended rows, quoting only where RFC 4180 needs it", () => {
    const text = csvText({
      header: ["Name", "Amount", "Active"],
      rows: [
        ["Rent, flat 2", { amount: 1450 }, true],
        ['The "good" gym', { amount: 0.1 + 0.2 }, false],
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

describe("plainAmount", () => {
  it.each([
    [1450, "1450.00"],
    [1234567.891, "1234567.891"],
    [-0, "0.00"],
    [Number.NaN, ""],
  ])("%d is written %s", (amount, written) => {
    expect(plainAmount(amount)).toBe(written);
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
