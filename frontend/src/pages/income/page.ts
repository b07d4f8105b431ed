// The income page: yearly, quarterly, monthly and weekly totals, the list of
// sources with its search, and the income dialog.
import {
  actionsCell,
  applyRecordChange,
  attachSearch,
  countPaused,
  dueCell,
  editDeleteActions,
  filterByName,
  frequencyCell,
  moneyCell,
  nameCell,
  pausedLine,
  readAmount,
  readText,
  RecordDialog,
  searchText,
  setField,
  setStat,
  statusCell,
} from "../../records";
import { api, byId, formatMoney, onTableSortChange, renderRecordTable, sortRecords, state, type PageModule } from "../../shell";
import type { Income } from "../../types";
import { monthlyTotal } from "../../logic/expense-figures";
import { fillDueFields, followAnchorWeekday, readAnchor, readDueFields, showDueGroup, type DueFieldsForm } from "../../records/recurring-form";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const ALL_ACTIVE = "all active sources";
const FORM: DueFieldsForm = { prefix: "inc", datedRecurrences: ["yearly"] };

const dialog = new RecordDialog({
  prefix: "inc",
  titles: { add: "Add Income", edit: "Edit Income" },
  submitLabels: { add: "Add Income", edit: "Save Changes" },
  errorIds: ["inc-err-name", "inc-err-amount", "inc-err-due-day", "inc-err-dow", "inc-err-yearly"],
  save: saveIncome,
});

const recurrence = () => byId<HTMLSelectElement>("inc-recurrence").value;

function drawCards(): void {
  const monthly = monthlyTotal(state.income);
  setStat("inc-stat-yearly", formatMoney(monthly * 12));
  setStat("inc-stat-quarterly", formatMoney(monthly * 3));
  setStat("inc-stat-monthly", formatMoney(monthly));
  setStat("inc-stat-weekly", formatMoney((monthly * 12) / 52));
  byId("inc-stat-paused").textContent = pausedLine(countPaused(state.income), ALL_ACTIVE);
}

function buildRow(income: Income): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.append(
    statusCell(income.active, income.name, () =>
      applyRecordChange("income", "ToggleIncomeActive", () => api.income.toggleActive(income.id)),
    ),
    nameCell(income.name),
    frequencyCell(income.recurrence),
    dueCell(income, (day) => applyRecordChange("income", "SetIncomeDueDay", () => api.income.setDueDay(income.id, day))),
    moneyCell(income.amount, "cell-amount"),
    actionsCell(
      editDeleteActions(
        income.name,
        () => openIncomeDialog(income),
        () => applyRecordChange("income", "DeleteIncome", () => api.income.remove(income.id)),
      ),
    ),
  );
  return row;
}

/** The sources matching the search, sorted; with none left the empty state shows, whatever the cause. */
function drawTable(): void {
  const shown = sortRecords("inc", filterByName(state.income, searchText("inc-search")));
  renderRecordTable(shown, "inc-table", "inc-empty", buildRow);
}

function redraw(): void {
  drawCards();
  drawTable();
}

function openIncomeDialog(income: Income | null): void {
  dialog.open(income?.id ?? null, () => {
    setField("inc-name", income?.name ?? "");
    setField("inc-amount", income ? income.amount : "");
    setField("inc-recurrence", income?.recurrence ?? "monthly");
    fillDueFields(FORM, income ? { ...income, recurrence: recurrence() } : null);
    showDueGroup(FORM, recurrence());
  });
}

async function saveIncome(editingId: string | null): Promise<boolean> {
  const name = readText("inc-name");
  const amount = readAmount("inc-amount");
  const chosen = recurrence();
  const due = readDueFields(FORM, chosen);
  const failing: string[] = [];
  if (!name) failing.push("inc-err-name");
  if (!(amount > 0)) failing.push("inc-err-amount");
  if ("error" in due) failing.push(due.error);
  if (!dialog.showErrors(failing) || "error" in due) return false;
  const anchor = readAnchor(FORM, chosen);
  // The record and its "Next on" day are one change: the plan follows both at once.
  return applyRecordChange("income", editingId ? "UpdateIncome" : "AddIncome", () =>
    editingId
      ? api.income.update(editingId, name, amount, chosen, due.dueDay, due.dueMonth, anchor)
      : api.income.add(name, amount, chosen, due.dueDay, due.dueMonth, anchor),
  dialog.reportFailure);
}

export const incomePage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    dialog.attach();
    byId("inc-recurrence").addEventListener("change", () => showDueGroup(FORM, recurrence()));
    byId("inc-anchor").addEventListener("change", () => followAnchorWeekday(FORM));
    attachSearch("inc-search", drawTable);
    byId("inc-btn-add").addEventListener("click", () => openIncomeDialog(null));
    byId("inc-btn-add-first").addEventListener("click", () => openIncomeDialog(null));
    onTableSortChange("inc", drawTable);
  },
  show: redraw,
  redraw,
};
