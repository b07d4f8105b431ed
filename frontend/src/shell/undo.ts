// Taking changes back: after every change the notice at the foot of the
// window offers "Undo"; Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) outside text
// fields undo and redo. The history lives in the database (the backend's
// undo steps); the page only offers its newest step and, once a step is
// taken back or made again, reloads whatever it shows.
import { api, listenToCalls } from "../backend/facade";
import { mayAddUndoStep } from "../logic/undo-steps";
import type { HistoryStep, UndoState } from "../types";
import { focusRowSpot, rowSpotOf } from "./focus-return";
import { failureReason, hideChangeNotice, showChangeNotice, showNotice } from "./notice";

type Reload = () => Promise<void>;

let reloadEverything: Reload = async () => {};
/** The newest step already offered, so a change that added none offers nothing. */
let offeredId = 0;
/** The change too large to keep that was already reported. */
let notKeptId = 0;
/** Checks run one after another, so a slow answer never offers an older step. */
let checking: Promise<void> = Promise.resolve();

async function offerNewestStep(): Promise<void> {
  const { undo, notKept } = await api.history.state();
  if (notKept && notKept.id !== notKeptId) {
    notKeptId = notKept.id;
    offeredId = 0;
    hideChangeNotice();
    showNotice(`${notKept.label} · This change can't be undone`);
    return;
  }
  if (!undo || undo.id === offeredId) return;
  offeredId = undo.id;
  showChangeNotice(undo.label, "Undo", () => void undoChange(undo.id));
}

function afterCall(operation: Parameters<typeof mayAddUndoStep>[0]): void {
  if (!mayAddUndoStep(operation)) return;
  checking = checking.then(offerNewestStep).catch((error: unknown) => console.warn("GetUndoState:", error));
}

async function settle(state: UndoState, done: string, step: HistoryStep | null, again: () => void): Promise<void> {
  offeredId = state.undo?.id ?? 0;
  // The reload redraws every list: a row control that had the focus (Ctrl+Z pressed on it) gets it back.
  const spot = rowSpotOf(document.activeElement);
  try {
    await reloadEverything();
    focusRowSpot(spot);
  } finally {
    if (step) showChangeNotice(done, done.startsWith("Undone") ? "Redo" : "Undo", again);
  }
}

/** Takes back the newest change (expectedId: the one the notice offered, 0 for the newest). */
export async function undoChange(expectedId = 0): Promise<void> {
  try {
    const state = await api.history.undo(expectedId);
    await settle(state, `Undone: ${state.redo?.label ?? "the change"}`, state.redo, () => void redoChange(state.redo?.id ?? 0));
  } catch (error) {
    hideChangeNotice();
    showNotice(`Can't undo: ${failureReason(error)}`);
  }
}

/** Makes again the change undone last. */
export async function redoChange(expectedId = 0): Promise<void> {
  try {
    const state = await api.history.redo(expectedId);
    await settle(state, `Redone: ${state.undo?.label ?? "the change"}`, state.undo, () => void undoChange(state.undo?.id ?? 0));
  } catch (error) {
    hideChangeNotice();
    showNotice(`Can't redo: ${failureReason(error)}`);
  }
}

/** Typing keeps the field's own undo; a dialog's form is not the household's data yet. */
function belongsToAField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) return !["button", "checkbox", "radio", "submit", "reset"].includes(target.type);
  return target.closest("dialog[open]") !== null;
}

/** Handles Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y; true when it took the key. */
export function handleUndoKeys(event: KeyboardEvent): boolean {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || belongsToAField(event.target)) return false;
  if (document.querySelector("dialog[open]")) return false;
  const key = event.key.toLowerCase();
  if (key === "z" && !event.shiftKey) void undoChange();
  else if ((key === "z" && event.shiftKey) || (key === "y" && !event.shiftKey)) void redoChange();
  else return false;
  event.preventDefault();
  return true;
}

/** Starts offering undo after changes; reload refreshes every page's data after a step is taken back. */
export function attachUndo(reload: Reload): void {
  reloadEverything = reload;
  listenToCalls(afterCall);
  void api.history
    .state()
    .then((state) => {
      offeredId = state.undo?.id ?? 0;
    })
    .catch((error: unknown) => console.warn("GetUndoState:", error));
}
