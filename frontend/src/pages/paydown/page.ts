// Credit-card paydown: how long the active card balances take to clear when
// the minimums plus an extra amount go to one card at a time, what that costs
// in interest and saves against paying minimums only, and a chart of the
// total balance month by month. The simulation lives in paydown-figures.ts.
import { badge, element, span } from "../../records";
import { byId, currentCurrency, formatMoney, formatMoneyWhole, parseAmount, state, type PageModule } from "../../shell";
import { balanceChart, type ChartLine, type ChartMarker } from "./chart";
import { MAX_MONTHS, minimumOnlyBalances, payableCards, simulatePaydown, type CardResult, type PaydownResult, type Strategy } from "./figures";
import pageMarkup from "./page.html";

const STRATEGY_COLORS: Record<Strategy, string> = { avalanche: "#34d399", snowball: "#818cf8" };
const STRATEGY_LABELS: Record<Strategy, string> = { avalanche: "Avalanche", snowball: "Snowball" };
const MINIMUM_ONLY_COLOR = "#f87171";

let strategy: Strategy = "avalanche";

function chooseStrategy(chosen: Strategy): void {
  strategy = chosen;
  for (const option of ["avalanche", "snowball"] as const) {
    const button = byId(`pd-${option}`);
    button.classList.toggle("active", option === chosen);
    button.setAttribute("aria-pressed", String(option === chosen));
  }
}

const monthsText = (months: number) => `${months} month${months === 1 ? "" : "s"}`;

/** How long until debt-free; a run that hits the 50-year cap says so instead of showing the cap as an answer. */
function debtFreeText(result: PaydownResult): string {
  if (!result.unfinished) return monthsText(result.months);
  return result.neverPaid.length > 0 ? "Never" : `${MAX_MONTHS}+ months`;
}

function summaryFigure(label: string, value: string, sub?: string): HTMLElement {
  const item = element("div", "pd-figure", element("p", "stat-label", label), element("p", "pd-figure-value", value));
  if (sub) item.append(element("p", "stat-sub", sub));
  return item;
}

/**
 * The saving against minimums only. A card whose minimum never beats its
 * interest makes that comparison endless, so it is named instead of a sum.
 */
function savedFigure(result: PaydownResult, never: boolean): HTMLElement {
  const label = "Interest Saved vs. Min-Only";
  if (never) return summaryFigure(label, "—");
  if (result.minimumNeverPays.length > 0) {
    return summaryFigure(label, "—", `minimums alone never pay off ${namesList(result.minimumNeverPays)}`);
  }
  return summaryFigure(label, formatMoney(result.interestSaved));
}

function drawSummary(result: PaydownResult): void {
  // Interest on a balance that is never paid off has no total to show or to compare.
  const never = result.neverPaid.length > 0;
  byId("pd-summary").replaceChildren(
    summaryFigure("Debt-Free In", debtFreeText(result)),
    summaryFigure("Total Interest Paid", never ? "—" : formatMoney(result.totalInterest), never ? "keeps growing" : undefined),
    savedFigure(result, never),
    summaryFigure("Monthly Payment", formatMoney(result.monthlyPayment), `${formatMoney(result.totalMinimum)} min + ${formatMoney(result.extra)} extra`),
  );
  const warning = byId("pd-warning");
  warning.hidden = !result.unfinished;
  warning.textContent = unfinishedWarning(result);
}

function namesList(names: readonly string[]): string {
  return names.length <= 1 ? (names[0] ?? "") : `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
}

function unfinishedWarning(result: PaydownResult): string {
  if (!result.unfinished) return "";
  if (result.neverPaid.length > 0) {
    const one = result.neverPaid.length === 1;
    return `${namesList(result.neverPaid)} will never be paid off at these payments: ${one ? "its" : "their"} monthly interest is at least as much as everything paid toward your cards each month. Raise the extra budget to get the balance moving down.`;
  }
  const unpaid = result.cards.filter((card) => !card.paidOff).map((card) => card.name);
  return `${namesList(unpaid)} ${unpaid.length === 1 ? "is" : "are"} still not paid off after 50 years at these payments.`;
}

function payoffText(card: CardResult): string {
  if (card.paidOff) return `${card.payoffMonth} mo`;
  return card.stuck ? "never" : `${MAX_MONTHS}+ mo`;
}

function detail(label: string, value: string): HTMLElement {
  return element("span", "pd-detail", `${label}: `, span("pd-detail-value", value));
}

function drawCards(result: PaydownResult): void {
  const items = result.cards.map((card, index) => {
    const head = element("div", "pd-card-head", span("pd-card-name", `${index + 1}. ${card.name}`));
    if (index === 0) head.append(badge("target", "badge-target"));
    if (card.apr > 0) head.append(span("pd-card-apr", `${card.apr}% APR`));
    const details = element("div", "pd-card-details", detail("Balance", formatMoney(card.balance)), detail("Min", formatMoney(card.minimum)));
    if (index === 0 && result.extra > 0) details.append(detail("Extra", `+${formatMoney(result.extra)}`));
    details.append(detail("Payoff", payoffText(card)), detail("Interest", formatMoney(card.interest)));
    return element("li", card.paidOff ? "pd-card" : "pd-card pd-card-unpaid", head, details);
  });
  byId("pd-cards-list").replaceChildren(...items);
}

function lastMonthText(balances: readonly number[]): string {
  const months = balances.length - 1;
  return balances[months] > 0 ? "is not paid off" : `is paid off in ${monthsText(months)}`;
}

/** Balance-axis amounts in the display currency, shortened: "$2.5K", "$1.2M". */
function compactMoney(amount: number): string {
  const { locale, code } = currentCurrency();
  try {
    return new Intl.NumberFormat(locale, { style: "currency", currency: code, notation: "compact", maximumFractionDigits: 1 }).format(amount);
  } catch {
    return formatMoneyWhole(amount);
  }
}

/** The chart of both strategies and minimums only, with each card's payoff marked on the chosen line. */
function drawChart(result: PaydownResult, other: PaydownResult): void {
  const minimumOnly = minimumOnlyBalances(result);
  const lines: ChartLine[] = [result, other].map((run) => ({
    label: STRATEGY_LABELS[run.strategy],
    color: STRATEGY_COLORS[run.strategy],
    balances: run.balances,
    emphasised: run === result,
  }));
  lines.push({ label: "Minimums only", color: MINIMUM_ONLY_COLOR, balances: minimumOnly, dashed: true });
  const markers: ChartMarker[] = result.cards
    .filter((card) => card.paidOff)
    .map((card) => ({
      month: card.payoffMonth,
      balance: result.balances[card.payoffMonth],
      label: `${card.name} paid off in month ${card.payoffMonth}`,
      color: STRATEGY_COLORS[result.strategy],
    }));
  const description = `Total card balance by month. ${lines.map((line) => `${line.label} ${lastMonthText(line.balances)}`).join("; ")}.`;
  const legend = element(
    "ul",
    "pd-chart-legend",
    ...lines.map((line) => {
      const swatch = element("span", line.dashed ? "pd-swatch pd-swatch-dashed" : "pd-swatch");
      swatch.style.setProperty("--swatch", line.color);
      return element("li", "", swatch, line.label);
    }),
    element("li", "", element("span", "pd-swatch-dot"), "card paid off"),
  );
  byId("pd-chart").replaceChildren(balanceChart(lines, markers, compactMoney, description), legend);
  // A run that stops before its first month has no line to draw.
  byId("pd-chart-card").hidden = lines.every((line) => line.balances.length < 2);
}

function calculate(): void {
  const results = byId("pd-results");
  const noCards = byId("pd-no-cards");
  if (payableCards(state.cards).length === 0) {
    noCards.hidden = false;
    results.hidden = true;
    return;
  }
  const extra = parseAmount(byId<HTMLInputElement>("pd-budget").value);
  // A negative extra would take money off the minimums, which no card accepts.
  byId("pd-err-budget").hidden = extra >= 0;
  if (extra < 0) {
    results.hidden = true;
    byId<HTMLInputElement>("pd-budget").focus();
    return;
  }
  const result = simulatePaydown(state.cards, extra, strategy);
  const other = simulatePaydown(state.cards, extra, strategy === "avalanche" ? "snowball" : "avalanche");
  drawSummary(result);
  drawCards(result);
  drawChart(result, other);
  noCards.hidden = true;
  results.hidden = false;
}

export const paydownPage: PageModule = {
  markup: { page: pageMarkup },
  attach() {
    byId("pd-avalanche").addEventListener("click", () => chooseStrategy("avalanche"));
    byId("pd-snowball").addEventListener("click", () => chooseStrategy("snowball"));
    byId("pd-calculate-btn").addEventListener("click", calculate);
    // Enter in the budget field calculates, as a form would.
    byId("pd-budget").addEventListener("keydown", (event) => {
      if (event.key === "Enter") calculate();
    });
  },
  show() {
    byId("pd-err-budget").hidden = true;
    byId("pd-results").hidden = true;
    byId("pd-no-cards").hidden = true;
  },
};
