// The collector form: a new collector, or one edited with all its accounts,
// optionally with an extra empty account row or with rows carried over from
// a form the user started for a collector that was already kept.
import { amountFieldText, api, byId, currencySymbol, localDecimals, readTypedAmount } from "../../shell";
import { RecordDialog } from "../../records";
import type { Negotiation, NegotiationAccount } from "../../types";
import {
  contactSource,
  copiedContactHint,
  existingRecord,
  readAccountRows,
  suggestions,
  type AccountRowText,
} from "./collector-form-logic";
import { el, fill } from "./dom";
import { personName } from "./figures";
import { neg, recordById } from "./state";
import { saveInTurn } from "./store";

const RESOLVED_TITLE = "Paid, settled or dropped. It stays on file but no longer counts toward what they claim.";
const CONTACT_FIELDS = ["neg-phone", "neg-email", "neg-address"] as const;

export interface FormOptions {
  /** Adds one empty account row and focuses it (Add Account). */
  extraRow?: boolean;
  /** Rows carried over from another form, appended after the record's own. */
  carried?: NegotiationAccount[];
}

let editing: Negotiation | null = null;
let rows: AccountRowText[] = [];
let openCollector: (id: string) => void = () => undefined;

const dialog = new RecordDialog({
  prefix: "neg",
  titles: { add: "Add Collector", edit: "Edit Collector" },
  submitLabels: { add: "Add Collector", edit: "Save Changes" },
  errorIds: ["neg-err-collector", "neg-err-person", "neg-err-amount"],
  focusId: "neg-collector",
  save: saveCollectorForm,
});

const input = (id: string) => byId<HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement>(id);
const emptyRow = (): AccountRowText => ({ id: "", creditor: "", reference: "", amount: "", resolved: false });

function rowFromAccount(account: NegotiationAccount): AccountRowText {
  return {
    id: account.id,
    creditor: account.originalCreditor,
    reference: account.reference,
    amount: account.claimed > 0 ? amountFieldText(account.claimed) : "",
    resolved: account.resolved,
  };
}

/** What the rows on screen hold now, so redrawing them keeps the typing. */
function readRowsFromScreen(): void {
  const container = byId("neg-acct-rows");
  rows = [...container.querySelectorAll<HTMLElement>(".neg-acct-row")].map((line, index) => ({
    id: rows[index]?.id ?? "",
    creditor: line.querySelector<HTMLInputElement>(".neg-acct-creditor")!.value,
    reference: line.querySelector<HTMLInputElement>(".neg-acct-reference")!.value,
    amount: line.querySelector<HTMLInputElement>(".neg-acct-amount")!.value,
    resolved: line.querySelector<HTMLInputElement>(".neg-acct-row-resolved")?.checked ?? rows[index]?.resolved ?? false,
  }));
}

function accountRowElement(row: AccountRowText, index: number): HTMLElement {
  const number = index + 1;
  const text = (className: string, value: string, label: string, placeholder = "") => {
    const field = el("input", { type: "text", class: `input ${className}`, autocomplete: "off", "aria-label": label, placeholder });
    field.value = value;
    return field;
  };
  const amount = text("neg-acct-amount", row.amount, `Amount they say is owed, account ${number}`, localDecimals("0.00"));
  amount.addEventListener("input", () => {
    amount.removeAttribute("aria-invalid");
    // Once no amount is marked any more, the line that asked for one goes too.
    if (!byId("neg-acct-rows").querySelector('.neg-acct-amount[aria-invalid="true"]')) byId("neg-err-amount").hidden = true;
  });
  const parts: Array<Node | null> = [
    text("neg-acct-creditor", row.creditor, `Original creditor, account ${number}`, "e.g. Chase Bank"),
    text("neg-acct-reference", row.reference, `Their reference number, account ${number}`),
    el("div", "input-group", el("span", { class: "input-prefix", "aria-hidden": "true" }, currencySymbol()), amount),
  ];
  const several = rows.length > 1;
  if (several || row.resolved) {
    const box = el("input", { type: "checkbox", class: "neg-acct-row-resolved", "aria-label": `Resolved, account ${number}` });
    box.checked = row.resolved;
    parts.push(el("label", { class: "neg-check", title: RESOLVED_TITLE }, box, "Resolved"));
  } else {
    parts.push(el("span", ""));
  }
  if (several) {
    const remove = el("button", { type: "button", class: "icon-button neg-acct-remove", title: "Remove this account", "aria-label": `Remove account ${number}` }, "×");
    remove.addEventListener("click", () => {
      readRowsFromScreen();
      rows.splice(index, 1);
      negRenderAccountRows();
      byId("neg-acct-rows").querySelector<HTMLInputElement>(".neg-acct-creditor")?.focus();
    });
    parts.push(remove);
  } else {
    parts.push(el("span", ""));
  }
  return el("div", "neg-acct-row", ...parts);
}

/** Draws the account rows from the rows in memory. */
export function negRenderAccountRows(): void {
  fill(byId("neg-acct-rows"), ...rows.map(accountRowElement));
}

function focusLastRow(): void {
  const creditors = byId("neg-acct-rows").querySelectorAll<HTMLInputElement>(".neg-acct-creditor");
  creditors[creditors.length - 1]?.focus();
}

function fillSuggestions(): void {
  const options = (values: string[]) => suggestions(values).map((value) => el("option", { value }));
  fill(byId("neg-collector-list"), ...options(neg.list.map((record) => record.collector)));
  fill(byId("neg-person-list"), ...options(neg.list.map((record) => record.person)));
}

/** Opens the form for a new collector (null) or to edit one. */
export function openCollectorForm(record: Negotiation | null, options: FormOptions = {}): void {
  editing = record;
  const carried = options.carried ?? [];
  rows = [...(record?.accounts ?? []).map(rowFromAccount), ...carried.map(rowFromAccount)];
  const addedRow = rows.length === 0 || (options.extraRow === true && carried.length === 0);
  if (addedRow) rows.push(emptyRow());
  dialog.open(record?.id ?? null, () => {
    input("neg-collector").value = record?.collector ?? "";
    input("neg-person").value = record?.person ?? "";
    input("neg-status").value = record?.status && record.status in STATUS_VALUES ? record.status : "open";
    input("neg-phone").value = record?.phone ?? "";
    input("neg-email").value = record?.email ?? "";
    input("neg-address").value = record?.address ?? "";
    byId("neg-copied-hint").hidden = true;
    byId("neg-dup-hint").hidden = true;
    fillSuggestions();
    negRenderAccountRows();
  });
  // The dialog focuses the collector field shortly after opening; a new or carried row takes it instead.
  if ((options.extraRow || carried.length > 0) && rows.length > 0) setTimeout(focusLastRow, 60);
}

const STATUS_VALUES = { open: 1, disputed: 1, negotiating: 1, agreed: 1, resolved: 1, closed: 1 };

function copyContactDetails(): void {
  if (editing) return;
  if (CONTACT_FIELDS.some((id) => input(id).value.trim())) return;
  const source = contactSource(input("neg-collector").value, neg.list);
  if (!source) return;
  input("neg-phone").value = source.phone;
  input("neg-email").value = source.email;
  input("neg-address").value = source.address;
  const hint = byId("neg-copied-hint");
  hint.textContent = copiedContactHint(source);
  hint.hidden = false;
}

function showDuplicateHint(): void {
  const hint = byId("neg-dup-hint");
  const existing = editing ? undefined : existingRecord(input("neg-collector").value, input("neg-person").value, neg.list);
  hint.hidden = !existing;
  if (!existing) return;
  const link = el("button", { type: "button", class: "link-button", id: "neg-dup-link" }, "Add these accounts to it");
  link.addEventListener("click", () => carryRowsTo(existing));
  fill(hint, `${existing.collector} is already here for ${personName(existing)}. `, link, " instead, so one letter can cover them all.");
}

/** Moves the typed accounts to the collector already kept: opens it and its form with them added. */
function carryRowsTo(existing: Negotiation): void {
  readRowsFromScreen();
  const carried = rows
    .filter((row) => row.creditor.trim() || row.reference.trim() || row.amount.trim())
    .map((row) => ({
      id: "",
      originalCreditor: row.creditor.trim(),
      reference: row.reference.trim(),
      claimed: readAmountOrZero(row.amount),
      resolved: row.resolved,
    }));
  dialog.close();
  openCollector(existing.id);
  const target = recordById(existing.id);
  if (target) openCollectorForm(target, { carried });
}

function readAmountOrZero(text: string): number {
  const reading = readTypedAmount(text.trim());
  return reading.ok && reading.value > 0 ? reading.value : 0;
}

async function saveCollectorForm(editingId: string | null): Promise<boolean> {
  readRowsFromScreen();
  const collector = input("neg-collector").value.trim();
  const person = input("neg-person").value.trim();
  const { accounts, invalidRows } = readAccountRows(rows, (text) => readTypedAmount(text));
  const failing: string[] = [];
  if (!collector) failing.push("neg-err-collector");
  if (!person) failing.push("neg-err-person");
  if (invalidRows.length > 0) failing.push("neg-err-amount");
  dialog.showErrors(failing);
  const amounts = byId("neg-acct-rows").querySelectorAll<HTMLInputElement>(".neg-acct-amount");
  amounts.forEach((field, index) => {
    if (invalidRows.includes(index)) field.setAttribute("aria-invalid", "true");
    else field.removeAttribute("aria-invalid");
  });
  if (failing.length > 0) {
    if (failing.length === 1 && invalidRows.length > 0) amounts[invalidRows[0]]?.focus();
    return false;
  }
  const typed = {
    id: editingId ?? "",
    collector,
    person,
    accounts,
    status: input("neg-status").value,
    phone: input("neg-phone").value.trim(),
    email: input("neg-email").value.trim(),
    address: input("neg-address").value.trim(),
  };
  let before = new Set<string>();
  const failure = await saveInTurn(() => {
    before = new Set(neg.list.map((item) => item.id));
    // What the detail view saved meanwhile (notes, next step) is kept: the form's fields go over the stored record.
    const stored = editingId ? recordById(editingId) ?? editing : null;
    const record: Negotiation = { ...(stored ? { ...stored, entries: [] } : blankRecord()), ...typed };
    return api.negotiations.save(record);
  });
  if (failure !== null) {
    dialog.reportFailure(failure);
    return false;
  }
  if (editingId === null) {
    const added = neg.list.find((item) => !before.has(item.id));
    if (added) setTimeout(() => openCollector(added.id), 0);
  }
  return true;
}

function blankRecord(): Negotiation {
  return {
    id: "", person: "", collector: "", accounts: [], reference: "", originalCreditor: "", claimed: 0, status: "open",
    nextStep: "", phone: "", email: "", address: "", notes: "", createdAt: "", updatedAt: "", entries: [],
  };
}

export function attachCollectorForm(open: (id: string) => void): void {
  openCollector = open;
  dialog.attach();
  byId("neg-acct-add").addEventListener("click", () => {
    readRowsFromScreen();
    rows.push(emptyRow());
    negRenderAccountRows();
    focusLastRow();
  });
  input("neg-collector").addEventListener("change", copyContactDetails);
  for (const id of ["neg-collector", "neg-person"]) input(id).addEventListener("input", showDuplicateHint);
}
