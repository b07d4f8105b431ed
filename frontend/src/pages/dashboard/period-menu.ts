// The delete-or-archive menu of a period. It opens under the period's bin
// button; Archive acts at once, Delete asks first. A click elsewhere,
// scrolling or Escape closes it (Escape returns the focus to the button).
import { api, byId, confirmAction, onEscape } from "../../shell";
import { menuPosition } from "./menu-placement";
import { runPlanOperation } from "./plan-state";

let openFor: { periodIdx: number; label: string; button: HTMLElement } | null = null;

const menu = () => byId("period-action-menu");

function closeMenu(returnFocus: boolean): void {
  if (!openFor) return;
  const { button } = openFor;
  menu().hidden = true;
  openFor = null;
  if (returnFocus && button.isConnected) button.focus();
}

/** Opens the menu for a period under its button (or closes it when it is already open there). */
export function openPeriodMenu(button: HTMLElement, periodIdx: number, label: string): void {
  if (openFor?.button === button) {
    closeMenu(true);
    return;
  }
  openFor = { periodIdx, label, button };
  const element = menu();
  element.hidden = false;
  const place = menuPosition(button.getBoundingClientRect(), element.offsetWidth, document.documentElement.clientWidth);
  element.style.left = `${place.left}px`;
  element.style.top = `${place.top}px`;
  byId("period-action-archive").focus();
}

/** After a period went away, the keyboard lands on the menu button of the period now in its place. */
function focusPeriodAt(position: number): void {
  const buttons = Array.from(byId("dash-weeks").querySelectorAll<HTMLElement>('[data-action="menu"]'));
  (buttons[Math.min(position, buttons.length - 1)] ?? byId("dash-search-toggle")).focus();
}

function positionOf(button: HTMLElement): number {
  return Array.from(byId("dash-weeks").querySelectorAll('[data-action="menu"]')).indexOf(button);
}

async function archive(): Promise<void> {
  if (!openFor) return;
  const { periodIdx, button } = openFor;
  const position = positionOf(button);
  closeMenu(false);
  if (await runPlanOperation("archive the period", () => api.plan.archivePeriod(periodIdx))) focusPeriodAt(position);
}

function remove(): void {
  if (!openFor) return;
  const { periodIdx, label, button } = openFor;
  const position = positionOf(button);
  closeMenu(true);
  confirmAction(`Delete "${label}" and all its items? You can undo this afterwards.`, "Delete", async () => {
    if (await runPlanOperation("delete the period", () => api.plan.deletePeriod(periodIdx))) focusPeriodAt(position);
  });
}

export function attachPeriodMenu(): void {
  byId("period-action-archive").addEventListener("click", () => void archive());
  byId("period-action-delete").addEventListener("click", remove);
  menu().addEventListener("keydown", (event) => {
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    event.preventDefault();
    const items = Array.from(menu().querySelectorAll<HTMLElement>("[role=menuitem]"));
    const at = items.indexOf(document.activeElement as HTMLElement);
    items[(at + (event.key === "ArrowDown" ? 1 : -1) + items.length) % items.length].focus();
  });
  document.addEventListener("pointerdown", (event) => {
    const target = event.target as Node;
    if (openFor && !menu().contains(target) && !openFor.button.contains(target)) closeMenu(false);
  });
  // The menu is placed once; scrolling would leave it floating away from its button.
  byId("content").addEventListener("scroll", () => closeMenu(false), { passive: true });
  onEscape(() => closeMenu(true));
}
