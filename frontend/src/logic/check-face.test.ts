// The check face's pure rules: the MICR line, the drag rule, the fill line
// and the routing number's check digit.
import { describe, expect, it } from "vitest";
import {
  accountAddressLines,
  checkAmountProblem,
  draggedPosition,
  fillLinePath,
  micrLine,
  readCheckNumber,
  routingNumberWarning,
  usDate,
} from "./check-face";

describe("micrLine", () => {
  it.each([
    [["", "", ""], "a000000000a 000000000000c 0000"],
    [["", "", "1001"], "a000000000a 000000000000c 1001"],
    [["021000021", "12345678", "1001"], "a021000021a 12345678c 1001"],
    // Typed text is used as it stands, letters included.
    [["12AB", "00-7", "x1"], "a12ABa 00-7c x1"],
  ] as Array<[[string, string, string], string]>)("%j gives %s", ([routing, account, number], line) => {
    expect(micrLine(routing, account, number)).toBe(line);
  });
});

describe("draggedPosition", () => {
  it.each([
    [{ top: 100, left: 200 }, 30, -15, { top: 80, left: 240 }],
    [{ top: 100, left: 200 }, 1, 1, { top: 101, left: 201 }], // 1.333… rounds
    [{ top: 10, left: 20 }, -300, -300, { top: 0, left: 0 }], // stops at the face's edge
    [{ top: 400, left: 1100 }, 600, 600, { top: 1200, left: 1900 }], // no bound past the face
  ])("%j moved by %d, %d stands at %j", (start, movedX, movedY, end) => {
    expect(draggedPosition(start, movedX, movedY)).toEqual(end);
  });
});

describe("fillLinePath", () => {
  it("waves from 0 to 904 in smooth 8 px segments", () => {
    const path = fillLinePath();
    expect(path.startsWith("M0,4 Q4,0 8,4 T16,4 T24,4")).toBe(true);
    expect(path.endsWith("T896,4 T904,4")).toBe(true);
    expect(path.match(/T/g)).toHaveLength(112);
  });
});

describe("usDate and accountAddressLines", () => {
  it("write the US date without leading zeros and the two address lines", () => {
    expect(usDate(new Date(2025, 6, 4))).toBe("7/4/2025");
    expect(accountAddressLines("1 Elm St", "Springfield", "IL", "62701")).toBe("1 Elm St\nSpringfield, IL 62701");
    expect(accountAddressLines("", "Springfield", "IL", "62701")).toBe("");
  });
});

describe("routingNumberWarning", () => {
  it.each([
    ["", ""],
    ["021000021", ""],
    ["011000015", ""],
    [" 121000358 ", ""],
    ["021000022", "This routing number fails the ABA check digit; please compare it with a printed check."],
    ["02100002", "A routing number has nine digits; a bank's reader may reject this one."],
    ["02100002A", "A routing number has nine digits; a bank's reader may reject this one."],
  ])("%j warns %j", (routing, warning) => {
    expect(routingNumberWarning(routing)).toBe(warning);
  });
});

describe("checkAmountProblem", () => {
  const dollars = (amount: number) => `$${amount.toFixed(2)}`;
  it.each([
    [0, 2, ""],
    [Number.NaN, 2, ""],
    [0.01, 2, ""],
    [1e12, 2, ""],
    [0.004, 2, "The amount must be at least $0.01."],
    [0.4, 0, "The amount must be at least $1.00."],
    [1e12 + 0.01, 2, "The amount must be at most $1000000000000.00."],
    [1e21, 2, "The amount must be at most $1000000000000.00."],
    [Number.POSITIVE_INFINITY, 2, "The amount must be at most $1000000000000.00."],
  ])("%s with %d decimals: %j", (amount, decimals, problem) => {
    expect(checkAmountProblem(amount, decimals, dollars)).toBe(problem);
  });
});

describe("readCheckNumber", () => {
  it.each([
    ["", null],
    [" 1001 ", 1001],
    ["2147483646", 2147483646],
    ["2147483647", Number.NaN],
    ["0", Number.NaN],
    ["-5", Number.NaN],
    ["12.5", Number.NaN],
    ["1e3", Number.NaN],
  ])("%j reads %s", (text, number) => {
    expect(readCheckNumber(text)).toBe(number);
  });
});
