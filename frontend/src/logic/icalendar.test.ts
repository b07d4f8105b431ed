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
        item("rent", "Rent", { amount: 1450, refId: "r-rent" }),
        item("paid", "Water", { paid: true }),
        item("off", "Gym", { disabled: true }),
        item("gift", "Gift", { recurrence: "once" }),
        item("line", "", { kind: "separator" }),
      ],
      income: [item("pay", "Salary", { kind: "income", amount: 2000, refId: "r-pay" })],
    },
  ],
};
const dates: PlanItemDate[] = [
  ...["rent", "paid", "off", "line"].map((id) => dated(id, "2026-12-31")),
  dated("gift", ""),
  dated("pay", "2026-12-01"),
];
function dated(id: string, dueOn: string, occursOn = dueOn): PlanItemDate {
  return { id, periodStart: "2026-12-01", periodEnd: "2026-12-31", dueOn, occursOn };
}
const money = (amount: number) => `$${amount.toFixed(2)}`;

describe("planCalendar", () => {
  const text = planCalendar(plan, dates, money, new Date("2026-12-17T09:30:00Z"));
  const events = text.split("BEGIN:VEVENT").slice(1);

  it("gives the payday and every unpaid, enabled, dated item an all-day event", () => {
    expect(events.map((event) => /SUMMARY:(.*)\r\n/.exec(event)?.[1])).toEqual(["Payday", "Rent $1450.00", "Salary $2000.00"]);
    expect(events[1]).toContain("UID:r-rent-20261231@fenrow.plan\r\n");
    expect(events[1]).toContain("DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\n");
    expect(events[0]).toContain("UID:payday-20261201@fenrow.plan\r\n");
    expect(text).toContain("DTSTAMP:20261217T093000Z\r\n");
    expect(text.endsWith("END:VCALENDAR\r\n")).toBe(true);
  });
});

describe("event UIDs", () => {
  const stamp = new Date("2026-12-17T09:30:00Z");
  /** UID and start of each item event of a one-period plan. */
  function itemEvents(items: PlanItem[], itemDates: PlanItemDate[]): string[] {
    const onePeriod: PlanData = { ...plan, weeks: [{ ...plan.weeks![0], expenses: items, income: [] }] };
    return planCalendar(onePeriod, itemDates, money, stamp)
      .split("BEGIN:VEVENT")
      .slice(2)
      .map((event) => `${/UID:(.*)\r\n/.exec(event)?.[1]} ${/DTSTART;VALUE=DATE:(\d+)/.exec(event)?.[1]}`);
  }

  it.each([
    {
      what: "a regenerated plan has new items but the same events",
      items: [item("new-1", "Groceries", { refId: "groc" }), item("new-2", "Groceries", { refId: "groc" })],
      dates: [dated("new-1", "2026-12-05"), dated("new-2", "2026-12-12")],
      events: ["groc-20261205@fenrow.plan 20261205", "groc-20261212@fenrow.plan 20261212"],
    },
    {
      what: "a moved bill keeps its event, which moves to its new day",
      items: [item("moved", "Groceries", { refId: "groc" })],
      dates: [dated("moved", "2026-12-15", "2026-12-05")],
      events: ["groc-20261205@fenrow.plan 20261215"],
    },
    {
      what: "a card's payment and annual fee on one day stay two events",
      items: [item("pay", "Visa", { refId: "visa" }), item("fee", "Visa annual fee", { refId: "visa", recurrence: "yearly" })],
      dates: [dated("pay", "2026-12-20"), dated("fee", "2026-12-20")],
      events: ["visa-20261220@fenrow.plan 20261220", "visa-20261220-2@fenrow.plan 20261220"],
    },
    {
      what: "an item added by hand on a day is named by itself",
      items: [item("hand", "Gift", { recurrence: "once" })],
      dates: [dated("hand", "2026-12-24")],
      events: ["hand@fenrow.plan 20261224"],
    },
  ])("$what", ({ items, dates: itemDates, events: expected }) => {
    expect(itemEvents(items, itemDates)).toEqual(expected);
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
