// Keeping the keyboard user's place when a record list is redrawn. A redraw
// replaces every row, so the control that had the focus (or that opened a
// dialog) is gone and the browser would drop the focus to the page body.
// Rows carry `data-record-id` and their controls `data-control`; the spot is
// found again by those: the same control of the same record, else of the
// row now at its place, else the list's add button.

export interface RowSpot {
  containerId: string;
  recordId: string;
  control: string;
  index: number;
}

let noted: RowSpot | null = null;

/** Where a row control is, to find it again after a redraw; null outside the rows of a record list. */
export function rowSpotOf(element: Element | null): RowSpot | null {
  const row = element?.closest<HTMLElement>("[data-record-id]");
  const container = row?.parentElement?.closest<HTMLElement>("[id]");
  if (!row || !container || !(element instanceof HTMLElement)) return null;
  const rows = [...container.querySelectorAll("[data-record-id]")];
  return {
    containerId: container.id,
    recordId: row.dataset.recordId ?? "",
    control: element.closest<HTMLElement>("[data-control]")?.dataset.control ?? "",
    index: rows.indexOf(row),
  };
}

/** Remembers the row control the user acted on, for an action whose redraw comes later (after a dialog closes). */
export function noteRowSpot(element: Element | null = document.activeElement): void {
  noted = rowSpotOf(element);
}

/**
 * The focus is on nothing the user can see: the page body, a removed row, or
 * a field of a dialog that just closed (the browser moves the focus off it
 * only at its next rendering).
 */
function focusLost(): boolean {
  const active = document.activeElement;
  return !active || active === document.body || !active.isConnected || active.closest("dialog:not([open])") !== null;
}

/** The list's add button: `data-add-button` on the list, else "{prefix}-btn-add" for a "{prefix}-table". */
function addButtonOf(container: HTMLElement): HTMLElement | null {
  const id = container.dataset.addButton ?? container.id.replace(/-table$/, "-btn-add");
  return document.getElementById(id);
}

/** Puts the focus back on the noted spot when it fell to the page body; does nothing otherwise. */
export function returnToRowSpot(spot: RowSpot | null = noted): void {
  noted = null;
  focusRowSpot(spot);
}

/** Puts the focus on the spot when it fell to the page body; does nothing otherwise. */
export function focusRowSpot(spot: RowSpot | null): void {
  if (!spot || !focusLost()) return;
  const container = document.getElementById(spot.containerId);
  if (!container) return;
  const rows = [...container.querySelectorAll<HTMLElement>("[data-record-id]")];
  const row = rows.find((candidate) => candidate.dataset.recordId === spot.recordId) ?? rows[Math.min(spot.index, rows.length - 1)];
  const usable = (element: HTMLElement | null | undefined) => (element && !(element as HTMLButtonElement).disabled ? element : null);
  const target =
    usable(row?.querySelector<HTMLElement>(`[data-control="${spot.control}"]`)) ??
    usable(row?.querySelector<HTMLElement>("button")) ??
    addButtonOf(container);
  target?.focus();
}

/** Runs a redraw of record lists and keeps the focus on the row control that had it (or the nearest one). */
export function keepingRowFocus(redraw: () => void): void {
  const spot = rowSpotOf(document.activeElement) ?? noted;
  redraw();
  if (focusLost()) returnToRowSpot(spot);
}
