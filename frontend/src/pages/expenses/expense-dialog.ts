// The expense dialog: name, amount, frequency and the due fields the
// frequency needs, the hint that spells out a quarterly bill's four dates,
// and the tag picker.
import { applyRecordChange, quarterlyHint, readAmount, readText, RecordDialog, setField, tagColor } from "../../records";
import { api, byId, state } from "../../shell";
import type { Expense } from "../../types";
import { fillDueFields, followAnchorWeekday, readAnchor, readDueFields, showDueGroup, type DueFieldsForm } from "../../records/recurring-form";

const FORM: DueFieldsForm = { prefix: "exp", datedRecurrences: ["yearly", "quarterly"] };

const dialog = new RecordDialog({
  prefix: "exp",
  titles: { add: "Add Expense", edit: "Edit Expense" },
  submitLabels: { add: "Add Expense", edit: "Save Changes" },
  errorIds: ["exp-err-name", "exp-err-amount", "exp-err-due-day", "exp-err-dow", "exp-err-yearly"],
  save: saveExpense,
});

const recurrence = () => byId<HTMLSelectElement>("exp-recurrence").value;

/** Shows the fields of the chosen frequency, names the date group and refreshes the quarterly hint. */
function showFrequencyFields(): void {
  const chosen = recurrence();
  showDueGroup(FORM, chosen);
  byId("exp-yearly-label").textContent = chosen === "quarterly" ? "Due Date" : "Annual Date";
  refreshQuarterlyHint();
}

function refreshQuarterlyHint(): void {
  const hint = byId("exp-quarterly-hint");
  hint.hidden = recurrence() !== "quarterly";
  if (hint.hidden) return;
  const month = Number.parseInt(byId<HTMLSelectElement>("exp-due-month").value, 10) || 0;
  const day = Number.parseInt(byId<HTMLInputElement>("exp-due-day-yr").value, 10) || 0;
  hint.textContent = quarterlyHint(month, day, new Date().getFullYear());
}

/** One chip per tag, in tag-list order; the selected ones are pressed. */
function drawTagPicker(selected: readonly string[]): void {
  const picker = byId("exp-tags-picker");
  picker.replaceChildren();
  if (state.tags.length === 0) {
    const empty = document.createElement("p");
    empty.className = "tag-picker-empty";
    empty.textContent = "No tags yet — create them in Settings.";
    picker.append(empty);
    return;
  }
  for (const tag of state.tags) {
    const chip = document.createElement("button");
    chip.type = "button";
    chip.className = "tag-option";
    chip.dataset.tagId = tag.id;
    chip.style.setProperty("--tag-color", tagColor(tag.color));
    chip.setAttribute("aria-pressed", String(selected.includes(tag.id)));
    const dot = document.createElement("span");
    dot.className = "tag-dot";
    const name = document.createElement("span");
    name.className = "tag-option-name";
    name.textContent = tag.name;
    chip.title = tag.name;
    chip.append(dot, name);
    chip.addEventListener("click", () => chip.setAttribute("aria-pressed", String(chip.getAttribute("aria-pressed") !== "true")));
    picker.append(chip);
  }
}

/** The ids of the pressed chips, in chip order. */
function selectedTagIds(): string[] {
  return [...byId("exp-tags-picker").querySelectorAll<HTMLElement>('.tag-option[aria-pressed="true"]')].map(
    (chip) => chip.dataset.tagId ?? "",
  );
}

/** Opens the dialog empty for a new expense, or filled from the expense to edit. */
export function openExpenseDialog(expense: Expense | null): void {
  dialog.open(expense?.id ?? null, () => {
    setField("exp-name", expense?.name ?? "");
    setField("exp-amount", expense ? expense.amount : "");
    setField("exp-recurrence", expense?.recurrence ?? "monthly");
    fillDueFields(FORM, expense ? { ...expense, recurrence: recurrence() } : null);
    drawTagPicker(expense?.tagIDs ?? []);
    showFrequencyFields();
  });
}

async function saveExpense(editingId: string | null): Promise<boolean> {
  const name = readText("exp-name");
  const amount = readAmount("exp-amount");
  const chosen = recurrence();
  const due = readDueFields(FORM, chosen);
  const failing: string[] = [];
  if (!name) failing.push("exp-err-name");
  if (!(amount > 0)) failing.push("exp-err-amount");
  if ("error" in due) failing.push(due.error);
  if (!dialog.showErrors(failing) || "error" in due) return false;
  const tagIds = selectedTagIds();
  const anchor = readAnchor(FORM, chosen);
  // The record and its "Next on" day are one change: the plan follows both at once.
  return applyRecordChange("expenses", editingId ? "UpdateExpense" : "AddExpense", () =>
    editingId
      ? api.expenses.update(editingId, name, amount, chosen, due.dueDay, due.dueMonth, tagIds, anchor)
      : api.expenses.add(name, amount, chosen, due.dueDay, due.dueMonth, tagIds, anchor),
  dialog.reportFailure);
}

export function attachExpenseDialog(): void {
  dialog.attach();
  byId("exp-recurrence").addEventListener("change", showFrequencyFields);
  byId("exp-anchor").addEventListener("change", () => followAnchorWeekday(FORM));
  byId("exp-due-month").addEventListener("change", refreshQuarterlyHint);
  byId("exp-due-day-yr").addEventListener("input", refreshQuarterlyHint);
}
