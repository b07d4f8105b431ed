// The plan as a calendar file (RFC 5545): an all-day event for every bill and
// income still to be paid, with its amount in the title, and one for every
// payday. Each event's UID says what the event is: the record and the day
// that occurrence fell due (or the payday's date). Regenerating the plan
// makes new items but the same UIDs, so importing a later export updates the
// events instead of adding copies, and a moved bill's event moves with it.
import type { PlanData, PlanItem, PlanItemDate } from "../types";

const UID_DOMAIN = "fenrow.plan";

/** "20260105" for "2026-01-05". */
function compactDate(date: string): string {
  return date.replace(/-/g, "");
}

function nextDay(date: string): string {
  const [year, month, day] = date.split("-").map(Number);
  return new Date(Date.UTC(year, month - 1, day + 1)).toISOString().slice(0, 10);
}

/** "20260105T093000Z" in UTC. */
function utcStamp(when: Date): string {
  return when.toISOString().replace(/[-:]/g, "").replace(/\.\d{3}/, "");
}

/** A TEXT value with the characters RFC 5545 reserves escaped and control characters dropped. */
export function escapeText(text: string): string {
  return text
    .replace(/\\/g, "\\\\")
    .replace(/;/g, "\\;")
    .replace(/,/g, "\\,")
    .replace(/\r\n|\r|\n/g, "\\n")
    .replace(/[\u0000-\u001f\u007f]/g, "");
}

/** Splits a content line into lines of at most 75 octets, never inside a character. */
export function foldLine(line: string): string {
  const encoder = new TextEncoder();
  const parts: string[] = [];
  let current = "";
  let size = 0;
  for (const character of line) {
    const width = encoder.encode(character).length;
    const limit = parts.length === 0 ? 75 : 74; // a continuation line starts with a space
    if (size + width > limit) {
      parts.push(current);
      current = "";
      size = 0;
    }
    current += character;
    size += width;
  }
  parts.push(current);
  return parts.join("\r\n ");
}

interface CalendarEvent {
  uid: string;
  date: string;
  summary: string;
}

function eventLines(event: CalendarEvent, stamp: string): string[] {
  return [
    "BEGIN:VEVENT",
    `UID:${event.uid}`,
    `DTSTAMP:${stamp}`,
    `DTSTART;VALUE=DATE:${compactDate(event.date)}`,
    `DTEND;VALUE=DATE:${compactDate(nextDay(event.date))}`,
    `SUMMARY:${escapeText(event.summary)}`,
    "TRANSP:TRANSPARENT",
    "END:VEVENT",
  ];
}

/**
 * What the item's event is: its record and the day that occurrence fell due.
 * An item added by hand has no record; its own id names it.
 */
function occurrenceName(item: PlanItem, date: PlanItemDate): string {
  const day = compactDate(date.occursOn || date.dueOn);
  return item.refId ? `${item.refId}-${day}` : item.id;
}

/** UIDs unique within the file: a record twice on one day (a card's payment and fee) counts on. */
function uniqueUid(name: string, taken: Map<string, number>): string {
  const seen = (taken.get(name) ?? 0) + 1;
  taken.set(name, seen);
  return `${seen === 1 ? name : `${name}-${seen}`}@${UID_DOMAIN}`;
}

/** The events of the visible periods: paydays first in each period, then its unpaid, enabled, dated items. */
function planEvents(plan: PlanData, dates: PlanItemDate[], money: (amount: number) => string): CalendarEvent[] {
  const dateOf = new Map(dates.map((date) => [date.id, date]));
  const events: CalendarEvent[] = [];
  const paydays = new Set<string>();
  const taken = new Map<string, number>();
  for (const week of plan.weeks ?? []) {
    const items = [...week.expenses, ...week.income];
    const start = items.map((item) => dateOf.get(item.id)?.periodStart).find(Boolean);
    if (start && !paydays.has(start)) {
      paydays.add(start);
      events.push({ uid: `payday-${compactDate(start)}@${UID_DOMAIN}`, date: start, summary: "Payday" });
    }
    for (const item of items) {
      const date = dateOf.get(item.id);
      if (item.kind === "separator" || item.paid || item.disabled || !date?.dueOn) continue;
      const uid = uniqueUid(occurrenceName(item, date), taken);
      events.push({ uid, date: date.dueOn, summary: `${item.name} ${money(item.amount)}` });
    }
  }
  return events;
}

export function planCalendar(
  plan: PlanData,
  dates: PlanItemDate[],
  money: (amount: number) => string,
  now: Date,
): string {
  const stamp = utcStamp(now);
  const lines = [
    "BEGIN:VCALENDAR",
    "VERSION:2.0",
    "PRODID:-//Fenrow//Pay-period plan//EN",
    "CALSCALE:GREGORIAN",
    "METHOD:PUBLISH",
    "X-WR-CALNAME:Fenrow plan",
    ...planEvents(plan, dates, money).flatMap((event) => eventLines(event, stamp)),
    "END:VCALENDAR",
  ];
  return lines.map(foldLine).join("\r\n") + "\r\n";
}
