// The short list above the periods of bills due within a week and those
// overdue, each with its tick box and a link that brings its row into view
// and focuses it. Hidden when nothing is due.
import { api, byId, formatMoney } from "../../shell";
import { escapeHtml } from "../../logic/html";
import type { WeekData } from "../../types";
import { dueSoon } from "./forecast";
import { lateNote } from "./period-html";
import { openEnded } from "./ended-periods";
import { dashboard, runPlanOperation, showPlan } from "./plan-state";

export function drawDueSoon(weeks: readonly WeekData[], today: string): void {
  const entries = dueSoon(weeks, today);
  const section = byId("dash-due-soon");
  section.hidden = entries.length === 0;
  const list = byId("dash-due-soon-list");
  const focused = document.activeElement instanceof HTMLElement && list.contains(document.activeElement) ? document.activeElement.dataset.id : undefined;
  list.innerHTML = entries
    .map(({ item, overdue }) => {
      const name = escapeHtml(item.name);
      const id = escapeHtml(item.id);
      const late = lateNote(item);
      const due = late ? `<span class="plan-due plan-late">${escapeHtml(late)}</span>` : `<span class="plan-due">${escapeHtml(item.dueDate)}</span>`;
      const when = overdue ? `<span class="plan-overdue">Overdue</span>${late ? due : ""}` : due;
      return (
        `<li class="due-soon-item${overdue ? " is-overdue" : ""}">` +
        `<input type="checkbox" class="due-soon-paid" data-id="${id}" aria-label="Paid: ${name}${overdue ? " (overdue)" : ""}">` +
        `<a href="#" class="due-soon-link" data-id="${id}" data-period="${item.week}">${name}</a>` +
        `<span class="due-soon-amount">${escapeHtml(formatMoney(item.amount))}</span>${when}</li>`
      );
    })
    .join("");
  // A ticked bill leaves the list: the keyboard stays in it, on the next one.
  if (focused !== undefined) (list.querySelector<HTMLElement>(".due-soon-paid") ?? byId("dash-due-soon-title")).focus({ preventScroll: true });
}

function showRow(id: string, periodIdx: number): void {
  // A folded period is opened first, so its row exists to be shown.
  if (openEnded(periodIdx) && dashboard.plan) showPlan(dashboard.plan);
  focusRowOf(id);
}

function focusRowOf(id: string): void {
  const row = byId("dash-weeks").querySelector<HTMLElement>(`[data-id="${CSS.escape(id)}"]`);
  if (!row) return;
  row.scrollIntoView({ block: "center" });
  (row.querySelector<HTMLElement>(".plan-paid") ?? row).focus({ preventScroll: true });
}

export function attachDueSoon(): void {
  const list = byId("dash-due-soon-list");
  list.addEventListener("change", (event) => {
    const box = event.target as HTMLInputElement;
    if (!box.matches(".due-soon-paid")) return;
    const id = box.dataset.id ?? "";
    box.disabled = true;
    void runPlanOperation("tick the item", () => api.plan.togglePaid(id)).then((plan) => {
      if (plan) return;
      box.checked = false;
      box.disabled = false;
    });
  });
  list.addEventListener("click", (event) => {
    const link = (event.target as Element).closest<HTMLElement>(".due-soon-link");
    if (!link) return;
    event.preventDefault();
    showRow(link.dataset.id ?? "", Number(link.dataset.period));
  });
}
