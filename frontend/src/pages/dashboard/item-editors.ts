// Editing in place: a double-click (or F2) turns a row into an editor for its
// name and amount, or a separator into an editor for its label; the period
// buttons open a small form that adds a one-time expense or income. Enter
// saves, Escape cancels; amounts are read with the shared money rule.
import { amountFieldText, api, currencySymbol, localDecimals, readTypedAmount } from "../../shell";
import type { PlanData, PlanItem } from "../../types";
import { dashboard, finishEditing, inOrder, runPlanOperation, showPlanError, storePlan } from "./plan-state";
import { focusRow, invalidatePeriod, itemById } from "./view";

function input(className: string, value: string, placeholder: string, label: string): HTMLInputElement {
  const field = document.createElement("input");
  field.type = "text";
  field.className = `input ${className}`;
  field.value = value;
  field.placeholder = placeholder;
  field.autocomplete = "off";
  field.setAttribute("aria-label", label);
  return field;
}

function amountGroup(field: HTMLInputElement): HTMLElement {
  field.inputMode = "decimal";
  const group = document.createElement("div");
  group.className = "input-group plan-amount-group";
  const prefix = document.createElement("span");
  prefix.className = "input-prefix";
  prefix.setAttribute("aria-hidden", "true");
  prefix.textContent = currencySymbol();
  group.append(prefix, field);
  return group;
}

function button(label: string, className: string, run: () => void): HTMLButtonElement {
  const element = document.createElement("button");
  element.type = "button";
  element.className = `btn btn-sm ${className}`;
  element.textContent = label;
  element.addEventListener("click", run);
  return element;
}

/** The amount typed in the field; NaN (refused) after saying why when it is written in another format than the currency's. */
function readAmount(field: HTMLInputElement): number {
  const reading = readTypedAmount(field.value);
  if (reading.ok) return reading.value;
  showPlanError(reading.problem);
  return Number.NaN;
}

/** Marks the fields the user must fix; true when none needed marking. */
function checkFields(checks: Array<[HTMLInputElement, boolean]>): boolean {
  let firstBad: HTMLInputElement | null = null;
  for (const [field, ok] of checks) {
    field.toggleAttribute("aria-invalid", !ok);
    if (!ok) firstBad ??= field;
  }
  firstBad?.focus();
  return firstBad === null;
}

/** Enter runs save, Escape runs cancel, from any field of the form. */
function keys(form: HTMLElement, save: () => void, cancel: () => void): void {
  form.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.target instanceof HTMLInputElement) {
      event.preventDefault();
      save();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      cancel();
    }
  });
}

// ---- Editing one row ----

let openEditor: { id: string; periodIdx: number; element: HTMLElement } | null = null;

function closeEditor(): void {
  if (!openEditor) return;
  const { id, periodIdx } = openEditor;
  openEditor = null;
  invalidatePeriod(periodIdx);
  finishEditing();
  focusRow(id);
}

async function commit(what: string, call: () => Promise<PlanData>): Promise<void> {
  try {
    const plan = await inOrder(call);
    showPlanError("");
    storePlan(plan);
    closeEditor();
  } catch (error) {
    console.error(`${what}:`, error);
    showPlanError(`Couldn't ${what}: ${error instanceof Error ? error.message : String(error)}`);
  }
}

/** Removes at once: the notice that follows offers Undo. */
function removeItem(item: PlanItem): void {
  void commit("remove the item", () => api.plan.removeItem(item.id));
}

function separatorEditor(item: PlanItem): { element: HTMLElement; focus: HTMLInputElement } {
  const label = input("plan-edit-name", item.name, "Section label (optional)", "Section label");
  const element = document.createElement("div");
  element.className = "plan-editor plan-editor-sep";
  const save = () => void commit("save the separator", () => api.plan.editItem(item.id, label.value.trim(), 0));
  element.append(label, editorButtons(item, save));
  keys(element, save, closeEditor);
  return { element, focus: label };
}

function itemEditor(item: PlanItem): { element: HTMLElement; focus: HTMLInputElement } {
  const name = input("plan-edit-name", item.name, "Name", "Name");
  const amount = input("plan-edit-amount", amountFieldText(item.amount), localDecimals("0.00"), "Amount");
  const element = document.createElement("div");
  element.className = "plan-editor";
  const save = () => {
    const newName = name.value.trim();
    const newAmount = readAmount(amount);
    if (!checkFields([[name, newName !== ""], [amount, newAmount > 0]])) return;
    void commit("save the item", () => api.plan.editItem(item.id, newName, newAmount));
  };
  element.append(name, amountGroup(amount), editorButtons(item, save));
  keys(element, save, closeEditor);
  return { element, focus: name };
}

function editorButtons(item: PlanItem, save: () => void): HTMLElement {
  const row = document.createElement("div");
  row.className = "plan-editor-buttons";
  row.append(
    button("Remove", "btn-ghost plan-editor-remove", () => removeItem(item)),
    button("Cancel", "btn-ghost", closeEditor),
    button("Save", "btn-primary", save),
  );
  return row;
}

/** Turns the row into its editor; any other open editor is closed first. */
export function editRow(row: HTMLElement): void {
  const id = row.dataset.id ?? "";
  const item = itemById(id);
  if (!item) return;
  if (openEditor) closeEditor();
  const fresh = document.querySelector<HTMLElement>(`#dash-weeks [data-id="${CSS.escape(id)}"]`);
  if (!fresh) return;
  const { element, focus } = item.kind === "separator" ? separatorEditor(item) : itemEditor(item);
  element.dataset.editing = id;
  dashboard.editing = true;
  openEditor = { id, periodIdx: item.week, element };
  fresh.replaceWith(element);
  focus.focus();
  focus.select();
}

// ---- Adding a one-time item ----

/** Opens the add form of a period for an expense or an income; an open one of that period goes first. */
export function openOneTimeForm(section: HTMLElement, kind: "expense" | "income"): void {
  section.querySelector(".plan-add-form")?.remove();
  const periodIdx = Number(section.dataset.period);
  const name = input("plan-add-name", "", kind === "expense" ? "Expense name" : "Income source", kind === "expense" ? "Expense name" : "Income source");
  const amount = input("plan-add-amount", "", localDecimals("0.00"), "Amount");
  const form = document.createElement("div");
  form.className = "plan-add-form";
  const opener = section.querySelector<HTMLElement>(`[data-action="add-${kind}"]`);
  const cancel = () => {
    form.remove();
    opener?.focus();
  };
  const add = () => {
    const newName = name.value.trim();
    const newAmount = readAmount(amount);
    if (!checkFields([[name, newName !== ""], [amount, newAmount > 0]])) return;
    void addOneTime(form, periodIdx, kind, newName, newAmount);
  };
  const buttons = document.createElement("div");
  buttons.className = "plan-editor-buttons";
  buttons.append(button("Cancel", "btn-ghost", cancel), button("Add", "btn-primary", add));
  form.append(name, amountGroup(amount), buttons);
  keys(form, add, cancel);
  if (kind === "expense") section.querySelector(".period-expenses")?.append(form);
  else section.querySelector(".period-net")?.before(form);
  name.focus();
}

/**
 * Adds the item, then closes the form and returns the focus to the period's
 * add button, ready for the next one. A refused add keeps the form with what
 * was typed, beside the message that says why.
 */
async function addOneTime(form: HTMLElement, periodIdx: number, kind: "expense" | "income", name: string, amount: number): Promise<void> {
  if (form.dataset.saving) return;
  form.dataset.saving = "true";
  const added = await runPlanOperation("add the item", () => api.plan.addItem(periodIdx, kind, name, amount));
  delete form.dataset.saving;
  if (!added) return;
  form.remove();
  document.querySelector<HTMLElement>(`#dash-weeks [data-period="${periodIdx}"] [data-action="add-${kind}"]`)?.focus();
}
