// The letter library and one letter: the live preview of the page as it will
// print, the field and account pickers, saving as the user types, printing,
// copying the text, marking sent and back to draft, and deleting.
import { api, byId, confirmAction, failureReason, formatMoney, hostRuntime, isolate, printInFrame } from "../../shell";
import type { NegotiationLetter } from "../../types";
import { letterCells } from "./detail-view";
import { el, fill, stacked } from "./dom";
import { aboutText, accountLabel, personName, relativeText, shortDate } from "./figures";
import { CHANNEL_PHRASES, cleanTitle, collectorLabel, fillLetter, LETTER_FIELDS, letterContext, letterDocument, printName, sameBody } from "./letter-fill";
import { neg, recordById } from "./state";
import { redrawIfShowing, takeLetter } from "./store";

const AUTOSAVE_MS = 800;
const SAVED_AS_YOU_TYPE = "saved as you type";
const EDITING = "editing…";
const COPIED_FOR_MS = 1800;

let timer: ReturnType<typeof setTimeout> | undefined;

const titleField = () => byId<HTMLInputElement>("neg-l-title");
const bodyField = () => byId<HTMLTextAreaElement>("neg-l-body");

export function openLetterRecord(): NegotiationLetter | undefined {
  return neg.letterId ? neg.letters.find((letter) => letter.id === neg.letterId) : undefined;
}

function setState(text: string, failed = false): void {
  const line = byId("neg-l-state");
  line.textContent = text;
  line.classList.toggle("neg-error-text", failed);
}

function fillInput(letter: NegotiationLetter, date: Date) {
  return { context: letterContext(letter, neg.list, formatMoney), sender: neg.sender, date, money: formatMoney };
}

/** The letter as it goes out: a sent one's kept text, else its body (as typed, when open) filled as plain text. */
export function letterText(letter: NegotiationLetter, date = new Date()): string {
  if (letter.status === "sent") return letter.sentText;
  const body = letter.id === neg.letterId && neg.mode === "letter" ? bodyField().value : letter.body;
  return fillLetter(body, fillInput(letter, date), false).text;
}

/** The fields the stored body leaves blank. */
export function missingFields(letter: NegotiationLetter): string[] {
  return fillLetter(letter.body, fillInput(letter, new Date()), false).missing;
}

/** Saves the open letter's typed title and body when they differ from the stored ones. */
export async function flushLetter(): Promise<void> {
  clearTimeout(timer);
  timer = undefined;
  const letter = openLetterRecord();
  if (!letter || letter.status === "sent" || neg.mode !== "letter") return;
  const title = cleanTitle(titleField().value, letter.title);
  const body = bodyField().value;
  if (title === letter.title && body === letter.body) {
    if (byId("neg-l-state").textContent === EDITING) setState(SAVED_AS_YOU_TYPE);
    return;
  }
  await saveLetter({ ...letter, title, body });
}

async function saveLetter(changed: NegotiationLetter): Promise<void> {
  setState("saving…");
  try {
    const stored = await api.letters.save(changed);
    const typed = bodyField().value;
    takeLetter(neg.letterId === stored.id && sameBody(typed, stored.body) ? { ...stored, body: typed } : stored);
    setState("saved");
  } catch (error) {
    setState(`Couldn't save: ${failureReason(error)}`, true);
  }
  redrawIfShowing();
}

/** Opens a letter, returning later to the list or detail ("main") or to the library. */
export async function openLetter(letter: NegotiationLetter, returnTo: "main" | "library"): Promise<void> {
  await flushLetter();
  neg.letterId = letter.id;
  neg.letterReturn = returnTo;
  if (returnTo === "main" && letter.negotiationId && recordById(letter.negotiationId)) neg.selectedId = letter.negotiationId;
  neg.mode = "letter";
  setState(SAVED_AS_YOU_TYPE);
  titleField().value = letter.title;
  bodyField().value = letter.body;
  redrawIfShowing();
  byId("content").scrollTop = 0;
}

/** Leaves the letter view for the view it came from. */
export async function leaveLetter(): Promise<void> {
  await flushLetter();
  neg.mode = neg.letterReturn;
  neg.letterId = "";
  redrawIfShowing();
}

// ---- Library view ----

function drawSender(): void {
  const sender = neg.sender;
  const items = (
    [
      ["Name", sender.name],
      ["Mailing Address", sender.address],
      ["Phone", sender.phone],
      ["Email", sender.email],
    ] as const
  ).filter(([, value]) => value);
  fill(
    byId("neg-sender-details"),
    items.length
      ? el("dl", "neg-facts", ...items.flatMap(([label, value]) => [el("dt", "", label), el("dd", "neg-keep-lines", value)]))
      : el("p", "neg-quiet", "Not set yet. Use Edit to add the name and address that should go on letters."),
  );
  byId("neg-sender-sub").textContent =
    !sender.saved && items.length > 0 ? "From your Write Checks settings until you save your own." : "Who signs the letters, and where collectors should write back.";
}

export interface LibraryActions {
  copyLetter(letter: NegotiationLetter): void;
}

export function drawLibraryView(actions: LibraryActions, now = new Date()): void {
  const library = neg.letters.filter((letter) => !letter.negotiationId);
  byId("neg-lib-table").hidden = library.length === 0;
  byId("neg-lib-empty").hidden = library.length > 0;
  fill(
    byId<HTMLTableElement>("neg-lib-table").tBodies[0],
    ...library.map((letter) => {
      const copy = el("button", { type: "button", class: "row-action", title: "Start a draft of this letter for a collector", "data-control": "copy" }, "Copy to Collector…");
      copy.addEventListener("click", (event) => {
        event.stopPropagation();
        actions.copyLetter(letter);
      });
      const open = el("button", { type: "button", class: "neg-row-open", "data-control": "open" }, letter.title);
      const row = el(
        "tr",
        { class: "neg-click-row", "data-record-id": letter.id },
        el("td", "", el("span", "neg-main", open)),
        el("td", "", ...stacked(shortDate(letter.updatedAt, now), relativeText(letter.updatedAt, now))),
        el("td", "cell-actions", copy),
      );
      row.addEventListener("click", () => void openLetter(letter, "library"));
      return row;
    }),
  );
  const toCollectors = neg.letters.filter((letter) => letter.negotiationId && recordById(letter.negotiationId));
  byId("neg-lib-collector-card").hidden = toCollectors.length === 0;
  fill(
    byId<HTMLTableElement>("neg-lib-collector-table").tBodies[0],
    ...toCollectors.map((letter) => {
      const record = recordById(letter.negotiationId)!;
      const [title, status, changed] = letterCells(letter, record, now);
      const row = el(
        "tr",
        { class: "neg-click-row", "data-record-id": letter.id },
        title,
        el("td", "", ...stacked(record.collector, `for ${personName(record)}`)),
        status,
        changed,
      );
      row.addEventListener("click", () => void openLetter(letter, "library"));
      return row;
    }),
  );
  drawSender();
}

// ---- Letter view ----

function drawSubline(letter: NegotiationLetter, now: Date): void {
  const record = recordById(letter.negotiationId);
  let line = "";
  if (!letter.negotiationId) line = "In your letter library";
  else if (record && letter.status === "sent") {
    const about = aboutText(record, letter.accountId);
    line = `Sent ${shortDate(letter.sentOn, now)} ${CHANNEL_PHRASES[letter.sentChannel] ?? ""} to ${collectorLabel(record)}${about ? `, ${about}` : ""}`;
  } else if (record) line = `Draft for ${collectorLabel(record)}`;
  byId("neg-l-sub").textContent = line;
}

function drawPickers(letter: NegotiationLetter): void {
  const insert = byId<HTMLSelectElement>("neg-l-insert");
  if (insert.options.length === 0) {
    const group = (label: string, names: string[]) => el("optgroup", { label }, ...names.map((name) => el("option", { value: name }, name)));
    const names = (kind: string) => LETTER_FIELDS.filter((field) => field.group === kind).map((field) => field.name);
    fill(insert, el("option", { value: "" }, "Insert a field…"), group("From the collector", names("collector")), group("From the sender", names("sender")), group("Date", names("date")));
  }
  const record = recordById(letter.negotiationId);
  const account = byId<HTMLSelectElement>("neg-l-account");
  const offered = letter.status !== "sent" && record !== undefined && record.accounts.length > 1;
  account.hidden = !offered;
  if (!offered || !record) return;
  fill(
    account,
    el("option", { value: "" }, `About all ${record.accounts.length} accounts`),
    ...record.accounts.map((item, index) => el("option", { value: item.id }, `About ${accountLabel(item, index)}${item.resolved ? " (resolved)" : ""}`)),
  );
  account.value = record.accounts.some((item) => item.id === letter.accountId) ? letter.accountId : "";
}

function noteParts(missing: string[], contextLess: boolean, actions: LetterViewActions, letter: NegotiationLetter): Array<Node | string> {
  const parts: Array<Node | string> = [];
  const add = (part: Node | string) => parts.push(...(parts.length ? [" ", part] : [part]));
  if (missing.length > 0) add(`Not filled in yet: ${missing.join(", ")}.`);
  const collectorMissing = missing.some((name) => LETTER_FIELDS.find((field) => field.name === name)?.group === "collector");
  const senderMissing = missing.some((name) => LETTER_FIELDS.find((field) => field.name === name)?.group === "sender");
  if (collectorMissing) {
    const link = el("button", { type: "button", class: "link-button" }, "Edit the collector");
    link.addEventListener("click", () => actions.editCollector(letter.negotiationId));
    add(link);
  }
  if (senderMissing) {
    const link = el("button", { type: "button", class: "link-button" }, "Edit the sender");
    link.addEventListener("click", () => actions.editSender());
    add(link);
  }
  if (contextLess) add("Collector fields show by name here and fill in once the letter is copied to a collector.");
  return parts;
}

export interface LetterViewActions {
  editCollector(negotiationId: string): void;
  editSender(): void;
}

/** Redraws only the paper and its note (as the user types). */
function drawPaper(letter: NegotiationLetter, actions: LetterViewActions): void {
  const paper = byId("neg-l-paper");
  const note = byId("neg-l-note");
  if (letter.status === "sent") {
    paper.textContent = letter.sentText;
    fill(note, "This is the letter as it went out. To send something like it again, use Copy To.");
    note.hidden = false;
    return;
  }
  const input = fillInput(letter, new Date());
  const filled = fillLetter(bodyField().value, input, true);
  if (filled.text.trim()) paper.innerHTML = filled.text; // every user text in it is escaped by fillLetter
  else fill(paper, el("span", "neg-l-placeholder", "The letter shows here as it will print."));
  const parts = noteParts(filled.missing, input.context === null, actions, letter);
  fill(note, ...parts);
  note.hidden = parts.length === 0;
}

export function drawLetterView(letter: NegotiationLetter, actions: LetterViewActions, now = new Date()): void {
  const record = recordById(letter.negotiationId);
  const sent = letter.status === "sent";
  byId("neg-l-back-label").textContent = neg.letterReturn === "library" ? "Letter Library" : record ? record.collector : "All Collectors";
  const title = titleField();
  if (document.activeElement !== title) title.value = letter.title;
  title.readOnly = sent;
  drawSubline(letter, now);
  byId("neg-l-send").hidden = sent || !letter.negotiationId;
  byId("neg-l-reopen").hidden = !sent;
  byId("neg-l-editor").hidden = sent;
  byId("neg-l-grid").classList.toggle("neg-l-sent", sent);
  drawPickers(letter);
  drawPaper(letter, actions);
  letterViewActions = actions;
}

let letterViewActions: LetterViewActions = { editCollector: () => undefined, editSender: () => undefined };

function typed(): void {
  setState(EDITING);
  clearTimeout(timer);
  timer = setTimeout(() => void flushLetter(), AUTOSAVE_MS);
}

function insertField(name: string): void {
  const body = bodyField();
  const start = body.selectionStart ?? body.value.length;
  const end = body.selectionEnd ?? start;
  const text = `{${name}}`;
  body.setRangeText(text, start, end, "end");
  body.focus();
  typed();
  const letter = openLetterRecord();
  if (letter) drawPaper(letter, letterViewActions);
}

async function changeAccount(accountId: string): Promise<void> {
  await flushLetter();
  const letter = openLetterRecord();
  if (letter) await saveLetter({ ...letter, accountId });
}

async function printLetter(): Promise<void> {
  await flushLetter();
  const letter = openLetterRecord();
  if (!letter) return;
  const name = printName(letter.title, recordById(letter.negotiationId)?.person ?? "");
  printInFrame({
    html: letterDocument(letterText(letter), name, navigator.userAgent),
    title: name,
    readySelector: ".letter",
    frameTitle: "Printable letter",
    onFailure: (reason) => setState(`Couldn't print: ${reason}`, true),
  });
}

/** The window's own clipboard first; the web view's clipboard when that is missing or fails. */
async function copyToClipboard(text: string): Promise<boolean> {
  try {
    if (await hostRuntime()?.clipboardSetText(text)) return true;
  } catch (error) {
    console.warn("clipboardSetText:", error);
  }
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

async function copyText(): Promise<void> {
  await flushLetter();
  const letter = openLetterRecord();
  if (!letter) return;
  const button = byId("neg-l-copytext");
  button.textContent = (await copyToClipboard(letterText(letter))) ? "Copied" : "Couldn't copy";
  setTimeout(() => (button.textContent = "Copy Text"), COPIED_FOR_MS);
}

function reopenLetter(): void {
  confirmAction(
    "Turn this letter back into a draft you can edit? Its entry in the history stays. Delete that entry too if the letter never went out.",
    "Back to Draft",
    async () => {
      const letter = openLetterRecord();
      if (!letter) return;
      try {
        const stored = await api.letters.reopen(letter.id);
        takeLetter(stored);
        bodyField().value = stored.body;
      } catch (error) {
        console.warn("ReopenNegotiationLetter:", error);
      }
      setState(SAVED_AS_YOU_TYPE);
      redrawIfShowing();
    },
  );
}

function deleteQuestionFor(letter: NegotiationLetter): string {
  if (!letter.negotiationId) return `Delete “${isolate(letter.title)}” from your letter library? Drafts already copied from it stay as they are.`;
  if (letter.status === "sent") return `Delete the sent letter “${isolate(letter.title)}”? Its entry in the history stays. You can undo this afterwards.`;
  return `Delete the draft “${isolate(letter.title)}”? You can undo this afterwards.`;
}

function deleteLetter(): void {
  const letter = openLetterRecord();
  if (!letter) return;
  confirmAction(deleteQuestionFor(letter), "Delete", async () => {
    clearTimeout(timer);
    try {
      const letters = await api.letters.remove(letter.id);
      neg.letters = Array.isArray(letters) ? letters : [];
    } catch (error) {
      console.warn("DeleteNegotiationLetter:", error);
    }
    neg.mode = neg.letterReturn;
    neg.letterId = "";
    redrawIfShowing();
  });
}

export interface LetterButtons {
  copy(letter: NegotiationLetter): void;
  markSent(letter: NegotiationLetter): void;
}

export function attachLetterView(buttons: LetterButtons): void {
  const title = titleField();
  title.addEventListener("input", typed);
  title.addEventListener("keydown", (event) => {
    if (event.key === "Enter") title.blur();
  });
  title.addEventListener("blur", () => void flushLetter());
  const body = bodyField();
  body.addEventListener("input", () => {
    typed();
    const letter = openLetterRecord();
    if (letter) drawPaper(letter, letterViewActions);
  });
  body.addEventListener("blur", () => void flushLetter());
  const insert = byId<HTMLSelectElement>("neg-l-insert");
  insert.addEventListener("change", () => {
    if (insert.value) insertField(insert.value);
    insert.value = "";
  });
  const account = byId<HTMLSelectElement>("neg-l-account");
  account.addEventListener("change", () => void changeAccount(account.value));
  byId("neg-l-back").addEventListener("click", () => void leaveLetter());
  byId("neg-l-print").addEventListener("click", () => void printLetter());
  byId("neg-l-copytext").addEventListener("click", () => void copyText());
  byId("neg-l-reopen").addEventListener("click", reopenLetter);
  byId("neg-l-delete").addEventListener("click", deleteLetter);
  byId("neg-l-copy").addEventListener("click", async () => {
    await flushLetter();
    const letter = openLetterRecord();
    if (letter) buttons.copy(letter);
  });
  byId("neg-l-send").addEventListener("click", async () => {
    await flushLetter();
    const letter = openLetterRecord();
    if (letter && letter.status !== "sent" && letter.negotiationId) buttons.markSent(letter);
  });
  window.addEventListener("pagehide", () => void flushLetter());
}
