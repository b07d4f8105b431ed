// The "Write a Check" form: new checks, editing a saved one (its number
// never changes), duplicating, clearing, and the history table below it.
import { usDate } from "../../logic/check-face";
import { actionsCell, cell, moneyCell } from "../../records";
import { amountFieldText, api, byId, confirmDelete, readTypedAmount } from "../../shell";
import type { Check } from "../../types";
import { redrawFace } from "./face";
import { checkState, proposedNumber } from "./elements";
import { openPrintPreview } from "./printing";
import { reason, showProblem } from "./problems";

const field = (id: string) => byId<HTMLInputElement | HTMLTextAreaElement>(id);

/** The six fields of the form; typing in any of them redraws the face. */
export const FORM_FIELDS = ["ck-payto-input", "ck-payee-addr-input", "ck-amount-input", "ck-date-input", "ck-number-input", "ck-memo-input"];

function setTitle(title: string): void {
  byId("ck-form-title").textContent = title;
}

function setEditing(check: Check | null): void {
  checkState.editingId = check?.id ?? null;
  setTitle(check ? `Edit Check #${check.checkNumber}` : "Write a Check");
  byId("ck-save-btn").textContent = check ? "Update Check" : "Save to History";
  byId("ck-cancel-edit-btn").hidden = !check;
}

function emptyPayeeFields(): void {
  for (const id of ["ck-payto-input", "ck-payee-addr-input", "ck-amount-input", "ck-memo-input"]) field(id).value = "";
}

/** Today's date and the next number in the form; used when the page opens. */
export function proposeDateAndNumber(): void {
  field("ck-date-input").value = usDate(new Date());
  field("ck-number-input").value = String(proposedNumber());
}

/** Back to a new, empty check with today's date and the next number. */
export function resetForm(): void {
  setEditing(null);
  emptyPayeeFields();
  proposeDateAndNumber();
  showProblem("ck-error", "");
  redrawFace();
}

function fillForm(check: Check): void {
  field("ck-payto-input").value = check.payTo;
  field("ck-payee-addr-input").value = check.payeeAddress;
  field("ck-amount-input").value = amountFieldText(check.amount);
  field("ck-date-input").value = check.date;
  field("ck-number-input").value = String(check.checkNumber);
  field("ck-memo-input").value = check.memo;
}

function bringFormIntoView(): void {
  byId("ck-form-title").scrollIntoView({ behavior: "smooth", block: "center" });
  field("ck-payto-input").focus({ preventScroll: true });
}

function editCheck(check: Check): void {
  setEditing(check);
  fillForm(check);
  redrawFace();
  bringFormIntoView();
}

function reprintCheck(check: Check): void {
  fillForm(check);
  redrawFace();
  setTimeout(openPrintPreview, 100);
}

function duplicateCheck(check: Check): void {
  resetForm();
  field("ck-payto-input").value = check.payTo;
  field("ck-payee-addr-input").value = check.payeeAddress;
  field("ck-amount-input").value = amountFieldText(check.amount);
  field("ck-memo-input").value = check.memo;
  setTitle("Duplicate Check");
  redrawFace();
  bringFormIntoView();
}

async function deleteCheck(check: Check): Promise<void> {
  try {
    checkState.checks = await api.checks.remove(check.id);
  } catch (error) {
    showProblem("ck-error", `Couldn't delete: ${reason(error)}`);
    return;
  }
  drawHistory();
  if (checkState.editingId === check.id) resetForm();
}

function historyRow(check: Check): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.append(
    cell("ck-number-cell", `#${check.checkNumber}`),
    cell("", check.date),
    cell("cell-name", check.payTo),
    moneyCell(check.amount),
    cell("", check.memo),
    actionsCell([
      { label: "Edit", run: () => editCheck(check) },
      { label: "Reprint", run: () => reprintCheck(check) },
      { label: "Duplicate", title: "Same payee and amount, today's date, next check number", run: () => duplicateCheck(check) },
      { label: "Delete", tone: "danger", run: () => confirmDelete(`Check #${check.checkNumber}`, () => deleteCheck(check)) },
    ]),
  );
  return row;
}

/** The register in the backend's order (highest number first), or the empty note. */
export function drawHistory(): void {
  const empty = checkState.checks.length === 0;
  byId("check-table").hidden = empty;
  byId("check-empty").hidden = !empty;
  byId("check-body").replaceChildren(...checkState.checks.map(historyRow));
}

async function saveCheck(): Promise<void> {
  const payTo = field("ck-payto-input").value.trim();
  const payeeAddress = field("ck-payee-addr-input").value.trim();
  const reading = readTypedAmount(field("ck-amount-input").value);
  const amount = reading.ok ? reading.value : Number.NaN;
  const date = field("ck-date-input").value;
  const typedNumber = Number.parseInt(field("ck-number-input").value, 10);
  const number = Number.isNaN(typedNumber) ? checkState.settings.nextNumber : typedNumber;
  const memo = field("ck-memo-input").value.trim();
  // An amount written in another format than the currency's is the one refusal worth explaining.
  if (!reading.ok) showProblem("ck-error", reading.problem);
  if (!payTo || !(amount > 0)) return;
  const editingId = checkState.editingId;
  try {
    checkState.checks = editingId
      ? await api.checks.update(editingId, date, payTo, payeeAddress, amount, memo)
      : await api.checks.save(number, date, payTo, payeeAddress, amount, memo);
  } catch (error) {
    showProblem("ck-error", `Couldn't save: ${reason(error)}`);
    return;
  }
  showProblem("ck-error", "");
  if (editingId) {
    resetForm();
  } else {
    checkState.settings.nextNumber = number + 1;
    field("ck-number-input").value = String(number + 1);
    emptyPayeeFields();
    setTitle("Write a Check");
  }
  drawHistory();
  redrawFace();
}

export function attachCheckForm(): void {
  for (const id of FORM_FIELDS) field(id).addEventListener("input", redrawFace);
  byId("ck-save-btn").addEventListener("click", () => void saveCheck());
  byId("ck-clear-btn").addEventListener("click", resetForm);
  byId("ck-cancel-edit-btn").addEventListener("click", () => {
    resetForm();
    field("ck-payto-input").focus();
  });
  byId("ck-print-btn").addEventListener("click", openPrintPreview);
}
