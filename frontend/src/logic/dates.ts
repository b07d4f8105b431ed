// Calendar arithmetic of the record pages: ordinals, the quarterly cycle, and
// how many days remain until a record is next due. "Now" is a parameter
// (defaulting to the clock) so that the rules are tested on a pinned date.

/** Weekday names, index 0 = Monday (weekday number 1). */
export const WEEKDAY_NAMES = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"] as const;
/** Month names, index 0 = January (month number 1). */
export const MONTH_NAMES = [
  "January", "February", "March", "April", "May", "June",
  "July", "August", "September", "October", "November", "December",
] as const;
export const MONTH_SHORT_NAMES = MONTH_NAMES.map((name) => name.slice(0, 3));

const DAY_MS = 24 * 60 * 60 * 1000;

/** "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st" … by English rules. */
export function ordinal(n: number): string {
  const lastTwo = Math.abs(n) % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return `${n}th`;
  switch (Math.abs(n) % 10) {
    case 1: return `${n}st`;
    case 2: return `${n}nd`;
    case 3: return `${n}rd`;
    default: return `${n}th`;
  }
}

/** The four months (1–12) of the quarterly cycle that contains the month: 5 gives [2, 5, 8, 11]. */
export function quarterMonths(month: number): number[] {
  const first = (((month - 1) % 3) + 3) % 3 + 1;
  return [first, first + 3, first + 6, first + 9];
}

/** Days in a month, month 0-based as in Date. */
export function daysInMonth(year: number, monthIndex: number): number {
  return new Date(year, monthIndex + 1, 0).getDate();
}

/** Today's weekday, 1 = Monday … 7 = Sunday. */
export function isoWeekday(date: Date): number {
  return date.getDay() === 0 ? 7 : date.getDay();
}

function localMidnight(now: Date): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

/** The date in that month with the day clamped to the month's length. */
function clampedDate(year: number, monthIndex: number, day: number): Date {
  return new Date(year, monthIndex, Math.min(day, daysInMonth(year, monthIndex)));
}

function wholeDaysBetween(from: Date, to: Date): number {
  // Rounded, so that a daylight-saving change in between does not cost a day.
  return Math.round((to.getTime() - from.getTime()) / DAY_MS);
}

/**
 * Days until the next occurrence of a day of the month (clamped to each
 * month's length): 0 when it is today, null when the day is not set (0).
 */
export function daysUntilDay(day: number, now: Date = new Date()): number | null {
  if (!day) return null;
  const today = localMidnight(now);
  let next = clampedDate(today.getFullYear(), today.getMonth(), day);
  if (next < today) next = clampedDate(today.getFullYear(), today.getMonth() + 1, day);
  return wholeDaysBetween(today, next);
}

/** Days until the next occurrence of a yearly date (month 1–12, day clamped to the month). */
export function daysUntilYearDate(month: number, day: number, now: Date = new Date()): number {
  const today = localMidnight(now);
  let next = clampedDate(today.getFullYear(), month - 1, day);
  if (next < today) next = clampedDate(today.getFullYear() + 1, month - 1, day);
  return wholeDaysBetween(today, next);
}

export interface DueFields {
  recurrence: string;
  dueDay: number;
  dueMonth: number;
  /** Every two weeks: one day of its fourteen-day cycle (YYYY-MM-DD), when known. */
  anchorDate?: string;
}

/** A YYYY-MM-DD day at local midnight; null when the text is no such day. */
export function localDay(text: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text ?? "");
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  return date.getMonth() === month - 1 && date.getDate() === day ? date : null;
}

/** A local date as YYYY-MM-DD. */
export function isoDate(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/**
 * The first day, today or later, of the fourteen-day cycle running through
 * the anchor (either way: an anchor months ahead still names today's cycle);
 * null without a readable anchor.
 */
export function nextCycleDay(anchor: string | undefined, now: Date = new Date()): Date | null {
  const start = localDay(anchor ?? "");
  if (!start) return null;
  const fortnights = Math.ceil(wholeDaysBetween(start, localMidnight(now)) / 14);
  return new Date(start.getFullYear(), start.getMonth(), start.getDate() + fortnights * 14);
}

/** Days until a recurring record is next due, or null when its due date is not set. */
export function daysUntilDue(record: DueFields, now: Date = new Date()): number | null {
  const { recurrence, dueDay, dueMonth } = record;
  switch (recurrence) {
    case "daily":
      return 0;
    case "monthly":
      return daysUntilDay(dueDay, now);
    case "biweekly": {
      const next = nextCycleDay(record.anchorDate, now);
      if (next) return wholeDaysBetween(localMidnight(now), next);
      if (dueDay < 1 || dueDay > 7) return null;
      return (dueDay - isoWeekday(now) + 7) % 7;
    }
    case "weekly":
      if (dueDay < 1 || dueDay > 7) return null;
      return (dueDay - isoWeekday(now) + 7) % 7;
    case "quarterly":
      if (!dueMonth || !dueDay) return null;
      return Math.min(...quarterMonths(dueMonth).map((month) => daysUntilYearDate(month, dueDay, now)));
    case "yearly":
      if (!dueMonth || !dueDay) return null;
      return daysUntilYearDate(dueMonth, dueDay, now);
    default:
      return null;
  }
}
