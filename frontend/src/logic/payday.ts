// The checks on a payday schedule before it is stored (a frequency must be
// chosen, and the days it needs must be picked), the plain-words description
// of each schedule, and the preview of the next paydays.
import type { PaydaySettings } from "../types";
import { MONTH_SHORT_NAMES, WEEKDAY_NAMES, isoWeekday } from "./dates";

export interface ChosenDays {
  /** The day of the month picked for a monthly schedule; 0 when none. */
  monthly: number;
  /** The weekday picked for a weekly schedule, 1 = Monday; 0 when none. */
  weekly: number;
  /** The two days of the month of a "biweekly" (twice a month) schedule. */
  first: number;
  second: number;
  /** One payday (YYYY-MM-DD) of a "fortnightly" (every two weeks) schedule; "" when none. */
  anchor?: string;
  /** True when a payday on a weekend is paid the Friday before. */
  beforeWeekend?: boolean;
}

/** What is wrong with a schedule: the frequency whose days are missing, or "" when no frequency is chosen. */
export type ScheduleProblem = "monthly" | "weekly" | "biweekly" | "fortnightly" | "";

const ISO_DAY = /^\d{4}-\d{2}-\d{2}$/;

/** The schedule to store, or the problem that keeps it from being stored. */
export function checkSchedule(frequency: string, chosen: ChosenDays): { payday: PaydaySettings } | { problem: ScheduleProblem } {
  const adjust = chosen.beforeWeekend ? "before-weekend" : "";
  const payday = (day1: number, day2: number, anchor = "") => ({ payday: { frequency, day1, day2, anchor, adjust } });
  switch (frequency) {
    case "monthly":
      return chosen.monthly < 1 ? { problem: "monthly" } : payday(chosen.monthly, 0);
    case "weekly":
      return chosen.weekly < 1 ? { problem: "weekly" } : payday(chosen.weekly, 0);
    case "biweekly":
      // The two days may come in either order; only a missing or repeated day is refused.
      return chosen.first < 1 || chosen.second < 1 || chosen.first === chosen.second
        ? { problem: "biweekly" }
        : payday(chosen.first, chosen.second);
    case "fortnightly":
      return ISO_DAY.test(chosen.anchor ?? "") ? payday(0, 0, chosen.anchor) : { problem: "fortnightly" };
    default:
      return { problem: "" };
  }
}

/** What each pay frequency means, in the words the settings page and the welcome use. */
export const FREQUENCY_EXPLANATIONS: Record<string, string> = {
  "": "Pick the pattern your paychecks follow; each pay period runs from one payday to the next.",
  monthly: "Monthly — paid once a month on the same date, e.g. the 1st: 12 paychecks a year.",
  weekly: "Weekly — paid every week on the same weekday, e.g. every Friday: 52 paychecks a year.",
  fortnightly: "Every two weeks — paid every other Friday (or another weekday): 26 paychecks a year.",
  biweekly: "Twice a month — paid on two fixed dates, e.g. the 1st and the 15th: 24 paychecks a year.",
};

/** "Fri, Dec 18" for "2026-12-18". */
export function shortPayday(isoDay: string): string {
  const [year, month, day] = isoDay.split("-").map((part) => Number.parseInt(part, 10));
  const date = new Date(year, month - 1, day);
  return `${WEEKDAY_NAMES[isoWeekday(date) - 1].slice(0, 3)}, ${MONTH_SHORT_NAMES[month - 1]} ${day}`;
}

/** The preview line under the schedule: the next paydays, or what is still missing. */
export function paydayPreview(paydays: string[] | null): string {
  if (paydays === null || paydays.length === 0) return "Your next paydays show here once the schedule is complete.";
  return `Next paydays: ${paydays.map(shortPayday).join(" · ")}`;
}
