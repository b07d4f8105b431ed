// The checks on a payday schedule before it is stored: a frequency must be
// chosen, and the days it needs must be picked.
import type { PaydaySettings } from "../types";

export interface ChosenDays {
  /** The day of the month picked for a monthly schedule; 0 when none. */
  monthly: number;
  /** The weekday picked for a weekly schedule, 1 = Monday; 0 when none. */
  weekly: number;
  /** The two days of the month of a "biweekly" schedule. */
  first: number;
  second: number;
}

/** What is wrong with a schedule: the frequency whose days are missing, or "" when no frequency is chosen. */
export type ScheduleProblem = "monthly" | "weekly" | "biweekly" | "";

/** The schedule to store, or the problem that keeps it from being stored. */
export function checkSchedule(frequency: string, chosen: ChosenDays): { payday: PaydaySettings } | { problem: ScheduleProblem } {
  switch (frequency) {
    case "monthly":
      return chosen.monthly < 1 ? { problem: "monthly" } : { payday: { frequency, day1: chosen.monthly, day2: 0 } };
    case "weekly":
      return chosen.weekly < 1 ? { problem: "weekly" } : { payday: { frequency, day1: chosen.weekly, day2: 0 } };
    case "biweekly":
      // The two days may come in either order; only a missing or repeated day is refused.
      return chosen.first < 1 || chosen.second < 1 || chosen.first === chosen.second
        ? { problem: "biweekly" }
        : { payday: { frequency, day1: chosen.first, day2: chosen.second } };
    default:
      return { problem: "" };
  }
}
