// The dashboard's memory: the one plan it draws from, the payday frequency,
// the stored statement-alert signature, and whether an inline editor is
// open. Every plan operation goes through runPlanOperation, which stores the
// plan it returns and redraws, or says why it could not.
import { byId } from "../../shell";
import type { PlanData } from "../../types";

export const dashboard = {
  plan: null as PlanData | null,
  frequency: "",
  /** The statement-alert signature the user dismissed last. */
  dismissedSignature: "",
  /** An inline editor is open: redraws wait until it closes, so typing is never lost. */
  editing: false,
};

let redrawPlan: () => void = () => {};
let redrawWaiting = false;

/** How the plan area is redrawn from memory (set once by the page). */
export function onPlanRedraw(redraw: () => void): void {
  redrawPlan = redraw;
}

/** Stores a plan the backend returned and redraws, unless an editor is open. */
export function showPlan(plan: PlanData): void {
  dashboard.plan = plan;
  if (dashboard.editing) {
    redrawWaiting = true;
    return;
  }
  redrawWaiting = false;
  redrawPlan();
}

/** Stores a plan without redrawing: the page already shows what it holds. */
export function storePlan(plan: PlanData): void {
  dashboard.plan = plan;
}

/** Closes the editing state and draws whatever arrived while it was open. */
export function finishEditing(): void {
  dashboard.editing = false;
  redrawWaiting = false;
  redrawPlan();
}

/** Shows a failure above the plan; an empty text hides the line. */
export function showPlanError(text: string): void {
  const line = byId("dash-error");
  line.textContent = text;
  line.hidden = text === "";
}

let queue: Promise<unknown> = Promise.resolve();

/**
 * Runs plan calls one after another, in the order the user made them: each
 * answer is the whole plan, so an answer overtaken by a later one must not
 * be drawn over it.
 */
export function inOrder<T>(call: () => Promise<T>): Promise<T> {
  const next = queue.then(call, call);
  queue = next.catch(() => undefined);
  return next;
}

function reason(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  return text.replace(/\.$/, "");
}

/**
 * Runs one plan operation: stores and draws the plan it returns. A failed
 * call leaves the plan as it was and says so above it; resolves with the
 * plan, or null after a failure.
 */
export async function runPlanOperation(what: string, call: () => Promise<PlanData>): Promise<PlanData | null> {
  try {
    const plan = await inOrder(call);
    showPlanError("");
    showPlan(plan);
    return plan;
  } catch (error) {
    console.error(`${what}:`, error);
    showPlanError(`Couldn't ${what}: ${reason(error)}`);
    return null;
  }
}
