// The "Write a Check" form: new checks, editing a saved one (its number
// never changes), duplicating, clearing, and the history table below it.
import { MAX_CHECK_NUMBER, readCheckNumber, usDate } from "../../logic/check-face";
import { actionsCell, cell, moneyCell } from "../../records";
import { amountFieldText, api, byId, confirmDelete, readTypedAmount } from "../../shell";
import type { Check } from "../../types";
import { checkedAmount, redrawFace } from "./face";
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

/**
 * Fills the form with a saved check only to print it again: whatever was being
 * edited is left, and once the preview closes the form is a new check with
 * the next number, so the reprinted number is not saved a second time.
 */
function reprintCheck(check: Check): void {
  setEditing(null);
  fillForm(check);
  redrawFace();
  setTimeout(() => openPrintPreview(resetForm), 100);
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

/** The same sentence wherever a check number is refused. */
export const CHECK_NUMBER_PROBLEM = `The check number must be a whole number from 1 to ${MAX_CHECK_NUMBER.toLocaleString("en-US")}.`;

/**
 * After the settings saved a new starting number: a number field still
 * showing the number proposed before follows the new one at once.
 */
export function followNewNextNumber(proposedBefore: number): void {
  const input = field("ck-number-input");
  if (checkState.editingId || input.value !== String(proposedBefore)) return;
  input.value = String(proposedNumber());
  redrawFace();
}

async function saveCheck(): Promise<void> {
  const payTo = field("ck-payto-input").value.trim();
  const payeeAddress = field("ck-payee-addr-input").value.trim();
  const reading = readTypedAmount(field("ck-amount-input").value);
  // NaN, and so not saved, when the amount is refused; the reason shows under the field.
  const amount = reading.ok ? checkedAmount() : Number.NaN;
  const date = field("ck-date-input").value;
  const memo = field("ck-memo-input").value.trim();
  // An amount written in another format than the currency's is the one refusal worth explaining.
  if (!reading.ok) showProblem("ck-error", reading.problem);
  if (!payTo || !(amount > 0)) return;
  const editingId = checkState.editingId;
  // A saved check keeps its number, so only a new check's number is read.
  const typedNumber = editingId ? null : readCheckNumber(field("ck-number-input").value);
  if (Number.isNaN(typedNumber)) {
    showProblem("ck-error", CHECK_NUMBER_PROBLEM);
    field("ck-number-input").focus();
    return;
  }
  const number = typedNumber ?? proposedNumber();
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
  byId("ck-print-btn").addEventListener("click", () => openPrintPreview());
}
