// One collector opened up: its heading and status, where things stand, the
// next step, contact details, accounts (with their "Resolved" switches and the
// note that offers a merge), letters, history and notes.
import { byId, formatMoney } from "../../shell";
import type { Negotiation, NegotiationAccount, NegotiationEntry, NegotiationLetter } from "../../types";
import { el, fill, icon, stacked } from "./dom";
import {
  aboutText,
  accountLabel,
  claimedBasis,
  claimFigure,
  deadlineLabel,
  dueText,
  duplicatesOf,
  entryKindLabel,
  isFinished,
  nextDeadline,
  OFFER_STATUS_LABELS,
  offerFigure,
  offerTerms,
  openAccounts,
  personName,
  relativeText,
  shortDate,
  STATUS_LABELS,
  type Figure,
} from "./figures";
import { drawNotes } from "./notes";
import { neg } from "./state";
import type { CollectorChanges } from "./store";

export interface DetailActions {
  saveCollector(record: Negotiation, changes: CollectorChanges): void;
  saveEntry(record: Negotiation, entry: NegotiationEntry, changes: Partial<NegotiationEntry>): void;
  deleteEntry(entry: NegotiationEntry): void;
  /** Opens the entry form on an entry; without it the history offers no Edit. */
  editEntry?(record: Negotiation, entry: NegotiationEntry): void;
  merge(record: Negotiation, duplicates: Negotiation[]): void;
  openLetter(letter: NegotiationLetter): void;
  /** Draws what Part of the history belongs to attachments (chips), after the letter chips. */
  attachmentChips(record: Negotiation, entry: NegotiationEntry): Node[];
}

const muted = (text: string) => el("span", "neg-muted", text);
const OVERDUE_COLOR = "#f87171";
const SOON_COLOR = "#fbbf24";

/** "Ctrl+V", or "⌘V" on Apple systems. */
export function pasteKey(): string {
  return /Mac|iPhone|iPad/.test(navigator.platform) ? "⌘V" : "Ctrl+V";
}

function drawHeading(record: Negotiation, now: Date): void {
  byId("neg-d-collector").textContent = record.collector;
  const added = record.createdAt ? ` · added ${shortDate(record.createdAt, now)}` : "";
  byId("neg-d-sub").textContent = `For ${personName(record)}${added}`;
  const status = byId<HTMLSelectElement>("neg-d-status");
  if (status.options.length === 0) {
    fill(status, ...Object.entries(STATUS_LABELS).map(([value, label]) => el("option", { value }, label)));
  }
  status.value = record.status;
}

function figure(label: string, shown: Figure, valueColor = "", lineParts?: Array<Node | string>): HTMLElement {
  const value = el("p", "stat-value", shown.value);
  if (valueColor) value.style.color = valueColor;
  return el("article", "stat-card", el("p", "stat-label", label), value, el("p", "stat-sub", ...(lineParts ?? [shown.line])));
}

function deadlineFigure(record: Negotiation, now: Date): HTMLElement {
  const next = nextDeadline(record);
  if (!next) return figure("Next Deadline", { value: "None", line: "nothing coming up" });
  const due = dueText(next.deadline, now);
  const color = due.className === "neg-overdue" ? OVERDUE_COLOR : due.className === "neg-soon" ? SOON_COLOR : "";
  const dueSpan = el("span", due.className, due.text);
  if (color) dueSpan.style.color = color;
  return figure("Next Deadline", { value: shortDate(next.deadline, now), line: "" }, color, [dueSpan, ` · ${deadlineLabel(next, formatMoney)}`]);
}

function drawStanding(record: Negotiation, now: Date): void {
  fill(
    byId("neg-d-standing"),
    figure("They Claim", claimFigure(record, formatMoney)),
    figure("Their Latest Offer", offerFigure(record, "them", formatMoney, now)),
    figure("Our Latest Offer", offerFigure(record, "us", formatMoney, now)),
    deadlineFigure(record, now),
  );
}

function drawNextStep(record: Negotiation): void {
  const input = byId<HTMLInputElement>("neg-d-next");
  if (document.activeElement !== input) input.value = record.nextStep;
}

function drawContact(record: Negotiation): void {
  const items = (
    [
      ["Phone", record.phone],
      ["Email", record.email],
      ["Mailing Address", record.address],
    ] as const
  ).filter(([, value]) => value);
  const contact = byId("neg-d-contact");
  if (items.length === 0) {
    fill(contact, el("p", "neg-quiet", "No phone, email or mailing address yet. Use Edit to add them."));
    return;
  }
  fill(contact, el("dl", "neg-facts", ...items.flatMap(([label, value]) => [el("dt", "", label), el("dd", "neg-keep-lines", value)])));
}

const RESOLVED_TITLE = "Paid, settled or dropped. It stays on file but no longer counts toward what they claim.";

function accountRow(record: Negotiation, account: NegotiationAccount, index: number, withSwitch: boolean, actions: DetailActions) {
  const notEntered = (text: string) => (text ? text : muted("Not entered"));
  const cells = [
    el("td", "", notEntered(account.originalCreditor)),
    el("td", "", notEntered(account.reference)),
    el("td", "cell-money", account.claimed > 0 ? formatMoney(account.claimed) : muted("Not entered")),
  ];
  if (withSwitch) {
    const box = el("input", {
      type: "checkbox",
      class: "neg-acct-resolved",
      title: RESOLVED_TITLE,
      "aria-label": `Resolved: ${accountLabel(account, index)}`,
      "data-control": "resolved",
    });
    box.checked = account.resolved;
    box.addEventListener("change", () => {
      const resolved = box.checked;
      // Laid over the accounts as stored when the save goes out, so an earlier save's answer is kept.
      const sameAccount = (other: NegotiationAccount, i: number) => (account.id ? other.id === account.id : i === index);
      actions.saveCollector(record, (stored) => ({
        accounts: stored.accounts.map((other, i) => (sameAccount(other, i) ? { ...other, resolved } : other)),
      }));
    });
    cells.push(el("td", "neg-cell-check", el("label", { class: "neg-check", title: RESOLVED_TITLE }, box, "Resolved")));
  }
  return el("tr", { class: account.resolved ? "neg-dimmed" : "", "data-record-id": account.id || `row-${index}` }, ...cells);
}

function accountsNote(record: Negotiation, actions: DetailActions): Array<Node | string> {
  const parts: Array<Node | string> = [];
  if (record.accounts.length > 1 && openAccounts(record).length === 0 && !isFinished(record)) {
    parts.push("Every account is resolved. Set the status to Resolved once you're done with this collector.");
  }
  const duplicates = duplicatesOf(record, neg.list);
  if (duplicates.length > 0) {
    const who = `${record.collector} for ${personName(record)}`;
    const text = duplicates.length === 1 ? `There's another record for ${who}.` : `There are ${duplicates.length} other records for ${who}.`;
    const link = el("button", { type: "button", class: "link-button", id: "neg-d-merge" }, duplicates.length === 1 ? "Merge it into this one" : "Merge them into this one");
    link.addEventListener("click", () => actions.merge(record, duplicates));
    if (parts.length > 0) parts.push(" ");
    parts.push(`${text} `, link);
  }
  return parts;
}

function drawAccounts(record: Negotiation, actions: DetailActions): void {
  const table = byId<HTMLTableElement>("neg-d-accounts");
  const withSwitch = record.accounts.length > 1 || record.accounts.some((account) => account.resolved);
  const head = table.tHead!.rows[0];
  while (head.cells.length > 3) head.deleteCell(3);
  if (withSwitch) head.append(el("th", "", el("span", "visually-hidden", "Resolved")));
  fill(table.tBodies[0], ...record.accounts.map((account, index) => accountRow(record, account, index, withSwitch, actions)));
  table.hidden = record.accounts.length === 0;
  byId("neg-d-accounts-empty").hidden = record.accounts.length > 0;
  const note = byId("neg-d-accounts-note");
  const parts = accountsNote(record, actions);
  fill(note, ...parts);
  note.hidden = parts.length === 0;
}

const CHANNEL_PHRASES: Record<string, string> = { letter: "by mail", email: "by email", portal: "through their portal", text: "by text" };

/** A letter's row in a table: title (with what account it is about), status, last changed. */
export function letterCells(letter: NegotiationLetter, record: Negotiation | undefined, now: Date): HTMLTableCellElement[] {
  const about = record ? aboutText(record, letter.accountId) : "";
  const status =
    letter.status === "sent"
      ? stacked(`Sent ${shortDate(letter.sentOn, now)}`, CHANNEL_PHRASES[letter.sentChannel] ?? "")
      : [el("span", "neg-main", "Draft")];
  return [
    el("td", "neg-cell-letter", ...stacked(letter.title, about)),
    el("td", "", ...status),
    el("td", "", ...stacked(shortDate(letter.updatedAt, now), relativeText(letter.updatedAt, now))),
  ];
}

function drawLetters(record: Negotiation, now: Date, actions: DetailActions): void {
  const letters = neg.letters.filter((letter) => letter.negotiationId === record.id);
  const table = byId<HTMLTableElement>("neg-d-letters");
  table.hidden = letters.length === 0;
  byId("neg-d-letters-empty").hidden = letters.length > 0;
  fill(
    table.tBodies[0],
    ...letters.map((letter) => {
      const row = el("tr", { class: "neg-click-row", "data-record-id": letter.id }, ...letterCells(letter, record, now));
      const cell = row.cells[0];
      const open = el("button", { type: "button", class: "neg-row-open", "data-control": "open" }, letter.title);
      cell.firstChild!.replaceWith(el("span", "neg-main", open));
      row.addEventListener("click", () => actions.openLetter(letter));
      return row;
    }),
  );
}

function offerLine(record: Negotiation, entry: NegotiationEntry, actions: DetailActions): HTMLElement {
  const select = el("select", {
    class: "select select-compact neg-offer-status",
    title: "Where this offer stands",
    "aria-label": "Where this offer stands",
    "data-control": "offer-status",
  });
  fill(select, ...Object.entries(OFFER_STATUS_LABELS).map(([value, label]) => el("option", { value }, label)));
  select.value = entry.offerStatus;
  select.addEventListener("change", () => actions.saveEntry(record, entry, { offerStatus: select.value }));
  return el(
    "div",
    "neg-offer-line",
    el(
      "span",
      "",
      entry.direction === "us" ? "We offered " : "They offered ",
      el("strong", "", formatMoney(entry.offerAmount)),
      `, ${offerTerms(entry, claimedBasis(record, entry.accountId), formatMoney)}`,
    ),
    select,
  );
}

function deadlineLine(record: Negotiation, entry: NegotiationEntry, now: Date, actions: DetailActions): HTMLElement {
  const due = dueText(entry.deadline, now);
  const box = el("input", { type: "checkbox", class: "neg-deadline-done", "aria-label": "Done", "data-control": "deadline-done" });
  box.checked = entry.deadlineDone;
  box.addEventListener("change", () => actions.saveEntry(record, entry, { deadlineDone: box.checked }));
  return el(
    "div",
    `neg-deadline-line${entry.deadlineDone ? " neg-deadline-handled" : ""}`,
    el(
      "span",
      "neg-deadline-text",
      "Due ",
      el("strong", "", shortDate(entry.deadline, now)),
      entry.deadlineDone ? null : " ",
      entry.deadlineDone ? null : el("span", due.className, `(${due.text.toLowerCase()})`),
      `: ${deadlineLabel(entry, formatMoney)}`,
    ),
    el("label", "neg-check", box, "Done"),
  );
}

function letterChip(letter: NegotiationLetter, actions: DetailActions): HTMLElement {
  const chip = el(
    "button",
    { type: "button", class: "neg-chip neg-chip-letter", title: letter.title },
    el("span", { class: "neg-chip-icon", "aria-hidden": "true" }, icon("letter", "neg-icon")),
    el("span", "neg-chip-text", el("span", "neg-chip-name", letter.title), el("span", "neg-chip-meta", "Letter · as sent")),
  );
  chip.addEventListener("click", () => actions.openLetter(letter));
  return chip;
}

function historyItem(record: Negotiation, entry: NegotiationEntry, now: Date, actions: DetailActions): HTMLElement {
  const about = aboutText(record, entry.accountId);
  const letters = neg.letters.filter((letter) => letter.entryId && letter.entryId === entry.id);
  const chips = [...letters.map((letter) => letterChip(letter, actions)), ...actions.attachmentChips(record, entry)];
  const editEntry = actions.editEntry;
  const edit = editEntry
    ? el("button", { type: "button", class: "row-action", "data-control": "edit", "aria-label": `Edit entry of ${shortDate(entry.date, now)}` }, "Edit")
    : null;
  edit?.addEventListener("click", () => editEntry?.(record, entry));
  const remove = el(
    "button",
    { type: "button", class: "row-action row-action-danger", "data-control": "delete", "aria-label": `Delete entry of ${shortDate(entry.date, now)}` },
    "Delete",
  );
  remove.addEventListener("click", () => actions.deleteEntry(entry));
  return el(
    "li",
    { class: `neg-entry neg-entry-${entry.direction}`, "data-record-id": entry.id },
    el("div", "neg-entry-date", shortDate(entry.date, now)),
    el(
      "div",
      "neg-entry-body",
      el("p", "neg-entry-kind", entryKindLabel(entry), about ? el("span", "neg-muted", ` ${about}`) : null),
      entry.summary ? el("p", "neg-entry-summary neg-keep-lines", entry.summary) : null,
      entry.offerAmount > 0 ? offerLine(record, entry, actions) : null,
      entry.deadline ? deadlineLine(record, entry, now, actions) : null,
      chips.length > 0 ? el("div", "neg-chips", ...chips) : null,
    ),
    el("div", "row-actions neg-entry-actions", edit, remove),
  );
}

function drawHistory(record: Negotiation, now: Date, actions: DetailActions): void {
  byId("neg-d-history-hint").textContent = `Paste (${pasteKey()}) or drop a screenshot or file here to start an entry with it attached.`;
  fill(byId("neg-d-history"), ...record.entries.map((entry) => historyItem(record, entry, now, actions)));
  byId("neg-d-history-empty").hidden = record.entries.length > 0;
}

/** Draws the open collector's detail view. */
export function drawDetailView(record: Negotiation, actions: DetailActions, now = new Date()): void {
  drawHeading(record, now);
  drawStanding(record, now);
  drawNextStep(record);
  drawContact(record);
  drawAccounts(record, actions);
  drawLetters(record, now, actions);
  drawHistory(record, now, actions);
  drawNotes(record.notes);
}
