// The markup of one drawn period: its header with the period buttons, the
// expense list (rows and separators), and the summary with the income rows,
// totals, Surplus/Short and the running balance. Built as text so a plan of
// hundreds of rows draws in one pass; every user text is escaped. The
// dashboard handles every click and key of these elements by delegation, so
// the markup carries what the handlers need in data attributes.
import { escapeHtml } from "../../logic/html";
import { tagChipColors } from "../../records/tag-chip";
import type { PlanItem, Tag } from "../../types";
import { isOverdue } from "./forecast";
import { netBadge, type PeriodFigures } from "./plan-figures";

export interface PeriodContext {
  showBalances: boolean;
  formatMoney(amount: number): string;
  /** The tags to show under an item, by the item's record id; empty when tags are hidden. */
  tagsOf(refId: string): readonly Tag[];
  /** YYYY-MM-DD: bills unpaid before it are overdue. */
  today: string;
  /** An ended period the user opened; the others are drawn folded. */
  isExpanded(periodIdx: number): boolean;
}

const OVERDUE_BADGE = '<span class="plan-overdue">Overdue</span>';

export const ROW_TOOLTIP = "Double-click to edit · Drag to reorder";
const ENABLED_TOOLTIP = "Disable temporarily";
const DISABLED_TOOLTIP = "Re-enable";

const ICONS = {
  plus: '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M10 4.5v11M4.5 10h11"/></svg>',
  separator: '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M3 10h14"/><path d="M3 5.5h6M3 14.5h6" opacity=".5"/></svg>',
  bin: '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M4 6h12M8 6V4.5h4V6M5.5 6l.8 10h7.4l.8-10M8.5 9v4.5M11.5 9v4.5"/></svg>',
  printer: '<svg viewBox="0 0 20 20" aria-hidden="true"><path d="M6 7V3.5h8V7M6 14H4a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1h12a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1h-2"/><path d="M6 11.5h8V17H6z"/></svg>',
};

// Drawn as the record pages draw tag chips, so a dark colour still reads on the dark card.
function tagChip(tag: Tag): string {
  const colors = tagChipColors(tag.color);
  const name = escapeHtml(tag.name);
  return `<span class="tag-chip" title="${name}" style="color:${colors.text};background:${colors.fill};border-color:${colors.border}">${name}</span>`;
}

function disableSwitch(item: PlanItem): string {
  const on = !item.disabled;
  return (
    `<input type="checkbox" role="switch" class="switch switch-sm plan-disable"${on ? " checked" : ""}` +
    ` title="${on ? ENABLED_TOOLTIP : DISABLED_TOOLTIP}" aria-label="Include ${escapeHtml(item.name)} in the totals">`
  );
}

const onceBadge = (item: PlanItem): string => (item.recurrence === "once" ? '<span class="plan-once">one-time</span>' : "");

function rowClasses(base: string, item: PlanItem): string {
  return `${base}${item.paid && item.kind !== "income" ? " is-paid" : ""}${item.disabled ? " is-disabled" : ""}`;
}

function rowAttributes(item: PlanItem, list: "expense" | "income"): string {
  return `data-id="${escapeHtml(item.id)}" data-list="${list}" draggable="true" tabindex="-1" title="${ROW_TOOLTIP}"`;
}

function separatorRow(item: PlanItem): string {
  const label = item.name ? `<span class="plan-sep-label">${escapeHtml(item.name)}</span><span class="plan-sep-line"></span>` : "";
  const name = item.name ? `Separator: ${escapeHtml(item.name)}` : "Separator";
  return (
    `<div class="plan-sep" data-id="${escapeHtml(item.id)}" data-list="expense" data-kind="separator" draggable="true" tabindex="0"` +
    ` title="${ROW_TOOLTIP}" aria-label="${name}"><span class="plan-sep-line"></span>${label}</div>`
  );
}

/** "Late: due Fri, Jan 2nd" for a bill moved past its due day; empty otherwise. */
export function lateNote(item: PlanItem): string {
  return item.late && item.dueDate ? `Late: due ${item.dueDate}` : "";
}

function expenseRow(item: PlanItem, week: PeriodFigures["week"], context: PeriodContext): string {
  const name = escapeHtml(item.name);
  const overdue = isOverdue(item, week, context.today);
  const chips = context.tagsOf(item.refId).map(tagChip).join("");
  const late = lateNote(item);
  const due = late
    ? `<span class="plan-due plan-late">${escapeHtml(late)}</span>`
    : item.dueDate
      ? `<span class="plan-due">${escapeHtml(item.dueDate)}</span>`
      : "";
  const sub = due || chips || overdue ? `<div class="plan-row-sub">${overdue ? OVERDUE_BADGE : ""}${due}${chips}</div>` : "";
  const paidLabel = (late ? `Paid: ${name} (late: due ${escapeHtml(item.dueDate)})` : `Paid: ${name}`) + (overdue ? " (overdue)" : "");
  return (
    `<div class="${rowClasses("plan-row", item)}${late ? " is-late" : ""}${overdue ? " is-overdue" : ""}" data-kind="expense" ${rowAttributes(item, "expense")}>` +
    `<input type="checkbox" class="plan-paid"${item.paid ? " checked" : ""} aria-label="${paidLabel}">` +
    `<div class="plan-row-main"><div class="plan-row-line"><span class="plan-name"><bdi>${name}</bdi>:</span> ` +
    `<span class="plan-amount">${escapeHtml(context.formatMoney(item.amount))}</span>${onceBadge(item)}</div>${sub}</div>` +
    `${disableSwitch(item)}</div>`
  );
}

function incomeRow(item: PlanItem, context: PeriodContext): string {
  const due = item.dueDate ? `<div class="plan-row-sub"><span class="plan-due">${escapeHtml(item.dueDate)}</span></div>` : "";
  return (
    `<div class="${rowClasses("plan-row plan-income", item)}" data-kind="income" ${rowAttributes(item, "income")}>` +
    `<div class="plan-row-main"><div class="plan-row-line"><span class="plan-name">${escapeHtml(item.name)}</span>${onceBadge(item)}</div>${due}</div>` +
    `<span class="plan-amount">${escapeHtml(context.formatMoney(item.amount))}</span>${disableSwitch(item)}</div>`
  );
}

/** A period button; one without words of its own is named by its tooltip. */
function periodButton(action: string, title: string, content: string, options: { named?: boolean; extra?: string } = {}): string {
  const label = options.named ? "" : ` aria-label="${title}"`;
  return `<button type="button" class="period-btn" data-action="${action}" title="${title}"${label}${options.extra ?? ""}>${content}</button>`;
}

function summaryLine(label: string, amount: string, className = ""): string {
  return `<div class="period-line${className}"><span>${label}</span><span class="period-figure">${amount}</span></div>`;
}

/** The "Done" badge and the button that opens or folds an ended period. */
function endedHead(period: PeriodFigures, context: PeriodContext, expanded: boolean): { badges: string; toggle: string } {
  const overdue = period.week.expenses.filter((item) => isOverdue(item, period.week, context.today)).length;
  const badges =
    '<span class="period-badge period-done">Done</span>' +
    (overdue > 0 ? `<span class="period-badge period-overdue">${overdue} overdue</span>` : "");
  const toggle = periodButton("toggle-ended", expanded ? "Hide this period's items" : "Show this period's items", expanded ? "Hide items" : "Show items", {
    named: true,
    extra: ` aria-expanded="${expanded}"`,
  });
  return { badges, toggle };
}

/** An ended period folded to its header and totals. */
function foldedPeriodHtml(period: PeriodFigures, context: PeriodContext): string {
  const money = (amount: number) => escapeHtml(context.formatMoney(amount));
  const label = escapeHtml(period.week.label);
  const net = netBadge(period.net);
  const { badges, toggle } = endedHead(period, context, false);
  const balance = context.showBalances ? summaryLine("Balance After", money(period.balanceAfter), " period-balance") : "";
  return (
    `<section class="plan-period is-ended is-folded" data-period="${period.periodIdx}" data-label="${label}" aria-label="${label}">` +
    `<header class="period-head"><div class="period-title"><h3 class="period-label">${label}</h3>${badges}</div>` +
    `<div class="period-actions">${toggle}</div></header>` +
    `<div class="period-summary">` +
    summaryLine("Total Expenses", money(period.expenses), " period-total") +
    summaryLine("Total Income", money(period.income), " period-total") +
    `<div class="period-net"><span class="net-badge net-${net.label.toLowerCase()}">${net.label}</span>` +
    `<span class="period-figure">${money(net.amount)}</span></div>` +
    balance +
    `</div></section>`
  );
}

/** The whole period as markup. */
export function periodHtml(period: PeriodFigures, context: PeriodContext): string {
  const { week } = period;
  if (period.ended && !context.isExpanded(period.periodIdx)) return foldedPeriodHtml(period, context);
  const money = (amount: number) => escapeHtml(context.formatMoney(amount));
  const label = escapeHtml(week.label);
  const belowZero = period.belowZero;
  const ended = period.ended ? endedHead(period, context, true) : { badges: "", toggle: "" };
  const badges =
    ended.badges +
    (period.modified ? '<span class="period-badge period-modified">Modified</span>' : "") +
    (belowZero ? '<span class="period-badge period-below-zero" title="The balance falls below zero on some day of this period">Below zero</span>' : "");
  const net = netBadge(period.net);
  const expenses = week.expenses.map((item) => (item.kind === "separator" ? separatorRow(item) : expenseRow(item, week, context))).join("");
  const income = week.income.map((item) => incomeRow(item, context)).join("");
  const balance = context.showBalances
    ? summaryLine("Balance After", money(period.balanceAfter), period.balanceAfter < 0 ? " period-balance is-negative" : " period-balance")
    : "";
  return (
    `<section class="plan-period${belowZero ? " is-below-zero" : ""}${period.ended ? " is-ended" : ""}" data-period="${period.periodIdx}" data-label="${label}" aria-label="${label}">` +
    `<header class="period-head"><div class="period-title"><h3 class="period-label">${label}</h3>${badges}</div>` +
    `<div class="period-actions">` +
    ended.toggle +
    periodButton("add-expense", "Add one-time expense", `${ICONS.plus}Expense`, { named: true }) +
    periodButton("add-income", "Add one-time income", `${ICONS.plus}Income`, { named: true }) +
    periodButton("add-separator", "Add a separator line to organize this period", `${ICONS.separator}Separator`, { named: true }) +
    periodButton("regenerate", "Regenerate this period", "↺") +
    periodButton("menu", "Delete or archive this period", ICONS.bin, { extra: ' aria-haspopup="menu"' }) +
    periodButton("print", "Print this plan", ICONS.printer) +
    `</div></header>` +
    `<div class="period-expenses" data-drop="expense">${expenses}</div>` +
    `<div class="period-summary" data-drop="income">` +
    summaryLine("Total Expenses", money(period.expenses), " period-total") +
    `<div class="period-income">${income}</div>` +
    summaryLine("Total Income", money(period.income), " period-total") +
    `<div class="period-net"><span class="net-badge net-${net.label.toLowerCase()}">${net.label}</span>` +
    `<span class="period-figure">${money(net.amount)}</span></div>` +
    balance +
    `</div></section>`
  );
}
