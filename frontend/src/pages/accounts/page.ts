// The accounts page: the total balance of the active accounts (where the
// plan starts from), the accounts and the account dialog.
import {
  actionsCell,
  applyRecordChange,
  countPaused,
  editDeleteActions,
  moneyCell,
  nameCell,
  pausedLine,
  readAmount,
  readText,
  RecordDialog,
  setField,
  setStat,
  statusCell,
} from "../../records";
import { api, byId, formatMoney, onTableSortChange, renderRecordTable, sortRecords, state, type PageModule } from "../../shell";
import type { BankAccount } from "../../types";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const dialog = new RecordDialog({
  prefix: "acct",
  titles: { add: "Add Account", edit: "Edit Account" },
  submitLabels: { add: "Add Account", edit: "Save Changes" },
  errorIds: ["acct-err-name"],
  save: saveAccount,
});

function drawCards(): void {
  const active = state.accounts.filter((account) => account.active);
  setStat("acct-stat-total", formatMoney(active.reduce((sum, account) => sum + account.balance, 0)));
  setStat("acct-stat-count", String(active.length));
  byId("acct-stat-paused").textContent = pausedLine(countPaused(state.accounts), "all active");
}

function buildRow(account: BankAccount): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.append(
    statusCell(account.active, account.name, () =>
      applyRecordChange("accounts", "ToggleBankAccountActive", () => api.accounts.toggleActive(account.id)),
    ),
    nameCell(account.name),
    moneyCell(account.balance, account.balance < 0 ? "cell-amount money-negative" : "cell-amount"),
    actionsCell(
      editDeleteActions(
        account.name,
        () => openAccountDialog(account),
        () => applyRecordChange("accounts", "DeleteBankAccount", () => api.accounts.remove(account.id)),
      ),
    ),
  );
  return row;
}

function drawTable(): void {
  renderRecordTable(sortRecords("acct", state.accounts), "acct-table", "acct-empty", buildRow);
}

function redraw(): void {
  drawCards();
  drawTable();
}

function openAccountDialog(account: BankAccount | null): void {
  dialog.open(account?.id ?? null, () => {
    setField("acct-name", account?.name ?? "");
    setField("acct-balance", account ? account.balance : "");
  });
}

async function saveAccount(editingId: string | null): Promise<boolean> {
  const name = readText("acct-name");
  if (!dialog.showErrors(name ? [] : ["acct-err-name"])) return false;
  // An empty balance is 0; a negative one (an overdrawn account) is kept.
  const balance = readAmount("acct-balance");
  return applyRecordChange("accounts", editingId ? "UpdateBankAccount" : "AddBankAccount", () =>
    editingId ? api.accounts.update(editingId, name, balance) : api.accounts.add(name, balance),
    dialog.reportFailure,
  );
}

export const accountsPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    dialog.attach();
    byId("acct-btn-add").addEventListener("click", () => openAccountDialog(null));
    onTableSortChange("acct", drawTable);
  },
  show: redraw,
  redraw,
};
