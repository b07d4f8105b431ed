// The shared confirm dialog, the busy overlay, and opening and closing the
// page's dialogs (native <dialog> elements, so focus stays inside them while
// open and returns to where it was when they close).
import { hasBackend } from "../backend/facade";
import { isolate } from "../logic/html";
import { afterTwoFrames, byId, maybeById, setIsolatedText } from "./dom";
import { focusRowSpot, rowSpotOf, type RowSpot } from "./focus-return";

/** Every dialog Escape closes; pages add theirs to the markup under these ids. */
const ESCAPE_CLOSES = [
  "exp-modal", "inc-modal", "cc-modal", "loan-modal", "acct-modal", "confirm-modal", "db-modal", "tag-modal",
  "neg-modal", "neg-entry-modal", "neg-letter-modal", "neg-sent-modal", "neg-sender-modal",
  "tx-send-modal", "tx-recv-modal", "shortcuts-modal",
];

const escapeHandlers: Array<() => void> = [];

/** Adds something else Escape should close (a viewer, a pop-up menu). */
export function onEscape(handler: () => void): void {
  escapeHandlers.push(handler);
}

export function showDialog(id: string): void {
  const dialog = byId(id);
  if (dialog instanceof HTMLDialogElement) {
    if (!dialog.open) dialog.showModal();
  } else {
    dialog.hidden = false;
  }
}

export function hideDialog(id: string): void {
  const dialog = maybeById(id);
  if (!dialog) return;
  if (dialog instanceof HTMLDialogElement) dialog.close();
  else dialog.hidden = true;
}

/** Escape: hides every dialog and whatever else asked to be closed by it. */
export function closeAllDialogs(): void {
  for (const id of ESCAPE_CLOSES) hideDialog(id);
  for (const handler of escapeHandlers) handler();
}

type ConfirmedAction = () => unknown;
let pendingAction: ConfirmedAction | null = null;
// The row control that asked: a list redrawn while the question is open
// replaces it, and the dialog would return the focus to the removed one.
let askedFrom: RowSpot | null = null;

/**
 * Asks before doing something: shows the message and a button with the
 * label; the action runs only when the user presses that button.
 */
export function confirmAction(message: string, label: string, action: ConfirmedAction): void {
  byId("confirm-title").textContent = /^\w+$/.test(label) ? `Confirm ${label}` : "Please Confirm";
  setIsolatedText(byId("confirm-msg"), message);
  const yes = byId("confirm-yes");
  const destructive = /^(Delete|Remove)\b/.test(label);
  yes.textContent = label;
  yes.classList.toggle("btn-danger", destructive);
  yes.classList.toggle("btn-primary", !destructive);
  pendingAction = action;
  if (!byId<HTMLDialogElement>("confirm-modal").open) askedFrom = rowSpotOf(document.activeElement);
  showDialog("confirm-modal");
  // Enter must never delete by accident: a destructive question starts on Cancel.
  byId(destructive ? "confirm-no" : "confirm-yes").focus();
}

/** Asks before deleting the named record, which Undo can bring back. */
export function confirmDelete(name: string, action: ConfirmedAction): void {
  confirmAction(`Delete "${isolate(name)}"? You can undo this afterwards.`, "Delete", action);
}

/** Asks before deleting what no undo brings back (a database file). */
export function confirmPermanentDelete(name: string, action: ConfirmedAction): void {
  confirmAction(`Delete "${isolate(name)}"? This cannot be undone.`, "Delete", action);
}

function dismissConfirm(): void {
  pendingAction = null;
  hideDialog("confirm-modal");
  // At once: the dialog's close event, which also covers Escape, comes a task later.
  focusRowSpot(askedFrom);
}

async function runConfirmed(): Promise<void> {
  const action = pendingAction;
  dismissConfirm();
  try {
    await action?.();
  } catch (error) {
    console.error("confirmed action:", error);
  }
}

export function attachConfirmDialog(): void {
  byId("confirm-yes").addEventListener("click", () => void runConfirmed());
  byId("confirm-no").addEventListener("click", dismissConfirm);
  byId("confirm-close").addEventListener("click", dismissConfirm);
  // Closing by Escape must forget the action as well; a dialog already
  // reopened by a follow-up question keeps that question's action.
  const dialog = byId<HTMLDialogElement>("confirm-modal");
  dialog.addEventListener("close", () => {
    if (dialog.open) return;
    pendingAction = null;
    focusRowSpot(askedFrom);
  });
}

let overlayUsers = 0;

/**
 * Shows the busy overlay with the text while the task runs, and hides it
 * when the task ends, also when it fails. Returns (or throws) the task's outcome.
 */
export async function withLoadingOverlay<T>(text: string | undefined, task: () => T | Promise<T>): Promise<T> {
  const overlay = byId("plan-loading");
  byId("plan-loading-text").textContent = text ?? "Generating plan…";
  overlay.hidden = false;
  overlayUsers += 1;
  try {
    // The program's calls run outside this thread, so the overlay paints
    // while they do; only the page's stand-in backend works in this thread
    // and must let it paint first.
    if (!hasBackend()) await afterTwoFrames();
    return await task();
  } finally {
    overlayUsers -= 1;
    if (overlayUsers === 0) overlay.hidden = true;
  }
}
