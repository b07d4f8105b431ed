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

/**
 * The place in the list of the bill just ticked there: the redraw that takes
 * it out puts the focus on the bill now in that place, or on the list's
 * heading when none is left (the tick box itself, gone, would drop the
 * focus to the page).
 */
let tickedAt: number | null = null;

export function drawDueSoon(weeks: readonly WeekData[], today: string): void {
  const entries = dueSoon(weeks, today);
  const list = byId("dash-due-soon-list");
  const section = byId("dash-due-soon");
  const focusAt = tickedAt ?? focusedPlace(list);
  tickedAt = null;
  // Emptied by a tick, the section stays for its heading to hold the focus, saying nothing is left.
  section.hidden = entries.length === 0 && focusAt === null;
  byId("dash-due-soon-none").hidden = entries.length > 0;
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
  if (focusAt === null) return;
  const boxes = list.querySelectorAll<HTMLElement>(".due-soon-paid");
  (boxes[Math.min(focusAt, boxes.length - 1)] ?? byId("dash-due-soon-title")).focus({ preventScroll: true });
}

/** The place of the item holding the focus in the list, or null when the focus is elsewhere. */
function focusedPlace(list: HTMLElement): number | null {
  const item = document.activeElement?.closest(".due-soon-item");
  if (!item || !list.contains(item)) return null;
  return [...list.children].indexOf(item);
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
    // Not disabled while the tick is stored: a disabled box would lose the focus to the page.
    if (box.getAttribute("aria-disabled") === "true") return;
    box.setAttribute("aria-disabled", "true");
    tickedAt = focusedPlace(list);
    void runPlanOperation("tick the item", () => api.plan.togglePaid(id)).then((plan) => {
      if (plan) return;
      tickedAt = null;
      box.checked = false;
      box.removeAttribute("aria-disabled");
    });
  });
  list.addEventListener("click", (event) => {
    const link = (event.target as Element).closest<HTMLElement>(".due-soon-link");
    if (!link) return;
    event.preventDefault();
    showRow(link.dataset.id ?? "", Number(link.dataset.period));
  });
}
