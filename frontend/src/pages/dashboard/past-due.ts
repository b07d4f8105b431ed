// Which bills of a freshly generated plan to ask about: those dated before
// today and not yet ticked. The bank balance is today's, so a bill it has
// already paid would otherwise be counted a second time. Bills the user said
// were not paid yet are remembered by what they are (record and day), so a
// later plan does not ask about them again. Pure: today is a parameter.
import type { PlanData, PlanItem } from "../../types";
import { isOverdue } from "./forecast";

/** The bill as the user knows it, the same in every plan made from its record. */
export function occurrenceKey(item: PlanItem): string {
  return `${item.refId || item.id}|${item.dueOn}`;
}

/** The plan's unpaid, switched-on bills due before today that the user has not already answered "not yet" for. */
export function billsToAskAbout(plan: PlanData, today: string, declined: ReadonlySet<string>): PlanItem[] {
  return (plan.weeks ?? []).flatMap((week) =>
    week.expenses.filter((item) => isOverdue(item, week, today) && item.dueOn !== "" && !declined.has(occurrenceKey(item))),
  );
}

/**
 * What to remember after "not yet": these bills and those remembered before
 * that a plan starting at planStart can still hold, so the list never grows
 * past the bills of one period.
 */
export function declinedAfter(previous: Iterable<string>, bills: PlanItem[], planStart: string): string[] {
  const kept = [...previous].filter((key) => (key.split("|")[1] ?? "") >= planStart);
  return [...new Set([...kept, ...bills.map(occurrenceKey)])];
}
