// Periods that have ended: folded to their totals with a "Done" badge, opened
// one at a time on request, and archived all at once from the bar above the
// periods. Which ones are open is kept for the session only.
import { api, byId } from "../../shell";
import type { PlanFigures } from "./plan-figures";
import { runPlanOperation } from "./plan-state";

const opened = new Set<number>();

export function isExpanded(periodIdx: number): boolean {
  return opened.has(periodIdx);
}

/** Opens a folded period or folds an open one; the caller redraws. */
export function toggleEnded(periodIdx: number): void {
  if (!opened.delete(periodIdx)) opened.add(periodIdx);
}

/** Opens the period if it is folded; answers whether it was. */
export function openEnded(periodIdx: number): boolean {
  if (opened.has(periodIdx)) return false;
  opened.add(periodIdx);
  return true;
}

/** The bar offering to archive the ended periods, shown while any is drawn. */
export function drawEndedBar(figures: PlanFigures): void {
  const ended = figures.periods.filter((period) => period.ended).length;
  byId("dash-ended-bar").hidden = ended === 0;
  byId("dash-ended-text").textContent = ended === 1 ? "1 period has ended." : `${ended} periods have ended.`;
}

async function archiveEnded(button: HTMLButtonElement): Promise<void> {
  button.disabled = true;
  const plan = await runPlanOperation("archive the ended periods", () => api.plan.archiveEnded());
  button.disabled = false;
  if (plan) opened.clear();
  // The bar is gone once nothing has ended; the keyboard continues at the plan's title.
  if (byId("dash-ended-bar").hidden) byId("dash-plan-title").focus();
}

export function attachEndedPeriods(): void {
  const button = byId<HTMLButtonElement>("dash-archive-ended");
  button.addEventListener("click", () => void archiveEnded(button));
}
