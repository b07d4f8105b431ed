// Credit cards: limits, balances, usage and upcoming statements, the
// statistic cards over the active cards, the searchable table and the card
// dialog. The page redraws from the card list in memory.
import { api, byId, formatMoney, onTableSortChange, ordinal, renderRecordTable, sortRecords, state, type PageModule, percentText, typedDecimals } from "../../shell";
import {
  actionsCell,
  applyRecordChange,
  attachSearch,
  cell,
  dash,
  editDeleteActions,
  filterByName,
  moneyCell,
  nameCell,
  searchText,
  setStat,
  span,
  statusCell,
} from "../../records";
import {
  activeCardsLine,
  cardTotals,
  cardUsagePercent,
  minPaymentShown,
  statementBadge,
  usageColor,
} from "../../logic/card-figures";
import type { CreditCard } from "../../types";
import { attachCardDialog, openCardDialog } from "./card-dialog";
import { meterBar } from "../../records/debt-cells";
import pageMarkup from "./page.html";
import dialogMarkup from "./dialogs.html";

const ESTIMATE_TOOLTIP = "Estimated from the balance. Edit the card to enter the minimum from your statement.";

function drawStats(): void {
  const totals = cardTotals(state.cards);
  setStat("cc-stat-limit", formatMoney(totals.limit));
  setStat("cc-stat-balance", formatMoney(totals.balance));
  setStat("cc-stat-available", formatMoney(totals.available));
  setStat("cc-stat-usage", percentText(totals.usagePercent), usageColor(totals.usagePercent));
  setStat("cc-stat-cards", activeCardsLine(totals.activeCount));
}

function usageCell(card: CreditCard): HTMLTableCellElement {
  const usage = cardUsagePercent(card);
  const color = usageColor(usage);
  const figure = span("usage-figure", percentText(Math.round(usage)));
  figure.style.color = color;
  return cell("cell-usage", meterBar(usage, color), figure);
}

function aprCell(apr: number): HTMLTableCellElement {
  return cell("cell-number", apr > 0 ? percentText(apr, typedDecimals(apr)) : dash());
}

function minPaymentCell(card: CreditCard): HTMLTableCellElement {
  const shown = minPaymentShown(card);
  if (shown.kind === "statement") return moneyCell(shown.amount);
  if (shown.kind === "estimate") return cell("cell-money", span("estimate", `≈ ${formatMoney(shown.amount)}`, ESTIMATE_TOOLTIP));
  return cell("cell-money", dash());
}

function dayCell(day: number): HTMLTableCellElement {
  return cell("cell-day", day ? ordinal(day) : dash());
}

function statementCell(card: CreditCard): HTMLTableCellElement {
  const td = dayCell(card.statementDay);
  const badge = statementBadge(card, new Date());
  if (badge) td.append(" ", span(badge.today ? "stmt-badge stmt-badge-now" : "stmt-badge", badge.text));
  return td;
}

function cardRow(card: CreditCard): HTMLTableRowElement {
  const row = document.createElement("tr");
  row.append(
    statusCell(card.active, card.name, () => applyRecordChange("cards", "ToggleCreditCardActive", () => api.cards.toggleActive(card.id))),
    nameCell(card.name),
    moneyCell(card.limit),
    moneyCell(card.balance),
    usageCell(card),
    aprCell(card.apr),
    minPaymentCell(card),
    dayCell(card.dueDay),
    statementCell(card),
    actionsCell(
      editDeleteActions(
        card.name,
        () => openCardDialog(card),
        () => applyRecordChange("cards", "DeleteCreditCard", () => api.cards.remove(card.id)),
      ),
    ),
  );
  return row;
}

function drawTable(): void {
  const shown = sortRecords("cc", filterByName(state.cards, searchText("cc-search")));
  renderRecordTable(shown, "cc-table", "cc-empty", cardRow);
}

function redraw(): void {
  drawStats();
  drawTable();
}

export const cardsPage: PageModule = {
  markup: { page: pageMarkup, dialogs: dialogMarkup },
  attach() {
    attachCardDialog();
    attachSearch("cc-search", drawTable);
    onTableSortChange("cc", drawTable);
    byId("cc-btn-add").addEventListener("click", () => openCardDialog(null));
  },
  // Statement badges count days from today, which may have moved on since the last draw.
  show: redraw,
  redraw,
};
