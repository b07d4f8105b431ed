// The dates of the database list: a short form for the table cell and a long
// one for its tooltip, both in the page's local time. "Now" is a parameter so
// the current-year rule is tested on a pinned date.
import { MONTH_SHORT_NAMES } from "./dates";

function parsed(text: string): Date | null {
  // Only RFC 3339 timestamps count; Date would also accept looser forms.
  if (!/^\d{4}-\d\d-\d\dT\d\d:\d\d(:\d\d(\.\d+)?)?(Z|[+-]\d\d:\d\d)$/.test(text)) return null;
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** "Jul 4" in the current year, "Jul 4, 2025" in another; "—" when the text is not a date. */
export function shortDatabaseDate(text: string, now: Date = new Date()): string {
  const date = parsed(text);
  if (!date) return "—";
  const day = `${MONTH_SHORT_NAMES[date.getMonth()]} ${date.getDate()}`;
  return date.getFullYear() === now.getFullYear() ? day : `${day}, ${date.getFullYear()}`;
}

/** "Jul 4, 2025, 3:05 PM"; "—" when the text is not a date. */
export function longDatabaseDate(text: string): string {
  const date = parsed(text);
  if (!date) return "—";
  const hours = date.getHours() % 12 === 0 ? 12 : date.getHours() % 12;
  const minutes = String(date.getMinutes()).padStart(2, "0");
  const half = date.getHours() < 12 ? "AM" : "PM";
  return `${MONTH_SHORT_NAMES[date.getMonth()]} ${date.getDate()}, ${date.getFullYear()}, ${hours}:${minutes} ${half}`;
}
