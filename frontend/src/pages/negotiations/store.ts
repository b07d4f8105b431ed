// Taking what the backend returns: every change answers with the whole
// collector list (or one letter), which replaces the page's copy and redraws
// the page while it shows. A call that fails outright (Fenrow not answering)
// keeps the copy and says so in the window's notice.
import { api, currentPage, failureReason, keepingRowFocus, showNotice } from "../../shell";
import type { Negotiation, NegotiationEntry, NegotiationLetter } from "../../types";
import { neg } from "./state";

let render: () => void = () => undefined;

/** Sets the routine that draws the page (registered once by the page module). */
export function onRender(draw: () => void): void {
  render = draw;
}

/** A pointer button or the Space key is down on the page: redrawing now would replace the control being pressed. */
let pressing = false;
let redrawWaiting = false;

/** Redraws the page when it is the one showing, keeping the keyboard's place in its tables and history. */
export function redrawIfShowing(): void {
  if (pressing) {
    redrawWaiting = true;
    return;
  }
  redrawWaiting = false;
  if (currentPage() === "negotiations") keepingRowFocus(render);
}

/**
 * Holds redraws while a press is under way, so an answer arriving between
 * pressing and releasing a box or button never swaps it for a new one and
 * swallows the click; the held redraw runs once the click has been handled.
 */
export function holdRedrawsWhilePressing(page: HTMLElement): void {
  const press = () => (pressing = true);
  const release = () => {
    if (!pressing) return;
    // After the click (or the change a released Space makes) has been handled.
    setTimeout(() => {
      pressing = false;
      if (redrawWaiting) redrawIfShowing();
    }, 0);
  };
  page.addEventListener("pointerdown", press);
  page.addEventListener("keydown", (event) => {
    if (event.key === " ") press();
  });
  for (const type of ["pointerup", "pointercancel"]) document.addEventListener(type, release);
  document.addEventListener("keyup", (event) => {
    if (event.key === " ") release();
  });
  window.addEventListener("blur", release);
}

let saving: Promise<unknown> = Promise.resolve();

/**
 * Runs the page's saves one after another: each is built only when its turn
 * comes, from the list the previous save answered, so no save sends a copy
 * older than what an earlier one stored. Resolves with null once the answer
 * is taken, or with the reason the save failed.
 */
export function saveInTurn(call: () => Promise<Negotiation[]>): Promise<string | null> {
  const turn = saving.then(async () => {
    try {
      takeNegotiations(await call());
      return null;
    } catch (error) {
      console.warn("saving a collector:", error);
      return failureReason(error);
    }
  });
  saving = turn;
  return turn;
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

/** Fields to change, or how to change them from the collector as then stored (a list such as its accounts). */
export type CollectorChanges = Partial<Negotiation> | ((stored: Negotiation) => Partial<Negotiation>);

/**
 * Saves the collector with the changed fields laid over it as stored when the
 * save's turn comes (its history is never sent); false, with a notice, when
 * the save failed or the collector is gone.
 */
export async function saveCollector(recordId: string, changes: CollectorChanges): Promise<boolean> {
  return saveAnnounced("Couldn't save", () => {
    const record = neg.list.find((candidate) => candidate.id === recordId);
    if (!record) throw new Error("that collector no longer exists");
    const changed = typeof changes === "function" ? changes(record) : changes;
    return api.negotiations.save({ ...record, ...changed, entries: [] });
  });
}

/** Saves an entry with the changed fields laid over it as stored when the save's turn comes; its attachments stay. */
export async function saveEntryChanges(entryId: string, changes: Partial<NegotiationEntry>): Promise<boolean> {
  return saveAnnounced("Couldn't save", () => {
    const entry = neg.list.flatMap((record) => record.entries).find((candidate) => candidate.id === entryId);
    if (!entry) throw new Error("that entry no longer exists");
    return api.negotiations.saveEntry({ ...entry, ...changes }, [], []);
  });
}

async function saveAnnounced(prefix: string, call: () => Promise<Negotiation[]>): Promise<boolean> {
  const failure = await saveInTurn(call);
  if (failure === null) return true;
  showNotice(`${prefix}: ${failure}`);
  // The controls go back to what is stored.
  redrawIfShowing();
  return false;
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
