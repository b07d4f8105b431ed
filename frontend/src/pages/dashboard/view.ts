// Drawing the dashboard from the plan in memory: the welcome panel or the
// generate form when there is no plan; otherwise the title, the lowest
// balance, the balance bar, the statement alert, the bills due soon, the
// ended periods' bar, every visible period and the extend control. A redraw rebuilds only the periods whose markup
// changed and keeps the keyboard focus where it was, so ticking an item
// neither flickers the page nor loses the user's place.
import { byId, formatMoney, state } from "../../shell";
import type { PlanItem, Tag } from "../../types";
import { countChoices } from "./count-choices";
import { drawDueSoon } from "./due-soon";
import { drawEndedBar, isExpanded } from "./ended-periods";
import { lowPointWords } from "./forecast";
import { periodHtml, type PeriodContext } from "./period-html";
import { planFigures, type PlanFigures } from "./plan-figures";
import { dashboard } from "./plan-state";
import { refreshSearch } from "./plan-search";
import { drawStatementAlert } from "./statement-alert";
import { drawNoPlan } from "./welcome";

const EMPTY_PLAN_TEXT = "No items in this plan. Add expenses and income, then regenerate.";

/** The markup each drawn node was built from, to tell which nodes a redraw can keep. */
const drawnFrom = new WeakMap<Element, string>();
/** Periods whose node no longer matches its markup (an editor was there, rows were moved by hand). */
const stalePeriods = new Set<number>();
/** Every item of the drawn plan by id, for the editors, search and moves. */
const drawnItems = new Map<string, PlanItem>();
let drawnFigures: PlanFigures | null = null;

export function itemById(id: string): PlanItem | undefined {
  return drawnItems.get(id);
}

/** The figures of the plan as last drawn. */
export function currentFigures(): PlanFigures | null {
  return drawnFigures;
}

/** Makes the next redraw rebuild this period's node. */
export function invalidatePeriod(periodIdx: number): void {
  stalePeriods.add(periodIdx);
}

/** Draws the whole dashboard from memory. */
export function drawDashboard(): void {
  const plan = dashboard.plan;
  if (!plan?.exists) {
    drawnFigures = null;
    byId("dash-has-plan").hidden = true;
    drawNoPlan(plan);
    return;
  }
  byId("dash-welcome").replaceChildren();
  byId("dash-no-plan").hidden = true;
  byId("dash-has-plan").hidden = false;
  byId("dash-plan-title").textContent = plan.dateRange || "Financial Plan";

  const figures = planFigures(plan);
  drawnFigures = figures;
  drawBalanceBar(figures);
  drawLowestBalance(figures);
  drawStatementAlert();
  drawDueSoon(figures.periods.map((period) => period.week), figures.today);
  drawEndedBar(figures);
  drawPeriods(figures);
  refreshSearch();
}

function drawBalanceBar(figures: PlanFigures): void {
  byId("dash-balance-bar").hidden = !figures.showBalances;
  byId("dash-balance-note").hidden = !figures.showBalances;
  byId("dash-balance-value").textContent = formatMoney(figures.startingBalance);
}

function drawLowestBalance(figures: PlanFigures): void {
  const line = byId("dash-lowest");
  const lowest = figures.lowest;
  line.hidden = lowest === null;
  if (!lowest) return;
  line.classList.toggle("is-negative", lowest.balance < 0);
  line.replaceChildren(
    "Lowest balance ",
    Object.assign(document.createElement("strong"), { textContent: formatMoney(lowest.balance) }),
    lowPointWords(lowest, figures.today),
  );
}

function tagLookup(): (refId: string) => readonly Tag[] {
  if (!state.showTags) return () => [];
  const tags = new Map(state.tags.map((tag) => [tag.id, tag]));
  const byExpense = new Map<string, Tag[]>();
  for (const expense of state.expenses) {
    const known = expense.tagIDs.map((id) => tags.get(id)).filter((tag): tag is Tag => tag !== undefined);
    if (known.length > 0) byExpense.set(expense.id, known);
  }
  return (refId) => (refId ? byExpense.get(refId) ?? [] : []);
}

function countOptions(preselected: number): string {
  return countChoices(dashboard.frequency)
    .choices.map((choice) => `<option value="${choice.value}"${choice.value === preselected ? " selected" : ""}>${choice.label}</option>`)
    .join("");
}

function extendHtml(): string {
  const options = countOptions(countChoices(dashboard.frequency).extendDefault);
  return (
    `<div class="plan-extend"><p>Reached the end of your plan? Add more pay periods.</p>` +
    `<div class="plan-extend-controls"><select id="dash-extend-count" class="select select-compact" aria-label="Pay periods to add">${options}</select>` +
    `<button type="button" id="dash-extend-btn" class="btn btn-secondary btn-sm">Add periods</button></div></div>`
  );
}

function drawPeriods(figures: PlanFigures): void {
  drawnItems.clear();
  const context: PeriodContext = { showBalances: figures.showBalances, formatMoney, tagsOf: tagLookup(), today: figures.today, isExpanded };
  const wanted: Array<{ key: string; html: string }> = [];
  for (const period of figures.periods) {
    for (const item of period.week.expenses) drawnItems.set(item.id, item);
    for (const item of period.week.income) drawnItems.set(item.id, item);
    wanted.push({ key: `period-${period.periodIdx}`, html: periodHtml(period, context) });
  }
  // A plan with nothing left to show (every period deleted or archived, or no
  // records yet) still offers a way on: a fresh plan, or periods at its end.
  if (wanted.length === 0) wanted.push({ key: `empty-${dashboard.frequency}`, html: emptyPlanHtml() });
  wanted.push({ key: `extend-${dashboard.frequency}`, html: extendHtml() });
  const container = byId("dash-weeks");
  const focus = rememberFocus(container);
  reconcile(container, wanted);
  stalePeriods.clear();
  restoreFocus(container, focus);
}

function emptyPlanHtml(): string {
  const options = countOptions(countChoices(dashboard.frequency).generateDefault);
  return (
    `<div class="plan-empty"><p>${EMPTY_PLAN_TEXT}</p>` +
    `<div class="plan-extend-controls"><label for="dash-regen-count" class="field-label">Generate for</label>` +
    `<select id="dash-regen-count" class="select select-compact">${options}</select>` +
    `<button type="button" id="dash-regen-btn" class="btn btn-primary btn-sm">Generate Plan</button></div></div>`
  );
}

const template = document.createElement("template");

/** Builds the nodes of many pieces of markup with one parse (each piece is one element). */
function buildNodes(pieces: ReadonlyArray<{ key: string; html: string }>): Element[] {
  template.innerHTML = pieces.map((piece) => piece.html).join("");
  const nodes = Array.from(template.content.children);
  nodes.forEach((node, index) => {
    node.setAttribute("data-key", pieces[index].key);
    drawnFrom.set(node, pieces[index].html);
  });
  template.content.replaceChildren();
  return nodes;
}

/** Puts the wanted nodes in order, keeping every existing node whose markup is unchanged. */
function reconcile(container: HTMLElement, wanted: ReadonlyArray<{ key: string; html: string }>): void {
  const existing = new Map<string, Element>();
  for (const child of Array.from(container.children)) {
    const key = child.getAttribute("data-key");
    if (key) existing.set(key, child);
  }
  const kept = wanted.map(({ key, html }) => {
    const old = existing.get(key);
    const period = old?.getAttribute("data-period");
    const stale = period !== null && period !== undefined && stalePeriods.has(Number(period));
    return old && !stale && drawnFrom.get(old) === html ? old : null;
  });
  const built = buildNodes(wanted.filter((_, index) => kept[index] === null));
  const nodes = kept.map((node) => node ?? built.shift()!);
  nodes.forEach((node, index) => {
    const present = container.children[index];
    if (present !== node) container.insertBefore(node, present ?? null);
  });
  while (container.children.length > nodes.length) container.lastElementChild!.remove();
}

/** A selector that finds the focused control again after its node was rebuilt. */
function rememberFocus(container: HTMLElement): string | null {
  const active = document.activeElement;
  if (!(active instanceof HTMLElement) || !container.contains(active)) return null;
  if (active.id) return `#${CSS.escape(active.id)}`;
  const row = active.closest<HTMLElement>("[data-id]");
  if (row) {
    const rowSelector = `[data-id="${CSS.escape(row.dataset.id ?? "")}"]`;
    if (active === row) return rowSelector;
    for (const part of ["plan-paid", "plan-disable"]) if (active.classList.contains(part)) return `${rowSelector} .${part}`;
    return rowSelector;
  }
  const period = active.closest<HTMLElement>("[data-period]");
  const action = active.dataset.action;
  if (period && action) return `[data-period="${period.dataset.period}"] [data-action="${action}"]`;
  return null;
}

function restoreFocus(container: HTMLElement, selector: string | null): void {
  if (!selector) return;
  const active = document.activeElement;
  if (active && active !== document.body && container.contains(active)) return;
  container.querySelector<HTMLElement>(selector)?.focus({ preventScroll: true });
}

/** Focuses an item's row (or its paid box) once it is drawn. */
export function focusRow(id: string): void {
  const row = byId("dash-weeks").querySelector<HTMLElement>(`[data-id="${CSS.escape(id)}"]`);
  (row?.querySelector<HTMLElement>(".plan-paid") ?? row)?.focus({ preventScroll: false });
}
