// Moving items: drag and drop with the mouse, and the same moves from the
// keyboard (Alt+Up/Down within the list, Alt+Shift+Up/Down to the previous
// or next period). Expense rows and separators move within expense lists,
// income rows within income lists (a period's summary block); a row never
// lands in a list of the other type.
import { api, byId } from "../../shell";
import type { PlanData } from "../../types";
import { dashboard, runPlanOperation, showPlan, storePlan } from "./plan-state";
import { insertedIds, reorderedIds } from "./reorder";
import { invalidatePeriod } from "./view";

type ListType = "expense" | "income";

interface Dragged {
  id: string;
  list: ListType;
  periodIdx: number;
  row: HTMLElement;
}

let dragged: Dragged | null = null;
let highlighted: Element | null = null;

const periodOf = (element: Element): number => Number(element.closest<HTMLElement>("[data-period]")?.dataset.period ?? -1);

/** The rows of a list (the drop area of its type) in the order drawn. */
function listRows(area: Element, list: ListType): HTMLElement[] {
  const holder = list === "expense" ? area : area.querySelector(".period-income");
  return Array.from(holder?.querySelectorAll<HTMLElement>(`:scope > [data-id][data-list="${list}"]`) ?? []);
}

const idsOf = (rows: readonly HTMLElement[]) => rows.map((row) => row.dataset.id ?? "");

interface DropTarget {
  area: HTMLElement;
  row: HTMLElement | null;
}

/** Where a drop would land under the pointer, or null when it may not land there. */
function dropTarget(under: EventTarget | null): DropTarget | null {
  if (!dragged || !(under instanceof Element)) return null;
  const row = under.closest<HTMLElement>("[data-id]");
  if (row === dragged.row) return null;
  const area = under.closest<HTMLElement>("[data-drop]");
  if (!area || area.dataset.drop !== dragged.list) return null;
  if (row && row.dataset.list === dragged.list) return { area, row };
  return { area, row: null };
}

function highlight(element: Element | null): void {
  if (highlighted === element) return;
  highlighted?.classList.remove("is-drop-target");
  highlighted = element;
  highlighted?.classList.add("is-drop-target");
}

function endDrag(): void {
  highlight(null);
  dragged?.row.classList.remove("is-dragging");
  dragged = null;
}

/** Runs the calls of one move one after another and draws the last plan they return. */
async function runMoves(what: string, calls: Array<() => Promise<PlanData>>): Promise<void> {
  const plan = await runPlanOperation(what, async () => {
    let last: PlanData | null = null;
    for (const call of calls) {
      try {
        last = await call();
      } catch (error) {
        // The move may have landed before the reorder failed: draw what the backend holds.
        if (last) storePlan(last);
        throw error;
      }
    }
    return last!;
  });
  // A failed move redraws the plan as last known, putting rows moved ahead of the answer back.
  if (!plan && dashboard.plan) showPlan(dashboard.plan);
}

function reorderWithin(area: HTMLElement, list: ListType, id: string, targetId: string): void {
  const rows = listRows(area, list);
  const order = reorderedIds(idsOf(rows), id, targetId);
  // The new order shows at once; the plan the backend returns then adds the period's "Modified" badge.
  const holder = rows[0].parentElement!;
  const byRowId = new Map(rows.map((row) => [row.dataset.id, row]));
  const anchor = rows[rows.length - 1].nextSibling;
  // Moving a node takes the focus out of it; a keyboard move keeps it on the moved row.
  const focused = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  for (const rowId of order) holder.insertBefore(byRowId.get(rowId)!, anchor);
  if (focused?.isConnected && document.activeElement !== focused) focused.focus({ preventScroll: true });
  invalidatePeriod(periodOf(area));
  void runMoves("reorder the items", [() => api.plan.reorder(order)]);
}

function moveAcross(area: HTMLElement, list: ListType, id: string, targetId: string | null, targetPeriod: number): void {
  const calls: Array<() => Promise<PlanData>> = [() => api.plan.moveItem(id, targetPeriod)];
  if (targetId !== null) {
    const order = insertedIds(idsOf(listRows(area, list)), id, targetId);
    calls.push(() => api.plan.reorder(order));
  }
  void runMoves("move the item", calls);
}

function onDrop(event: DragEvent): void {
  const target = dropTarget(event.target);
  const source = dragged;
  if (!target || !source) return;
  event.preventDefault();
  endDrag();
  const targetPeriod = periodOf(target.area);
  const targetId = target.row?.dataset.id ?? null;
  if (targetPeriod !== source.periodIdx) moveAcross(target.area, source.list, source.id, targetId, targetPeriod);
  else if (targetId !== null) reorderWithin(target.area, source.list, source.id, targetId);
}

/** Alt+Up/Down: one place up or down the list; Alt+Shift+Up/Down: to the end of the previous or next period's list. */
export function moveByKey(row: HTMLElement, down: boolean, acrossPeriods: boolean): void {
  const id = row.dataset.id ?? "";
  const list = row.dataset.list as ListType;
  const section = row.closest<HTMLElement>("[data-period]");
  if (!section || dashboard.editing) return;
  if (acrossPeriods) {
    const sections = Array.from(byId("dash-weeks").querySelectorAll<HTMLElement>(":scope > [data-period]"));
    const next = sections[sections.indexOf(section) + (down ? 1 : -1)];
    if (next) void runMoves("move the item", [() => api.plan.moveItem(id, Number(next.dataset.period))]);
    return;
  }
  const area = section.querySelector<HTMLElement>(`[data-drop="${list}"]`)!;
  const ids = idsOf(listRows(area, list));
  const neighbour = ids[ids.indexOf(id) + (down ? 1 : -1)];
  if (neighbour !== undefined) reorderWithin(area, list, id, neighbour);
}

export function attachMoves(): void {
  const weeks = byId("dash-weeks");
  weeks.addEventListener("dragstart", (event) => {
    const row = (event.target as Element).closest?.<HTMLElement>("[data-id][draggable]");
    if (!row || dashboard.editing) {
      event.preventDefault();
      return;
    }
    dragged = { id: row.dataset.id ?? "", list: row.dataset.list as ListType, periodIdx: periodOf(row), row };
    row.classList.add("is-dragging");
    if (event.dataTransfer) {
      event.dataTransfer.effectAllowed = "move";
      event.dataTransfer.setData("text/plain", row.dataset.id ?? "");
    }
  });
  weeks.addEventListener("dragover", (event) => {
    const target = dropTarget(event.target);
    highlight(target ? target.row ?? target.area : null);
    if (!target) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "move";
  });
  weeks.addEventListener("drop", onDrop);
  weeks.addEventListener("dragend", endDrag);
  weeks.addEventListener("dragleave", (event) => {
    if (!weeks.contains(event.relatedTarget as Node | null)) highlight(null);
  });
}
