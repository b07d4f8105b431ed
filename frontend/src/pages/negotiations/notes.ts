// The collector's notes, saved as the user types: every keystroke restarts an
// 800 ms wait, and the text is saved when the wait ends, when the field loses
// the focus, and before anything takes the user away (another collector, the
// list, another page, a reload or the window closing), so the last keystrokes
// are never lost.
import { byId } from "../../shell";
import { recordById, selectedRecord } from "./state";
import { saveCollector } from "./store";

const AUTOSAVE_MS = 800;
const SAVED_AS_YOU_TYPE = "saved as you type";
const EDITING = "editing…";

let timer: ReturnType<typeof setTimeout> | undefined;
/** The collector the typing belongs to, so a save after leaving it still goes to the right record. */
let typingFor = "";
/** Typed text not stored yet (waiting, or its save failed): a redraw must not put the stored notes over it. */
let unsaved = false;

const field = () => byId<HTMLTextAreaElement>("neg-d-notes");
const stateLine = () => byId("neg-d-notes-state");

function setState(text: string): void {
  stateLine().textContent = text;
}

/** Back to "saved as you type", as when a collector is opened. */
export function resetNotesState(): void {
  clearTimeout(timer);
  timer = undefined;
  typingFor = "";
  unsaved = false;
  setState(SAVED_AS_YOU_TYPE);
}

/** Shows the stored notes, unless the user is typing in the field or has typed text not stored yet. */
export function drawNotes(notes: string): void {
  const area = field();
  if (document.activeElement !== area && !unsaved) area.value = notes;
}

/** Saves the typed notes now when they differ from the stored ones; resolves once stored. */
export async function flushNotes(): Promise<void> {
  clearTimeout(timer);
  timer = undefined;
  const record = typingFor ? recordById(typingFor) : undefined;
  if (!record) return;
  const text = field().value;
  if (text === record.notes) {
    unsaved = false;
    if (stateLine().textContent === EDITING) setState(SAVED_AS_YOU_TYPE);
    return;
  }
  setState("saving…");
  const saved = await saveCollector(record.id, { notes: text });
  // Typing that went on during the save is still waiting for its own.
  if (field().value === text) unsaved = !saved;
  setState(saved ? "saved" : "not saved yet");
}

export function attachNotes(): void {
  const area = field();
  area.addEventListener("input", () => {
    typingFor = selectedRecord()?.id ?? "";
    unsaved = true;
    setState(EDITING);
    clearTimeout(timer);
    timer = setTimeout(() => void flushNotes(), AUTOSAVE_MS);
  });
  area.addEventListener("blur", () => void flushNotes());
  // A reload or the window closing: the save is started before the page goes.
  window.addEventListener("pagehide", () => void flushNotes());
  window.addEventListener("beforeunload", () => void flushNotes());
}
