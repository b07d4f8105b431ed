// The three letter dialogs: starting or copying a letter, marking one sent,
// and the sender's details that fill the letters' sender fields.
import { api, byId, failureReason, formatMoney, hideDialog, showDialog } from "../../shell";
import type { Negotiation, NegotiationLetter } from "../../types";
import { el, fill } from "./dom";
import { collectorOrder, isoDay } from "./figures";
import { collectorLabel, fillLetter, letterContext } from "./letter-fill";
import { missingFields, openLetter } from "./letter-view";
import { neg, selectedRecord } from "./state";
import { redrawIfShowing, takeLetter, takeNegotiations } from "./store";

const field = <T extends HTMLElement = HTMLInputElement>(id: string) => byId<T>(id);

// ---- New letter and copy ----

/** The collector a new letter is for (null for the library), or the letter being copied. */
let letterDialog: { mode: "new"; forRecord: Negotiation | null } | { mode: "copy"; sourceId: string } = { mode: "new", forRecord: null };
let titleTyped = false;
let making = false;

const libraryLetters = () => neg.letters.filter((letter) => !letter.negotiationId);

function openLetterDialog(): void {
  titleTyped = false;
  showDialog("neg-letter-modal");
  setTimeout(() => field("neg-lm-title").focus(), 50);
}

export function openNewLetterDialog(forRecord: Negotiation | null): void {
  letterDialog = { mode: "new", forRecord };
  byId("neg-lm-heading").textContent = "New Letter";
  byId("neg-lm-lead").textContent = forRecord
    ? `For ${collectorLabel(forRecord)}. Fields fill in from this collector.`
    : "Adds a letter to your library, ready to copy to any collector.";
  const from = field<HTMLSelectElement>("neg-lm-from");
  const library = libraryLetters();
  fill(from, ...library.map((letter) => el("option", { value: letter.id }, letter.title)), el("option", { value: "" }, "A blank page"));
  const first = forRecord ? library[0] : undefined;
  from.value = first?.id ?? "";
  field("neg-lm-title").value = first?.title ?? "";
  byId("neg-lm-from-group").hidden = false;
  byId("neg-lm-to-group").hidden = true;
  byId("neg-lm-submit").textContent = "Start Letter";
  openLetterDialog();
}

export function openCopyDialog(letter: NegotiationLetter): void {
  letterDialog = { mode: "copy", sourceId: letter.id };
  byId("neg-lm-heading").textContent = "Copy Letter";
  byId("neg-lm-lead").textContent = `Makes a new draft from “${letter.title}”. Its fields fill in from wherever it goes, and the original stays as it is.`;
  const ordered = collectorOrder(neg.list);
  const to = field<HTMLSelectElement>("neg-lm-to");
  fill(
    to,
    el("option", { value: "" }, "The letter library"),
    ordered.length ? el("optgroup", { label: "Collectors" }, ...ordered.map((record) => el("option", { value: record.id }, collectorLabel(record)))) : null,
  );
  const preselected = letter.negotiationId
    ? ordered.find((record) => record.id !== letter.negotiationId)
    : (selectedRecord() ?? ordered[0]);
  to.value = preselected?.id ?? "";
  field("neg-lm-title").value = letter.title;
  byId("neg-lm-from-group").hidden = true;
  byId("neg-lm-to-group").hidden = false;
  byId("neg-lm-submit").textContent = "Make a Copy";
  openLetterDialog();
}

async function makeLetter(): Promise<void> {
  if (making) return;
  const source =
    letterDialog.mode === "copy"
      ? neg.letters.find((letter) => letter.id === (letterDialog as { sourceId: string }).sourceId)
      : neg.letters.find((letter) => letter.id === field<HTMLSelectElement>("neg-lm-from").value);
  if (letterDialog.mode === "copy" && !source) return hideDialog("neg-letter-modal");
  const target = letterDialog.mode === "copy" ? field<HTMLSelectElement>("neg-lm-to").value : (letterDialog.forRecord?.id ?? "");
  const title = field("neg-lm-title").value.trim() || source?.title || "Untitled letter";
  making = true;
  try {
    const stored = await api.letters.save({
      id: "", negotiationId: target, accountId: "", title, body: source?.body ?? "", status: "draft", sentOn: "", sentChannel: "",
      sentText: "", entryId: "", createdAt: "", updatedAt: "",
    });
    hideDialog("neg-letter-modal");
    takeLetter(stored);
    await openLetter(stored, stored.negotiationId ? "main" : "library");
    setTimeout(() => {
      if (source) byId<HTMLInputElement>("neg-l-title").select();
      else byId("neg-l-body").focus();
    }, 50);
  } catch (error) {
    byId("neg-lm-lead").textContent = `Couldn't make the letter: ${failureReason(error)}`;
  } finally {
    making = false;
  }
}

// ---- Mark as sent ----

let sendingId = "";
let sending = false;

export function openSentDialog(letter: NegotiationLetter): void {
  sendingId = letter.id;
  field("neg-sent-date").value = isoDay(new Date());
  field<HTMLSelectElement>("neg-sent-channel").value = "letter";
  field("neg-sent-log").checked = true;
  byId("neg-sent-error").hidden = true;
  const missing = missingFields(letter);
  const warning = byId("neg-sent-missing");
  warning.hidden = missing.length === 0;
  warning.textContent = `Still blank: ${missing.join(", ")}. The kept copy will show ${missing.length === 1 ? "it" : "them"} in brackets.`;
  showDialog("neg-sent-modal");
}

async function markSent(): Promise<void> {
  if (sending) return;
  const letter = neg.letters.find((candidate) => candidate.id === sendingId);
  if (!letter) return hideDialog("neg-sent-modal");
  const date = field("neg-sent-date").value || isoDay(new Date());
  const [year, month, day] = date.split("-").map(Number);
  const body = letter.id === neg.letterId ? byId<HTMLTextAreaElement>("neg-l-body").value : letter.body;
  const text = fillLetter(
    body,
    { context: letterContext(letter, neg.list, formatMoney), sender: neg.sender, date: new Date(year, month - 1, day), money: formatMoney },
    false,
  ).text;
  sending = true;
  try {
    const stored = await api.letters.markSent(letter.id, date, field<HTMLSelectElement>("neg-sent-channel").value, text, field("neg-sent-log").checked);
    hideDialog("neg-sent-modal");
    takeLetter(stored);
    takeNegotiations(await api.negotiations.list());
  } catch (error) {
    const line = byId("neg-sent-error");
    line.textContent = `Couldn't mark it sent: ${failureReason(error)}`;
    line.hidden = false;
  } finally {
    sending = false;
  }
}

// ---- Sender ----

export function openSenderDialog(): void {
  const sender = neg.sender;
  field("neg-sender-name").value = sender.name;
  field<HTMLTextAreaElement>("neg-sender-address").value = sender.address;
  field("neg-sender-phone").value = sender.phone;
  field("neg-sender-email").value = sender.email;
  byId("neg-sender-error").hidden = true;
  showDialog("neg-sender-modal");
  field("neg-sender-name").focus();
}

async function saveSender(): Promise<void> {
  const value = (id: string) => field<HTMLInputElement | HTMLTextAreaElement>(id).value.trim();
  try {
    neg.sender = await api.letters.saveSender({
      name: value("neg-sender-name"), address: value("neg-sender-address"), phone: value("neg-sender-phone"), email: value("neg-sender-email"), saved: true,
    });
    hideDialog("neg-sender-modal");
    redrawIfShowing();
  } catch (error) {
    const line = byId("neg-sender-error");
    line.textContent = `Couldn't save: ${failureReason(error)}`;
    line.hidden = false;
  }
}

function onSubmit(dialogId: string, run: () => Promise<void>): void {
  byId(dialogId).querySelector("form")!.addEventListener("submit", (event) => {
    event.preventDefault();
    void run();
  });
}

export function attachLetterDialogs(): void {
  onSubmit("neg-letter-modal", makeLetter);
  onSubmit("neg-sent-modal", markSent);
  onSubmit("neg-sender-modal", saveSender);
  for (const [dialog, buttons] of [
    ["neg-letter-modal", ["neg-lm-close", "neg-lm-cancel"]],
    ["neg-sent-modal", ["neg-sent-close", "neg-sent-cancel"]],
    ["neg-sender-modal", ["neg-sender-close", "neg-sender-cancel"]],
  ] as const) {
    for (const id of buttons) byId(id).addEventListener("click", () => hideDialog(dialog));
  }
  field("neg-lm-title").addEventListener("input", () => (titleTyped = true));
  const from = field<HTMLSelectElement>("neg-lm-from");
  from.addEventListener("change", () => {
    if (titleTyped) return;
    field("neg-lm-title").value = neg.letters.find((letter) => letter.id === from.value)?.title ?? "";
  });
}
