import { describe, expect, it } from "vitest";
import type { PlanData, PlanItem, PlanItemDate } from "../types";
import { escapeText, foldLine, planCalendar } from "./icalendar";

function item(id: string, name: string, fields: Partial<PlanItem> = {}): PlanItem {
  return {
    id, kind: "expense", week: 0, refId: "", name, recurrence: "monthly", dueDay: 1, dueMonth: 0,
    sortOrder: 0, amount: 10, paid: false, disabled: false, dueDate: "", ...fields,
  };
}

const plan: PlanData = {
  id: "p", exists: true, needsSettings: false, periodType: "monthly", dateRange: "", startingBalance: 0,
  weeks: [
    {
      weekNum: 1, periodIdx: 0, label: "", modified: false,
      expenses: [
        item("rent", "Rent", { amount: 1450 }),
        item("paid", "Water", { paid: true }),
        item("off", "Gym", { disabled: true }),
        item("gift", "Gift", { recurrence: "once" }),
        item("line", "", { kind: "separator" }),
      ],
      income: [item("pay", "Salary", { kind: "income", amount: 2000 })],
    },
  ],
};
const dates: PlanItemDate[] = [
  ...["rent", "paid", "off", "line"].map((id) => ({ id, periodStart: "2026-12-01", periodEnd: "2026-12-31", dueOn: "2026-12-31" })),
  { id: "gift", periodStart: "2026-12-01", periodEnd: "2026-12-31", dueOn: "" },
  { id: "pay", periodStart: "2026-12-01", periodEnd: "2026-12-31", dueOn: "2026-12-01" },
];
const money = (amount: number) => `$${amount.toFixed(2)}`;

describe("planCalendar", () => {
  const text = planCalendar(plan, dates, money, new Date("2026-12-17T09:30:00Z"));
  const events = text.split("BEGIN:VEVENT").slice(1);

  it("gives the payday and every unpaid, enabled, dated item an all-day event", () => {
    expect(events.map((event) => /SUMMARY:(.*)\r\n/.exec(event)?.[1])).toEqual(["Payday", "Rent $1450.00", "Salary $2000.00"]);
    expect(events[1]).toContain("UID:rent@fenrow.plan\r\n");
    expect(events[1]).toContain("DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\n");
    expect(events[0]).toContain("UID:payday-20261201@fenrow.plan\r\n");
    expect(text).toContain("DTSTAMP:20261217T093000Z\r\n");
    expect(text.endsWith("END:VCALENDAR\r\n")).toBe(true);
  });
});

describe("text values", () => {
  it("escapes what RFC 5545 reserves", () => {
    expect(escapeText("Rent; flat, 2\\b\nnote")).toBe("Rent\\; flat\\, 2\\\\b\\nnote");
  });

  it("folds long lines at 75 octets without splitting a character", () => {
    const line = `SUMMARY:${"é".repeat(60)}`;
    const folded = foldLine(line).split("\r\n");
    expect(folded.length).toBeGreaterThan(1);
    for (const part of folded) expect(new TextEncoder().encode(part).length).toBeLessThanOrEqual(75);
    expect(folded.map((part, i) => (i === 0 ? part : part.slice(1))).join("")).toBe(line);
  });
});
