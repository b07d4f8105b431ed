// The printable page of one period: its file name and title, how dense it is
// set for its number of rows, and the standalone document itself. Pure: the
// document is built as text, every user text escaped.
import { escapeHtml } from "../../logic/html";
import type { PlanItem } from "../../types";
import { netBadge, type PeriodFigures } from "./plan-figures";

/** "Fenrow Plan - {label}", made safe as a file name: dashes plain, \ / : * ? " < > | dropped, blanks squeezed. */
export function printTitle(label: string): string {
  return `Fenrow Plan - ${label}`
    .replace(/[\u2013\u2014]/g, "-")
    .replace(/[\\/:*?"<>|]/g, "")
    .replace(/\s+/g, " ")
    .trim();
}

export interface PrintDensity {
  pageMargin: string;
  cellPadding: string;
  font: string;
  heading: string;
  sectionHeading: string;
  sectionGap: string;
  totalsFont: string;
  tickBox: string;
}

const DENSE: PrintDensity = {
  pageMargin: "9mm", cellPadding: "1.5px", font: "10px", heading: "16px",
  sectionHeading: "8.5px", sectionGap: "8px", totalsFont: "12px", tickBox: "9px",
};
const COMPACT: PrintDensity = {
  pageMargin: "10mm", cellPadding: "2.5px", font: "11px", heading: "18px",
  sectionHeading: "9px", sectionGap: "10px", totalsFont: "13px", tickBox: "10px",
};
const ROOMY: PrintDensity = {
  pageMargin: "12mm", cellPadding: "4.5px", font: "12.5px", heading: "20px",
  sectionHeading: "10px", sectionGap: "13px", totalsFont: "14px", tickBox: "11px",
};

/** The density for n rows (expense entries + income entries + 1), so a long period still fits a page. */
export function printDensity(rows: number): PrintDensity {
  if (rows > 32) return DENSE;
  if (rows >= 21) return COMPACT;
  return ROOMY;
}

export interface PrintInput {
  period: PeriodFigures;
  showBalances: boolean;
  startingBalance: number;
  printedOn: Date;
  formatMoney(amount: number): string;
  /** @font-face rules that bring the page's own font into the document, so text is cut where it was measured. */
  fontFaces: string;
}

/** "December 14, 2026". */
function longDate(date: Date): string {
  return date.toLocaleDateString("en-US", { year: "numeric", month: "long", day: "numeric" });
}

function itemRow(item: PlanItem, withBox: boolean, money: (amount: number) => string): string {
  if (item.kind === "separator") {
    const label = item.name ? `<span>${escapeHtml(item.name)}</span>` : "";
    return `<tr class="sep"><td colspan="4"><div class="sep-line">${label}</div></td></tr>`;
  }
  const classes = [item.paid ? "paid" : "", item.disabled ? "disabled" : ""].filter(Boolean).join(" ");
  const box = withBox ? `<span class="box">${item.paid ? "✓" : ""}</span>` : "";
  const once = item.recurrence === "once" ? ' <span class="once">one-time</span>' : "";
  return (
    `<tr${classes ? ` class="${classes}"` : ""}><td class="c-box">${box}</td>` +
    `<td class="c-name">${escapeHtml(item.name)}${once}</td>` +
    `<td class="c-due">${escapeHtml(item.dueDate)}</td>` +
    `<td class="c-amt">${escapeHtml(money(item.amount))}</td></tr>`
  );
}

function table(items: readonly PlanItem[], withBox: boolean, money: (amount: number) => string): string {
  const colgroup = '<colgroup><col class="w-box"><col><col class="w-due"><col class="w-amt"></colgroup>';
  return `<table>${colgroup}<tbody>${items.map((item) => itemRow(item, withBox, money)).join("")}</tbody></table>`;
}

function styles(density: PrintDensity): string {
  return `
@page { margin: ${density.pageMargin}; }
* { box-sizing: border-box; }
body { font-family: "Inter", "Segoe UI", system-ui, sans-serif; font-size: ${density.font}; color: #111; margin: 0; }
header { display: flex; justify-content: space-between; align-items: baseline; border-bottom: 1px solid #999; padding-bottom: 4px; }
header .brand { font-weight: 700; }
header .printed { color: #555; }
h1 { font-size: ${density.heading}; margin: ${density.sectionGap} 0 4px; }
h2 { font-size: ${density.sectionHeading}; text-transform: uppercase; letter-spacing: .08em; color: #444; margin: ${density.sectionGap} 0 2px; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
col.w-box { width: 18px; } col.w-due { width: 112px; } col.w-amt { width: 90px; }
td { padding: ${density.cellPadding} 4px; border-bottom: 1px solid #e2e2e2; vertical-align: middle; }
tr { break-inside: avoid; page-break-inside: avoid; }
.c-name { overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.c-due { color: #555; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.c-amt { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.box { display: inline-block; width: ${density.tickBox}; height: ${density.tickBox}; border: 1px solid #555; font-size: ${density.tickBox}; line-height: 1; text-align: center; }
.once { font-size: .8em; border: 1px solid #888; border-radius: 3px; padding: 0 3px; color: #444; }
tr.disabled td { text-decoration: line-through; color: #999; }
tr.sep td { border-bottom: none; }
.sep-line { display: flex; align-items: center; gap: 6px; color: #555; font-size: .9em; }
.sep-line::before, .sep-line::after { content: ""; flex: 1; border-top: 1px solid #999; }
.line { display: flex; justify-content: space-between; font-size: ${density.totalsFont}; margin-top: 4px; font-weight: 600; }
.line .amt { font-variant-numeric: tabular-nums; }
.net { margin-top: ${density.sectionGap}; font-size: ${density.totalsFont}; font-weight: 700; }
.negative { color: #b00020; }
.none { color: #666; font-style: italic; }
`;
}

/** The standalone document that prints one period. */
export function printDocument(input: PrintInput): string {
  const { period, showBalances, startingBalance, formatMoney: money } = input;
  const { week } = period;
  const title = printTitle(week.label);
  const density = printDensity(week.expenses.length + week.income.length + 1);
  const net = netBadge(period.net);
  const line = (label: string, amount: number, extra = "") =>
    `<div class="line${extra}"><span>${label}</span><span class="amt">${escapeHtml(money(amount))}</span></div>`;
  const parts = [
    `<header><span class="brand">Fenrow</span><span class="printed">Printed ${escapeHtml(longDate(input.printedOn))}</span></header>`,
    `<h1>${escapeHtml(week.label)}</h1>`,
    showBalances ? line("Available Balance (Bank Accounts)", startingBalance, " start") : "",
    "<h2>Expenses</h2>",
    week.expenses.length > 0 ? table(week.expenses, true, money) : '<p class="none">No expenses</p>',
    line("Total Expenses", period.expenses),
    week.income.length > 0 ? `<h2>Income</h2>${table(week.income, false, money)}` : "",
    line("Total Income", period.income),
    `<div class="net">${net.label} ${escapeHtml(money(net.amount))}</div>`,
    showBalances ? line("Balance After", period.balanceAfter, period.balanceAfter < 0 ? " negative" : "") : "",
  ];
  return (
    `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>` +
    `<style>${input.fontFaces}${styles(density)}</style></head><body>${parts.join("")}</body></html>`
  );
}
