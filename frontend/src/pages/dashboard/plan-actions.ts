// What the user does on the drawn plan, handled by delegation on the plan
// area: ticking items as paid (primary button or Space only), switching them
// off, the period buttons, double-click or F2 to edit, Alt+arrows to move,
// generating the plan and adding periods at the end.
import { api, byId, confirmAction, hasBackend, navigateTo, withLoadingOverlay } from "../../shell";
import { chosenCount } from "./count-choices";
import { toggleEnded } from "./ended-periods";
import { editRow, openOneTimeForm } from "./item-editors";
import { moveByKey } from "./moves";
import { askAboutPastDueBills } from "./paid-question";
import { openPeriodMenu } from "./period-menu";
import { dashboard, runPlanOperation, showPlan } from "./plan-state";
import { printPeriod } from "./print";
import { invalidatePeriod } from "./view";
import type { PlanData } from "../../types";

/** True while the last press in the plan area was the primary button or a key: only such a press may tick. */
let primaryPress = true;

function rowOf(element: Element): HTMLElement | null {
  return element.closest<HTMLElement>("[data-id]");
}

/** Flips paid in the page's own copy, for the page opened without the program. */
function tickLocally(id: string): void {
  const plan = dashboard.plan;
  const item = plan?.weeks?.flatMap((week) => week.expenses).find((candidate) => candidate.id === id);
  if (!plan || !item) return;
  item.paid = !item.paid;
  showPlan(plan);
}

function onPaidChange(box: HTMLInputElement): void {
  const row = rowOf(box);
  if (!row) return;
  if (!primaryPress || dashboard.editing) {
    box.checked = !box.checked;
    return;
  }
  const id = row.dataset.id ?? "";
  row.classList.toggle("is-paid", box.checked);
  if (!hasBackend()) tickLocally(id);
  else void switchRow(row, "tick the item", () => api.plan.togglePaid(id));
}

function onDisableChange(toggle: HTMLInputElement): void {
  const row = rowOf(toggle);
  if (!row) return;
  toggle.disabled = true;
  void switchRow(row, "switch the item", () => api.plan.toggleDisabled(row.dataset.id ?? ""));
}

/**
 * Runs a tick or switch the row already shows; when it fails the row's period
 * is drawn again from the plan as stored, so the box or switch goes back to
 * what is kept, beside the message.
 */
async function switchRow(row: HTMLElement, what: string, call: () => Promise<PlanData>): Promise<void> {
  if (await runPlanOperation(what, call)) return;
  const periodIdx = Number(row.closest<HTMLElement>("[data-period]")?.dataset.period);
  if (Number.isInteger(periodIdx)) invalidatePeriod(periodIdx);
  if (dashboard.plan) showPlan(dashboard.plan);
}

function periodLabel(section: HTMLElement): string {
  return section.dataset.label || `Period ${Number(section.dataset.period) + 1}`;
}

function runPeriodAction(button: HTMLElement): void {
  const section = button.closest<HTMLElement>("[data-period]");
  if (!section) return;
  const periodIdx = Number(section.dataset.period);
  switch (button.dataset.action) {
    case "add-expense":
      return openOneTimeForm(section, "expense");
    case "add-income":
      return openOneTimeForm(section, "income");
    case "add-separator":
      void runPlanOperation("add a separator", () => api.plan.addItem(periodIdx, "separator", "", 0));
      return;
    case "regenerate":
      return confirmAction(`Regenerate "${periodLabel(section)}"? Customisations for this period will be reset.`, "Regenerate", () =>
        runPlanOperation("regenerate the period", () => withLoadingOverlay("Regenerating period…", () => api.plan.regeneratePeriod(periodIdx))),
      );
    case "menu":
      return openPeriodMenu(button, periodIdx, periodLabel(section));
    case "print":
      return printPeriod(periodIdx);
    case "toggle-ended":
      toggleEnded(periodIdx);
      if (dashboard.plan) showPlan(dashboard.plan);
      return;
  }
}

function onKeyDown(event: KeyboardEvent): void {
  primaryPress = true;
  const target = event.target as HTMLElement;
  if (target.closest(".plan-editor, .plan-add-form")) return;
  const row = rowOf(target);
  if (!row) return;
  if (event.altKey && (event.key === "ArrowUp" || event.key === "ArrowDown")) {
    event.preventDefault();
    moveByKey(row, event.key === "ArrowDown", event.shiftKey);
  } else if (event.key === "F2" || (event.key === "Enter" && target === row)) {
    event.preventDefault();
    editRow(row);
  }
}

/** Generates a new plan for the count chosen in the select, from the generate form or the empty plan. */
async function generate(countId: string, button: HTMLButtonElement): Promise<void> {
  const count = chosenCount(byId<HTMLSelectElement>(countId).value, 6);
  button.disabled = true;
  try {
    const plan = await runPlanOperation("generate the plan", () => withLoadingOverlay("Generating plan…", () => api.plan.generate(count)));
    // The form is gone; the keyboard continues at the question about bills
    // already due, or else at the new plan's title.
    if (plan?.exists && !askAboutPastDueBills(plan)) byId("dash-plan-title").focus();
  } finally {
    button.disabled = false;
  }
}

async function extend(button: HTMLButtonElement): Promise<void> {
  const count = chosenCount(byId<HTMLSelectElement>("dash-extend-count").value, 1);
  button.disabled = true;
  await runPlanOperation("add pay periods", () => withLoadingOverlay("Adding pay periods…", () => api.plan.extend(count)));
  // The control is drawn afresh after a change; after a failure the same button comes back to life.
  button.disabled = false;
  byId("dash-extend-btn").focus({ preventScroll: true });
}

export function attachPlanActions(): void {
  const weeks = byId("dash-weeks");
  weeks.addEventListener("pointerdown", (event) => {
    primaryPress = event.button === 0;
    // Other buttons never tick: the press is not allowed to reach the box.
    if (!primaryPress && (event.target as Element).matches(".plan-paid")) event.preventDefault();
  });
  weeks.addEventListener("keydown", onKeyDown);
  weeks.addEventListener("change", (event) => {
    const target = event.target as HTMLInputElement;
    if (target.matches(".plan-paid")) onPaidChange(target);
    else if (target.matches(".plan-disable")) onDisableChange(target);
  });
  weeks.addEventListener("click", (event) => {
    const target = event.target as Element;
    const action = target.closest<HTMLElement>("button[data-action]");
    if (action) runPeriodAction(action);
    else if (target.closest("#dash-extend-btn")) void extend(target.closest<HTMLButtonElement>("#dash-extend-btn")!);
    else if (target.closest("#dash-regen-btn")) void generate("dash-regen-count", target.closest<HTMLButtonElement>("#dash-regen-btn")!);
  });
  weeks.addEventListener("dblclick", (event) => {
    const target = event.target as Element;
    if (target.closest("input, button, .plan-editor, .plan-add-form")) return;
    const row = rowOf(target);
    if (row) editRow(row);
  });
  byId("dash-generate-btn").addEventListener("click", () => void generate("dash-gen-count", byId<HTMLButtonElement>("dash-generate-btn")));
  byId("dash-goto-settings").addEventListener("click", () => navigateTo("settings"));
}
