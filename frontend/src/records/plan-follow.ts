// What a record change did to the plan, in one line for the record page:
// "Rent: 3 upcoming periods updated". The backend carries the change into
// the periods still ahead; comparing the plan before and after tells the
// user what reached it, without the record operations answering more than
// their list. Pure, so the counting is tested in Node.
import type { PlanData, PlanItem } from "../types";

/** Everything of an item the user would see change. */
function fingerprint(item: PlanItem): string {
  return [item.id, item.name, item.amount, item.dueDate, item.paid, item.disabled, item.sortOrder].join("\u0000");
}

/** For each record id, the periods (by index) whose items of that record differ. */
export function changedPeriods(before: PlanData | null, after: PlanData | null): Map<string, Set<number>> {
  const itemsOf = (plan: PlanData | null) => {
    const found = new Map<string, string[]>();
    for (const week of plan?.exists ? plan.weeks ?? [] : []) {
      for (const item of [...week.expenses, ...week.income]) {
        if (!item.refId) continue;
        const key = `${item.refId}\u0000${week.periodIdx}`;
        found.set(key, [...(found.get(key) ?? []), fingerprint(item)].sort());
      }
    }
    return found;
  };
  const old = itemsOf(before);
  const now = itemsOf(after);
  const changed = new Map<string, Set<number>>();
  for (const key of new Set([...old.keys(), ...now.keys()])) {
    if ((old.get(key) ?? []).join("\u0001") === (now.get(key) ?? []).join("\u0001")) continue;
    const [refId, periodIdx] = key.split("\u0000");
    changed.set(refId, (changed.get(refId) ?? new Set()).add(Number(periodIdx)));
  }
  return changed;
}

/** What reached the plan: "Rent: 3 upcoming periods updated" alone, "3 upcoming periods updated" after the change's own words. */
export interface PlanChangeNote {
  alone: string;
  after: string;
}

/** The note of a record change; without a name when several records changed; null when nothing reached the plan. */
export function planChangeNote(before: PlanData | null, after: PlanData | null, nameOf: (refId: string) => string): PlanChangeNote | null {
  const changed = changedPeriods(before, after);
  const periods = new Set([...changed.values()].flatMap((set) => [...set]));
  if (periods.size === 0) return null;
  const count = `${periods.size} upcoming ${periods.size === 1 ? "period" : "periods"} updated`;
  const [only] = changed.keys();
  const name = changed.size === 1 ? nameOf(only) : "";
  return { alone: name ? `${name}: ${count}` : `Plan: ${count}`, after: count };
}
