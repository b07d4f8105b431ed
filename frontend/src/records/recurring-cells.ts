// The cells that recurring records (expenses and income) share: the
// frequency badge and the due cell, which for a monthly record is an inline
// day field and otherwise a badge with the weekday, the date or the quarter.
import { recurrenceInfo } from "../shell";
import type { DueFields } from "../logic/dates";
import { badge, cell, dash } from "./cells";
import { dueBadge } from "./due";
import { inlineDayField } from "./inline-day";

export function frequencyCell(recurrence: string): HTMLTableCellElement {
  const info = recurrenceInfo(recurrence);
  return cell("cell-freq", badge(info.label, info.badgeClass));
}

/** The due cell; `storeDay` stores a day typed into a monthly record's inline field. */
export function dueCell(record: DueFields & { name: string }, storeDay: (day: number) => unknown): HTMLTableCellElement {
  if (record.recurrence === "monthly") return cell("cell-due", inlineDayField(record.dueDay, record.name, storeDay));
  const shown = dueBadge(record);
  return cell("cell-due", shown ? badge(shown.text, "badge-due", shown.title) : dash());
}
