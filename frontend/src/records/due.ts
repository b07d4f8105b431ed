// What the "Due" and "Pay Day" cells of recurring records say, and the
// dialog's hint for a quarterly bill. Pure: the year and today are
// parameters, so short months and next dates are tested on a pinned calendar.
import {
  daysInMonth,
  isoWeekday,
  MONTH_NAMES,
  MONTH_SHORT_NAMES,
  nextCycleDay,
  ordinal,
  quarterMonths,
  WEEKDAY_NAMES,
} from "../logic/dates";
import type { DueFields } from "../logic/dates";

export const MIN_DAY = 1;
export const MAX_DAY = 31;

/** A typed day of the month for the inline field: clamped to 1–31; empty or not a number gives 1. */
export function clampDueDay(typed: string): number {
  const day = Number.parseInt(typed.trim(), 10);
  if (!Number.isFinite(day)) return MIN_DAY;
  return Math.min(MAX_DAY, Math.max(MIN_DAY, day));
}

/** A badge for the due cell: its text and, for quarterly bills, a tooltip. */
export interface DueBadge {
  text: string;
  title?: string;
}

/**
 * How a record's due date shows in its table, when not as the inline day
 * field of a monthly record: a weekday, a month and day, the four months of
 * a quarterly cycle, or null for "—". A record due every two weeks with a
 * known cycle also names its next day: "Fri · next Nov 13".
 */
export function dueBadge(record: DueFields, now: Date = new Date()): DueBadge | null {
  const { recurrence, dueDay, dueMonth } = record;
  switch (recurrence) {
    case "biweekly": {
      const next = nextCycleDay(record.anchorDate, now);
      if (next) return nextDayBadge(next);
      return dueDay >= 1 && dueDay <= 7 ? { text: WEEKDAY_NAMES[dueDay - 1] } : null;
    }
    case "weekly":
      return dueDay >= 1 && dueDay <= 7 ? { text: WEEKDAY_NAMES[dueDay - 1] } : null;
    case "yearly":
      if (dueMonth < 1 || dueMonth > 12) return null;
      return { text: dueDay ? `${MONTH_SHORT_NAMES[dueMonth - 1]} ${dueDay}` : MONTH_SHORT_NAMES[dueMonth - 1] };
    case "quarterly":
      return dueMonth >= 1 && dueMonth <= 12 ? quarterlyBadge(dueMonth, dueDay) : null;
    default:
      return null;
  }
}

function nextDayBadge(next: Date): DueBadge {
  const weekday = WEEKDAY_NAMES[isoWeekday(next) - 1];
  const month = next.getMonth();
  return {
    text: `${weekday.slice(0, 3)} · next ${MONTH_SHORT_NAMES[month]} ${next.getDate()}`,
    title: `Every other ${weekday}, next on ${weekday}, ${MONTH_NAMES[month]} ${ordinal(next.getDate())}`,
  };
}

function quarterlyBadge(dueMonth: number, dueDay: number): DueBadge {
  const months = quarterMonths(dueMonth);
  const names = months.map((month) => MONTH_SHORT_NAMES[month - 1]).join("/");
  if (!dueDay) return { text: names };
  const [first, second, third, fourth] = months.map((month) => MONTH_NAMES[month - 1]);
  // A day beyond a month's length falls on that month's last day (in a year that is not a leap year).
  const shortMonth = months.some((month) => dueDay > daysInMonth(2023, month - 1));
  return {
    text: `${names} ${dueDay}`,
    title: `Due the ${ordinal(dueDay)} of ${first}, ${second}, ${third} and ${fourth}${shortMonth ? ", or the last day of a shorter month" : ""}`,
  };
}

/**
 * The quarterly dialog hint for the chosen month (0 = none) and typed day:
 * the four due dates of the year, each day clamped to its month's length.
 */
export function quarterlyHint(month: number, day: number, year: number): string {
  if (month < 1 || month > 12) return "Pick any one of its four due dates. The other three follow every three months.";
  const dates = quarterMonths(month).map((m) => {
    const name = MONTH_SHORT_NAMES[m - 1];
    return day >= MIN_DAY && day <= MAX_DAY ? `${name} ${Math.min(day, daysInMonth(year, m - 1))}` : name;
  });
  return `Due ${dates[0]}, ${dates[1]}, ${dates[2]} and ${dates[3]}, every year.`;
}
