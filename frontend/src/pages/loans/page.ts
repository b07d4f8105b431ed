// Loans: standard loans and buy-now-pay-later plans, what the active ones
// owe and cost each month, instalment progress with "Mark Paid", and the
// loan dialog. The page redraws from the loan list in memory.
import { api, byId, formatMoney, onTableSortChange, ordinal, renderRecordTable, sortRecords, state, type PageModule } from "../../shell";
import {
  actionsCell,
  applyRecordChange,
  badge,
  cell,
  dash,
  editDeleteActions,
  nameCell,
  setStat,
  span,
  statusCell,
  type RowAction,
} from "../../records";
import { isBuyNowPayLater } from "../../logic/debts";
import {
  canMarkPaid,
  instalmentProgress,
  loanTotals,
  loanTypeBadge,
  paymentFrequencyLabel,
  pausedLoansLine,
} from "../../logic/loan-figures";
import type { Loan } from "../../types";
import { meterBar, stacked } from "../../records/debt-cells";
import { attachLoanDialog, openLoanDialog } from "./loan-dialog";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const PROGRESS_COLOR = "#4ade80";

function drawStats(): void {
  const totals = loanTotals(state.loans);
  setStat("loan-stat-balance", formatMoney(totals.owed));
  setStat("loan-stat-payments", formatMoney(totals.monthly));
  setStat("loan-stat-count", String(totals.activeCount));
  setStat("loan-stat-paused", pausedLoansLine(totals.pausedCount));
}

function typeCell(loan: Loan): HTMLTableCellElement {
  const { label, badgeClass } = loanTypeBadge(loan);
  return cell("cell-type", badge(label, badgeClass));
}

function progressCell(loan: Loan): HTMLTableCellElement {
  const progress = instalmentProgress(loan);
  const below =
    progress.leftToPay === null
      ? span("amount-sub paid-off", "✓ Paid off")
      : span("amount-sub", `${formatMoney(progress.leftToPay)} left`);
  return cell(
    "cell-progress",
    span("amount-main", `${progress.paid} of ${progress.total} paid`),
    meterBar(progress.barPercent, PROGRESS_COLOR),
    below,
  );
}

function balanceCell(loan: Loan): HTMLTableCellElement {
  if (isBuyNowPayLater(loan)) return progressCell(loan);
  return cell("cell-money", ...stacked(formatMoney(loan.balance), loan.apr > 0 ? `${loan.apr}% APR` : ""));
}

function paymentCell(loan: Loan): HTMLTableCellElement {
  if (isBuyNowPayLater(loan)) {
    return cell("cell-money", ...stacked(formatMoney(loan.paymentAmount), paymentFrequencyLabel(loan.paymentFrequency)));
  }
  return cell("cell-money", loan.minPayment > 0 ? formatMoney(loan.minPayment) : dash());
}

/**
 * The row's buttons: "Mark Paid" while payments remain, then "Edit" and
 * "Delete". One click marks one payment: the button stays disabled until the
 * fresh list redraws the row (or the call fails).
 */
function loanActions(loan: Loan): HTMLTableCellElement {
  const actions: RowAction[] = [];
  const markable = canMarkPaid(loan);
  let markButton: HTMLButtonElement | null = null;
  if (markable) {
    actions.push({
      label: "Mark Paid",
      accessibleName: `Mark Paid: ${loan.name}`,
      title: "Mark next payment made",
      run: () => {
        if (markButton) markButton.disabled = true;
        void applyRecordChange("loans", "MarkInstallmentPaid", () => api.loans.markInstallmentPaid(loan.id)).then((stored) => {
          if (!stored && markButton) markButton.disabled = false;
        });
      },
    });
  }
  actions.push(
    ...editDeleteActions(
      loan.name,
      () => openLoanDialog(loan),
      () => applyRecordChange("loans", "DeleteLoan", () => api.loans.remove(loan.id)),
    ),
  );
  const td = actionsCell(actions);
  if (markable) {
    markButton = td.querySelector("button"); // the first of the row's buttons
    markButton?.classList.add("row-action-accent");
  }
  return td;
}

function loanRow(loan: Loan): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.append(
    statusCell(loan.active, loan.name, () => applyRecordChange("loans", "ToggleLoanActive", () => api.loans.toggleActive(loan.id))),
    nameCell(loan.name),
    typeCell(loan),
    balanceCell(loan),
    paymentCell(loan),
    cell("cell-day", loan.dueDay ? ordinal(loan.dueDay) : dash()),
    loanActions(loan),
  );
  return row;
}

function drawTable(): void {
  renderRecordTable(sortRecords("loan", state.loans), "loan-table", "loan-empty", loanRow);
}

function redraw(): void {
  drawStats();
  drawTable();
}

export const loansPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    attachLoanDialog();
    onTableSortChange("loan", drawTable);
    byId("loan-btn-add").addEventListener("click", () => openLoanDialog(null));
  },
  redraw,
};
