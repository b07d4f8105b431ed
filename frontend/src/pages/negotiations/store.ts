// Taking what the backend returns: every change answers with the whole
// collector list (or one letter), which replaces the page's copy and redraws
// the page while it shows. A call that fails outright (Fenrow not answering)
// keeps the copy and says so in the window's notice.
import { api, currentPage, failureReason, keepingRowFocus, showNotice } from "../../shell";
import type { Negotiation, NegotiationLetter } from "../../types";
import { neg } from "./state";

let render: () => void = () => undefined;

/** Sets the routine that draws the page (registered once by the page module). */
export function onRender(draw: () => void): void {
  render = draw;
}

/** Redraws the page when it is the one showing, keeping the keyboard's place in its tables and history. */
export function redrawIfShowing(): void {
  if (currentPage() === "negotiations") keepingRowFocus(render);
}

/** Replaces the collector list (a non-list answer counts as empty) and redraws. */
export function takeNegotiations(list: Negotiation[]): void {
  neg.list = Array.isArray(list) ? list : [];
  redrawIfShowing();
}

/**
 * Runs a backend operation that answers with the collector list and takes the
 * list; false (with a notice) when the call itself failed.
 */
export async function changeNegotiations(label: string, call: () => Promise<Negotiation[]>): Promise<boolean> {
  try {
    takeNegotiations(await call());
    return true;
  } catch (error) {
    console.warn(`${label}:`, error);
    showNotice(`${label.startsWith("Delete") ? "Couldn't delete" : "Couldn't save"}: ${failureReason(error)}`);
    redrawIfShowing();
    return false;
  }
}

/** Saves the collector with the changed fields laid over it (its history is never sent). */
export function saveCollector(record: Negotiation, changes: Partial<Negotiation>): Promise<boolean> {
  return changeNegotiations("SaveNegotiation", () => api.negotiations.save({ ...record, ...changes, entries: [] }));
}

/** Newest change first, as the backend lists them; ties keep plain text order. */
function byUpdatedDescending(a: NegotiationLetter, b: NegotiationLetter): number {
  return a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0;
}

/** Puts one letter the backend returned into the list in place of its old copy. */
export function takeLetter(letter: NegotiationLetter): void {
  neg.letters = [letter, ...neg.letters.filter((other) => other.id !== letter.id)].sort(byUpdatedDescending);
}

/** Fetches the letters again (after a merge or a delete moved or removed some). */
export async function refreshLetters(): Promise<void> {
  try {
    const letters = await api.letters.list();
    neg.letters = Array.isArray(letters) ? letters : [];
  } catch (error) {
    console.warn("GetNegotiationLetters:", error);
  }
}
