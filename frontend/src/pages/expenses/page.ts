// The expense page: yearly, monthly and weekly totals and the share of income
// they take with the debt payments, the table with its search and tag filter,
// and the empty state. The dialog lives in expense-dialog.ts.
import {
  actionsCell,
  applyRecordChange,
  attachSearch,
  cell,
  countPaused,
  dash,
  dueCell,
  editDeleteActions,
  frequencyCell,
  nameCell,
  pausedLine,
  searchText,
  setStat,
  span,
  statusCell,
  tagChip,
} from "../../records";
import { api, byId, formatMoney, monthlyEquivalent, onTableSortChange, renderRecordTable, sortRecords, state, type PageModule } from "../../shell";
import type { Expense } from "../../types";
import { isExampleExpense } from "../../records/example-expenses";
import { attachExpenseDialog, openExpenseDialog } from "./expense-dialog";
import {
  filterExpenses,
  incomeShare,
  monthlyDebtPayments,
  monthlyTotal,
  shareOfIncome,
  shownMonthlySum,
  UNTAGGED,
} from "../../logic/expense-figures";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const ALL_ACTIVE = "all active sources";

function drawCards(): void {
  const monthly = monthlyTotal(state.expenses);
  setStat("exp-stat-yearly", formatMoney(monthly * 12));
  setStat("exp-stat-monthly", formatMoney(monthly));
  setStat("exp-stat-weekly", formatMoney((monthly * 12) / 52));
  byId("exp-stat-paused").textContent = pausedLine(countPaused(state.expenses), ALL_ACTIVE);
  const share = shareOfIncome(state.expenses, monthly, monthlyTotal(state.income), monthlyDebtPayments(state.cards, state.loans));
  setStat("exp-stat-share", share.value, share.color);
  byId("exp-stat-share-sub").textContent = share.line;
}

/** Refills the tag filter from the tag list, keeping the choice while its tag exists. */
function drawTagFilter(): void {
  const select = byId<HTMLSelectElement>("exp-tag-filter");
  const chosen = select.value;
  select.replaceChildren(new Option("All tags", ""));
  for (const tag of state.tags) select.add(new Option(tag.name, tag.id));
  select.add(new Option("No tags", UNTAGGED));
  const stillThere = chosen === UNTAGGED || state.tags.some((tag) => tag.id === chosen);
  select.value = stillThere ? chosen : "";
  select.hidden = state.tags.length === 0;
}

function tagsCell(expense: Expense): HTMLTableCellElement {
  const chips = document.createElement("div");
  chips.className = "tag-chips";
  for (const id of expense.tagIDs) {
    const tag = state.tags.find((known) => known.id === id);
    if (tag) chips.append(tagChip(tag));
  }
  return cell("cell-tags", chips);
}

function amountCell(expense: Expense): HTMLTableCellElement {
  const td = cell("cell-money", span("amount-main", formatMoney(expense.amount)));
  if (expense.recurrence !== "monthly") {
    td.append(" ", span("amount-sub", `≈ ${formatMoney(monthlyEquivalent(expense.amount, expense.recurrence))}/mo`));
  }
  return td;
}

function shareCell(expense: Expense, income: number): HTMLTableCellElement {
  const share = incomeShare(monthlyEquivalent(expense.amount, expense.recurrence), income);
  if (!share) return cell("cell-share", dash());
  const bar = document.createElement("span");
  bar.className = "share-bar";
  const fill = document.createElement("span");
  fill.className = "share-fill";
  fill.style.width = `${share.width}%`;
  fill.style.background = share.color;
  bar.append(fill);
  const figure = span("share-figure", share.text);
  figure.style.color = share.color;
  const wrapper = document.createElement("div");
  wrapper.className = "share";
  wrapper.append(bar, figure);
  return cell("cell-share", wrapper);
}

const EXAMPLE_TOOLTIP = "One of the examples Fenrow starts with. Edit it to make it yours, or remove the examples from the dashboard.";

/** The name, marked while the expense is still one of the starter examples. */
function exampleNameCell(expense: Expense): HTMLTableCellElement {
  const td = nameCell(expense.name);
  if (isExampleExpense(expense.id)) td.append(" ", span("badge badge-example", "Example", EXAMPLE_TOOLTIP));
  return td;
}

function buildRow(expense: Expense, income: number): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.append(
    statusCell(expense.active, expense.name, () =>
      applyRecordChange("expenses", "ToggleExpenseActive", () => api.expenses.toggleActive(expense.id)),
    ),
    exampleNameCell(expense),
    tagsCell(expense),
    frequencyCell(expense.recurrence),
    dueCell(expense, (day) => applyRecordChange("expenses", "SetDueDay", () => api.expenses.setDueDay(expense.id, day))),
    amountCell(expense),
    shareCell(expense, income),
    actionsCell(
      editDeleteActions(
        expense.name,
        () => openExpenseDialog(expense),
        () => applyRecordChange("expenses", "DeleteExpense", () => api.expenses.remove(expense.id)),
      ),
    ),
  );
  return row;
}

/** The table with the search and tag filter applied, sorted; the filtered sum while a filter is in effect. */
function drawTable(): void {
  const search = searchText("exp-search");
  const tagFilter = byId<HTMLSelectElement>("exp-tag-filter").value;
  const shown = sortRecords("exp", filterExpenses(state.expenses, search, tagFilter));
  const income = monthlyTotal(state.income);
  renderRecordTable(shown, "exp-table", "exp-empty", (expense) => buildRow(expense, income));
  // An empty Tags column would only squeeze the names: it shows once some expense has a tag.
  const tagged = state.expenses.some((expense) => expense.tagIDs.some((id) => state.tags.some((tag) => tag.id === id)));
  byId("exp-table").classList.toggle("no-tags", !tagged);

  const total = state.expenses.length;
  const filtering = search !== "" || tagFilter !== "";
  const sum = byId("exp-filter-sum");
  sum.hidden = !filtering || total === 0;
  sum.textContent = sum.hidden ? "" : `${shown.length} of ${total} · ${formatMoney(shownMonthlySum(shown))}/mo`;
  if (total > 0 && shown.length === 0) showNoMatch();
}

/** Nothing matches the search or tag: the table stays with one row saying so. */
function showNoMatch(): void {
  const table = byId<HTMLTableElement>("exp-table");
  table.hidden = false;
  byId("exp-empty").hidden = true;
  const td = cell("", "No expenses match. Try another search or tag.");
  td.colSpan = table.tHead?.rows[0]?.cells.length ?? 8;
  const row = document.createElement("tr");
  row.className = "no-match-row";
  row.append(td);
  table.tBodies[0].append(row);
}

function redraw(): void {
  drawCards();
  drawTagFilter();
  drawTable();
}

export const expensesPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    attachExpenseDialog();
    attachSearch("exp-search", drawTable);
    byId("exp-tag-filter").addEventListener("change", drawTable);
    byId("exp-btn-add").addEventListener("click", () => openExpenseDialog(null));
    byId("exp-btn-add-first").addEventListener("click", () => openExpenseDialog(null));
    onTableSortChange("exp", drawTable);
  },
  // Days until due and the share of income depend on today and on the other lists: draw afresh on every visit.
  show: redraw,
  redraw,
};
