// Financial health: the verdict and its four checks, total debt and cash, the
// money flowing in and out, where the income goes, and every income and cost
// with a switch that pauses or resumes it. Drawn from the records in memory;
// the arithmetic lives in health-figures.ts.
import { applyRecordChange, badge, element, span, statusSwitch } from "../../records";
import { api, byId, formatMoney, formatMoneyWhole, isolate, navigateTo, recurrenceInfo, setIsolatedText, state, type PageModule, percentText, typedDecimals } from "../../shell";
import {
  allocation,
  columnSummary,
  costRows,
  emptyState,
  healthFigures,
  incomeRows,
  overspendPercent,
  STATUS_COLORS,
  STATUS_WORDS,
  type Check,
  type HealthFigures,
  type SplitRow,
  type Status,
} from "./figures";
import { incomeShare } from "../../logic/expense-figures";
import pageMarkup from "./page.html";

const PAUSED_BAR = "rgba(148, 163, 184, 0.3)";

/** Opening the add dialog waits until the income page has been drawn. */
const ADD_INCOME_DELAY_MS = 150;

function figure(label: string, value: string, sub: Node | string, color?: string): HTMLElement {
  const valueLine = element("p", "stat-value", value);
  if (color) valueLine.style.color = color;
  return element("article", "stat-card", element("p", "stat-label", label), valueLine, element("p", "stat-sub", sub));
}

function statusLine(status: Status | undefined, detail: string): HTMLElement {
  const line = element("span", "health-status");
  if (status) {
    const dot = element("span", "health-dot");
    dot.style.background = STATUS_COLORS[status];
    const word = span("health-status-word", STATUS_WORDS[status]);
    word.style.color = STATUS_COLORS[status];
    line.append(dot, word, " · ");
  }
  line.append(detail);
  return line;
}

function drawTop(figures: HealthFigures): void {
  const accounts = figures.accountCount;
  byId("health-top").replaceChildren(
    figure("Overall", STATUS_WORDS[figures.overall], `${figures.healthy} of ${figures.rated} checks healthy`, STATUS_COLORS[figures.overall]),
    figure("Total Debt", formatMoney(figures.totalDebt), "card balances + loan balances"),
    figure("Cash on Hand", formatMoney(figures.cash), accounts === 0 ? "no bank accounts added" : `across ${accounts} account${accounts === 1 ? "" : "s"}`),
  );
  byId("health-checks").replaceChildren(
    ...figures.checks.map((check: Check) =>
      figure(check.name, check.value, statusLine(check.status, check.detail), check.status && STATUS_COLORS[check.status]),
    ),
  );
}

function flowRow(label: string, monthly: number, className = ""): HTMLTableRowElement {
  const row = element("tr", className);
  row.append(element("th", "", label), element("td", "cell-money", formatMoney(monthly)), element("td", "cell-money", formatMoney(monthly * 12)));
  row.cells[0].setAttribute("scope", "row");
  return row;
}

function drawFlow(figures: HealthFigures): void {
  const table = byId<HTMLTableElement>("health-flow");
  const body = table.tBodies[0];
  body.replaceChildren(
    flowRow("Income", figures.income),
    flowRow("Expenses", figures.expenses),
    flowRow("Debt payments", figures.debtPayments),
    flowRow("Total costs", figures.totalCosts, "health-flow-total"),
    figures.leftOver >= 0
      ? flowRow("Left over", figures.leftOver, "health-flow-left")
      : flowRow("Short", -figures.leftOver, "health-flow-short"),
  );
}

function drawAllocation(figures: HealthFigures): void {
  const segments = allocation(figures);
  const bar = element("div", "health-alloc-bar");
  const legend = element("ul", "health-alloc-legend");
  for (const segment of segments) {
    const part = element("span", "health-alloc-seg");
    part.style.width = `${segment.width}%`;
    part.style.background = segment.color;
    part.title = `${segment.name}: ${formatMoney(segment.amount)}`;
    bar.append(part);
    const swatch = element("span", "health-swatch");
    swatch.style.background = segment.color;
    legend.append(element("li", "", swatch, `${segment.name} `, span("health-alloc-pct", percentText(segment.shareOfIncome, typedDecimals(segment.shareOfIncome)))));
  }
  bar.setAttribute("role", "img");
  bar.setAttribute("aria-label", segments.map((segment) => `${segment.name} ${percentText(segment.shareOfIncome, typedDecimals(segment.shareOfIncome))}`).join(", ") || "nothing to show");
  const parts: Node[] = [element("h3", "health-alloc-title", "Where your income goes"), bar, legend];
  if (figures.leftOver < 0) {
    parts.push(
      element(
        "p",
        "health-alloc-short",
        `Costs exceed income by ${formatMoney(-figures.leftOver)} a month (${overspendPercent(figures)}% over).`,
      ),
    );
  }
  byId("health-alloc").replaceChildren(...parts);
}

/** Calls the record's own toggle; the stored list redraws this page. False when the call was refused. */
function toggleRecord(row: SplitRow): Promise<boolean> {
  switch (row.kind) {
    case "income":
      return applyRecordChange("income", "ToggleIncomeActive", () => api.income.toggleActive(row.id));
    case "expense":
      return applyRecordChange("expenses", "ToggleExpenseActive", () => api.expenses.toggleActive(row.id));
    case "loan":
      return applyRecordChange("loans", "ToggleLoanActive", () => api.loans.toggleActive(row.id));
    case "card":
      return applyRecordChange("cards", "ToggleCreditCardActive", () => api.cards.toggleActive(row.id));
  }
}

const rowKey = (row: SplitRow) => `${row.kind}:${row.id}`;

/** Pauses or resumes a row's record and keeps the keyboard on its switch, which the redraw has replaced. */
async function toggleRow(row: SplitRow): Promise<void> {
  const changed = await toggleRecord(row);
  setIsolatedText(byId("health-split-error"), changed ? "" : `Couldn't ${row.active ? "pause" : "resume"} ${isolate(row.name)}. Please try again.`);
  document.querySelector<HTMLElement>(`#health-split [data-row="${CSS.escape(rowKey(row))}"]`)?.focus();
}

function amountCell(row: SplitRow): HTMLElement {
  const info = recurrenceInfo(row.recurrence);
  const amount = span("health-row-amount", `${row.estimated ? "≈ " : ""}${formatMoney(row.amount)}`);
  if (row.estimated) amount.title = "estimated minimum payment";
  else if (row.recurrence !== "monthly") amount.title = `${formatMoney(row.amount)} ${info.label} · ${formatMoney(row.monthly)} a month`;
  const cellNode = element("div", "health-row-money", amount);
  if (row.recurrence !== "monthly") cellNode.append(span("amount-sub", `≈ ${formatMoneyWhole(row.monthly)}/mo`));
  return cellNode;
}

function shareCell(row: SplitRow, income: number): HTMLElement {
  const share = incomeShare(row.monthly, income);
  const wrapper = element("div", "share health-row-share");
  if (!share) return wrapper;
  const fill = element("span", "share-fill");
  fill.style.width = `${share.width}%`;
  const figureText = span("share-figure", share.text);
  // A paused row keeps its bar, in a faint neutral colour, so it can be compared before switching it back on.
  fill.style.background = row.active ? share.color : PAUSED_BAR;
  if (row.active) figureText.style.color = share.color;
  wrapper.append(element("span", "share-bar", fill), figureText);
  return wrapper;
}

function splitRow(row: SplitRow, income: number): HTMLElement {
  const name = element("span", "health-row-name", span("record-name", row.name, row.name));
  if (row.kind === "loan") name.append(badge("Loan", "badge-kind"));
  if (row.kind === "card") name.append(badge("Card", "badge-kind"));
  const info = recurrenceInfo(row.recurrence);
  const toggle = statusSwitch(row.active, row.name, () => toggleRow(row));
  toggle.dataset.row = rowKey(row);
  const item = element(
    "li",
    row.active ? "health-row" : "health-row inactive",
    toggle,
    name,
    badge(info.label, info.badgeClass),
    amountCell(row),
    shareCell(row, income),
  );
  return item;
}

function splitColumn(title: string, total: number, rows: SplitRow[], income: number, emptyText: string): HTMLElement {
  const summary = columnSummary(rows);
  const biggest = summary.biggest
    ? `Biggest: ${summary.biggest.name} · ${incomeShare(summary.biggest.monthly, income)?.text ?? "—"} of income`
    : "Nothing active";
  const head = element(
    "header",
    "health-col-head",
    element("div", "health-col-title", element("h3", "", title), span("health-col-total", `${formatMoney(total)}/mo`)),
    element("div", "health-col-sub", span("health-col-biggest", biggest), span("health-col-count", summary.count)),
  );
  const body = rows.length
    ? element("ul", "health-rows", ...rows.map((row) => splitRow(row, income)))
    : element("p", "health-col-empty", emptyText);
  return element("section", "health-col", head, body);
}

function drawSplit(figures: HealthFigures): void {
  const income = figures.income;
  byId("health-split").replaceChildren(
    splitColumn("Income", income, incomeRows(state.income), income, "Add income to compare against."),
    splitColumn("Costs", figures.totalCosts, costRows(state), income, "Nothing here yet. Add expenses, loans, or credit cards."),
  );
}

function drawEmpty(): void {
  const texts = emptyState(state.income.length > 0);
  byId("health-empty-title").textContent = texts.title;
  byId("health-empty-text").textContent = texts.text;
  byId("health-goto-income").textContent = texts.button;
}

function redraw(): void {
  const figures = healthFigures(state);
  const empty = !(figures.income > 0);
  byId("health-empty").hidden = !empty;
  byId("health-content").hidden = empty;
  if (empty) {
    drawEmpty();
    return;
  }
  drawTop(figures);
  drawFlow(figures);
  drawAllocation(figures);
  drawSplit(figures);
}

function goToIncome(): void {
  const hasIncome = state.income.length > 0;
  void navigateTo("income").then(() => {
    if (!hasIncome) setTimeout(() => byId("inc-btn-add").click(), ADD_INCOME_DELAY_MS);
  });
}

export const healthPage: PageModule = {
  markup: { page: pageMarkup },
  attach() {
    byId("health-goto-income").addEventListener("click", goToIncome);
  },
  show() {
    byId("health-split-error").textContent = "";
    redraw();
  },
  redraw,
};
