// The entry form: a letter, call, offer or note for the open collector, with
// attachments from the file chooser, dropped files and pasted screenshots.
// Pasting or dropping on an open collector starts a new entry with the files.
import {
  amountFieldText,
  api,
  byId,
  formatMoney,
  hideDialog,
  isolate,
  noteRowSpot,
  paintCurrencySymbol,
  parseAmount,
  returnToRowSpot,
  setIsolatedText,
  showDialog,
} from "../../shell";
import type { Negotiation, NegotiationAttachment, NegotiationEntry } from "../../types";
import { refreshDatabaseSize } from "../../shell/database-size";
import { formChip, readAttachment, type PendingAttachment } from "./attachments";
import { pasteKey } from "./detail-view";
import { el, fill } from "./dom";
import { accountLabel, isoDay } from "./figures";
import { attachmentName, buildEntry, offerHint, oversizeMessage, refusalOf } from "./entry-logic";
import { neg, recordById } from "./state";
import { saveInTurn } from "./store";

let recordId = "";
let editing: NegotiationEntry | null = null;
let pending: PendingAttachment[] = [];
let removedIds: string[] = [];
/** The files being read, one after another so they join the form in the order they were chosen. */
let reads: Promise<void> = Promise.resolve();
let submitting = false;
/** Counts the form's openings, so a file read that ends after its form closed is dropped. */
let session = 0;

const field = <T extends HTMLElement = HTMLInputElement>(id: string) => byId<T>(id);
const value = (id: string) => field<HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement>(id).value;

export function entryFormOpen(): boolean {
  return byId<HTMLDialogElement>("neg-entry-modal").open;
}

function record(): Negotiation | undefined {
  return recordById(recordId);
}

function drawAccounts(owner: Negotiation): void {
  const select = field<HTMLSelectElement>("neg-e-account");
  const several = owner.accounts.length > 1;
  fill(
    select,
    el("option", { value: "" }, several ? `All ${owner.accounts.length} accounts` : "All accounts"),
    ...owner.accounts.map((account, index) => el("option", { value: account.id }, `${accountLabel(account, index)}${account.resolved ? " (resolved)" : ""}`)),
  );
  const wanted = editing?.accountId ?? "";
  select.value = owner.accounts.some((account) => account.id === wanted) ? wanted : "";
  field("neg-e-account-group").hidden = owner.accounts.length < 2;
}

/** "Just a note" hides how and the offer; otherwise the offer fields show while the switch is on. */
function applyDirectionRules(): void {
  const note = value("neg-e-direction") === "note";
  field("neg-e-channel-group").hidden = note;
  field("neg-e-offer-section").hidden = note;
  field("neg-e-offer-fields").hidden = note || !field<HTMLInputElement>("neg-e-has-offer").checked;
  field("neg-e-summary-label").textContent = note ? "Note" : "What Happened";
  field<HTMLTextAreaElement>("neg-e-summary").placeholder = note
    ? "e.g. The last payment on this debt was in 2021. Check the statute of limitations before agreeing to anything."
    : "e.g. They'll accept $1,200 as payment in full if it's paid by December 15.";
  drawOfferHint();
}

function typedPayments(): number {
  return Math.max(1, Math.floor(Number(value("neg-e-offer-payments"))) || 1);
}

function drawOfferHint(): void {
  const owner = record();
  const hint = field("neg-e-offer-hint");
  const shown = owner && value("neg-e-direction") !== "note" && field<HTMLInputElement>("neg-e-has-offer").checked;
  const text = shown ? offerHint(parseAmount(value("neg-e-offer-amount")), typedPayments(), owner, value("neg-e-account"), formatMoney) : "";
  hint.textContent = text;
  hint.hidden = !text;
}

function dimEmptyDates(): void {
  for (const id of ["neg-e-date", "neg-e-deadline"]) field(id).classList.toggle("neg-date-empty", !value(id));
}

function keptStored(): NegotiationAttachment[] {
  return (editing?.attachments ?? []).filter((attachment) => !removedIds.includes(attachment.id));
}

function drawChips(): void {
  const chips = [
    ...keptStored().map((attachment) =>
      formChip(attachment, () => {
        removedIds.push(attachment.id);
        drawChips();
      }),
    ),
    ...pending.map((attachment) =>
      formChip(attachment, () => {
        pending = pending.filter((other) => other !== attachment);
        drawChips();
      }),
    ),
  ];
  const container = field("neg-e-atts");
  fill(container, ...chips);
  container.hidden = chips.length === 0;
}

function showAttachError(text: string): void {
  const line = field("neg-err-attach");
  setIsolatedText(line, text);
  line.hidden = !text;
}

/** Takes files into the form: refuses empty and oversized ones, reads the rest in the background. */
export function takeFiles(files: readonly File[], fromPaste: boolean): void {
  showAttachError("");
  for (const file of files) {
    const name = attachmentName(file.name, file.type, fromPaste, new Date());
    const refusal = refusalOf(name, file.size);
    if (refusal) {
      showAttachError(refusal);
      continue;
    }
    const readFor = session;
    reads = reads.then(() =>
      readAttachment(file, name).then(
        (attachment) => {
          if (readFor !== session) return;
          pending.push(attachment);
          drawChips();
        },
        () => {
          if (readFor === session) showAttachError(`${isolate(name)} couldn't be read.`);
        },
      ),
    );
  }
}

/** Opens the form for a new entry (with files handed over by a paste or drop) or to edit one. */
export function openEntryForm(owner: Negotiation, entry: NegotiationEntry | null, files: readonly File[] = [], fromPaste = false): void {
  session += 1;
  // An entry's Edit button is drawn afresh by the save; the focus then goes back to its entry.
  noteRowSpot(document.activeElement);
  recordId = owner.id;
  editing = entry;
  pending = [];
  removedIds = [];
  reads = Promise.resolve();
  byId("neg-entry-title").textContent = entry ? "Edit Entry" : "Add Entry";
  byId("neg-entry-submit").textContent = entry ? "Save Changes" : "Add Entry";
  field<HTMLInputElement>("neg-e-date").value = entry?.date ?? isoDay(new Date());
  field<HTMLSelectElement>("neg-e-direction").value = entry?.direction ?? "them";
  field<HTMLSelectElement>("neg-e-channel").value = entry?.channel || "letter";
  field<HTMLTextAreaElement>("neg-e-summary").value = entry?.summary ?? "";
  const hasOffer = (entry?.offerAmount ?? 0) > 0;
  field<HTMLInputElement>("neg-e-has-offer").checked = hasOffer;
  field<HTMLInputElement>("neg-e-offer-amount").value = hasOffer ? amountFieldText(entry!.offerAmount) : "";
  field<HTMLInputElement>("neg-e-offer-payments").value = String(hasOffer ? Math.max(1, entry!.offerPayments) : 1);
  field<HTMLSelectElement>("neg-e-offer-status").value = hasOffer ? entry!.offerStatus || "open" : "open";
  field<HTMLInputElement>("neg-e-deadline").value = entry?.deadline ?? "";
  field<HTMLInputElement>("neg-e-deadline-label").value = entry?.deadlineLabel ?? "";
  byId("neg-e-paste-key").textContent = pasteKey();
  for (const id of ["neg-err-summary", "neg-err-offer"]) field(id).hidden = true;
  showAttachError("");
  showSaveFailure("");
  drawAccounts(owner);
  drawChips();
  if (files.length > 0) takeFiles(files, fromPaste);
  applyDirectionRules();
  dimEmptyDates();
  paintCurrencySymbol(byId("neg-entry-modal"));
  showDialog("neg-entry-modal");
  field("neg-e-summary").focus();
}

function showSaveFailure(text: string): void {
  const line = field("neg-e-err-save");
  line.textContent = text;
  line.hidden = !text;
}

function closeEntryForm(): void {
  hideDialog("neg-entry-modal");
  returnToRowSpot();
}

async function submit(): Promise<void> {
  if (submitting) return;
  const owner = record();
  if (!owner) return closeEntryForm();
  submitting = true;
  const button = byId<HTMLButtonElement>("neg-entry-submit");
  button.disabled = true;
  try {
    showSaveFailure("");
    await reads;
    const checked = buildEntry(
      {
        date: value("neg-e-date"),
        direction: value("neg-e-direction"),
        channel: value("neg-e-channel"),
        accountId: value("neg-e-account"),
        summary: value("neg-e-summary"),
        hasOffer: field<HTMLInputElement>("neg-e-has-offer").checked,
        offerAmount: parseAmount(value("neg-e-offer-amount")),
        offerPayments: typedPayments(),
        offerStatus: value("neg-e-offer-status"),
        deadline: value("neg-e-deadline"),
        deadlineLabel: value("neg-e-deadline-label"),
        attachmentCount: pending.length + keptStored().length,
      },
      editing,
      owner.id,
      new Date(),
    );
    if (!checked.ok) {
      field("neg-err-summary").hidden = !checked.summaryError;
      field("neg-err-offer").hidden = !checked.offerError;
      field(checked.summaryError ? "neg-e-summary" : "neg-e-offer-amount").focus();
      return;
    }
    const added = pending.map(({ name, mime, data, thumb }) => ({ name, mime, data, thumb }));
    const tooLarge = oversizeMessage(added);
    if (tooLarge) {
      showAttachError(tooLarge);
      return;
    }
    const removed = [...removedIds];
    // The form stays open with everything typed and chosen until the save is stored.
    const failure = await saveInTurn(() => api.negotiations.saveEntry(checked.entry, added, removed));
    if (failure !== null) {
      showSaveFailure(`Couldn't save: ${failure}`);
      return;
    }
    closeEntryForm();
    if (added.length > 0 || removed.length > 0) void refreshDatabaseSize();
  } finally {
    submitting = false;
    button.disabled = false;
  }
}

/** Where a paste or drop goes: the open form, the open collector, or nowhere. */
function dropTarget(): "form" | "collector" | null {
  if (entryFormOpen()) return "form";
  const otherDialogOpen = document.querySelector("dialog[open]") !== null || !byId("neg-viewer").hidden;
  const onPage = !byId("page-negotiations").hidden;
  if (onPage && neg.mode === "main" && neg.selectedId && recordById(neg.selectedId) && !otherDialogOpen) return "collector";
  return null;
}

function handOver(files: File[], fromPaste: boolean): void {
  const target = dropTarget();
  if (target === "form") takeFiles(files, fromPaste);
  else if (target === "collector") openEntryForm(recordById(neg.selectedId)!, null, files, fromPaste);
}

function typingText(element: Element | null): boolean {
  if (!(element instanceof HTMLElement)) return false;
  if (element instanceof HTMLTextAreaElement || element.isContentEditable) return true;
  return element instanceof HTMLInputElement && ["text", "search", "email", "tel", "url", ""].includes(element.getAttribute("type") ?? "");
}

async function onPaste(event: ClipboardEvent): Promise<void> {
  if (!dropTarget()) return;
  const clipboard = event.clipboardData;
  if (typingText(document.activeElement) && clipboard?.types.includes("text/plain")) return;
  const fromItems = [...(clipboard?.items ?? [])].filter((item) => item.kind === "file").map((item) => item.getAsFile()).filter((file): file is File => file !== null);
  const files = fromItems.length > 0 ? fromItems : [...(clipboard?.files ?? [])];
  if (files.length > 0) {
    event.preventDefault();
    handOver(files, true);
    return;
  }
  try {
    const image = await api.host.readClipboardImage();
    if (!image?.data) return;
    const bytes = Uint8Array.from(atob(image.data), (char) => char.charCodeAt(0));
    handOver([new File([bytes], "", { type: image.mime || "image/png" })], true);
  } catch (error) {
    console.debug("ReadClipboardImage:", error);
  }
}

function carriesFiles(event: DragEvent): boolean {
  return event.dataTransfer?.types.includes("Files") ?? false;
}

function attachDragAndDrop(): void {
  const zone = byId("neg-e-drop");
  document.addEventListener("dragover", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const target = dropTarget();
    if (event.dataTransfer) event.dataTransfer.dropEffect = target ? "copy" : "none";
    zone.classList.toggle("neg-drop-active", target === "form");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) zone.classList.remove("neg-drop-active");
  });
  document.addEventListener("drop", (event) => {
    zone.classList.remove("neg-drop-active");
    if (!carriesFiles(event)) return;
    event.preventDefault();
    handOver([...(event.dataTransfer?.files ?? [])], false);
  });
}

export function attachEntryForm(): void {
  const form = byId("neg-entry-modal").querySelector("form")!;
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    void submit();
  });
  for (const id of ["neg-entry-close", "neg-entry-cancel"]) byId(id).addEventListener("click", closeEntryForm);
  for (const id of ["neg-e-direction", "neg-e-has-offer"]) byId(id).addEventListener("change", applyDirectionRules);
  for (const id of ["neg-e-offer-amount", "neg-e-offer-payments", "neg-e-account"]) {
    byId(id).addEventListener("input", drawOfferHint);
    byId(id).addEventListener("change", drawOfferHint);
  }
  for (const id of ["neg-e-date", "neg-e-deadline"]) byId(id).addEventListener("input", dimEmptyDates);
  for (const [id, line] of [["neg-e-summary", "neg-err-summary"], ["neg-e-offer-amount", "neg-err-offer"]]) {
    byId(id).addEventListener("input", () => (byId(line).hidden = true));
  }
  const picker = field<HTMLInputElement>("neg-e-file");
  byId("neg-e-choose").addEventListener("click", () => picker.click());
  picker.addEventListener("change", () => {
    takeFiles([...(picker.files ?? [])], false);
    picker.value = "";
  });
  document.addEventListener("paste", (event) => void onPaste(event));
  attachDragAndDrop();
}
