// Home affordability: the monthly cost of a mortgaged home beside the
// household's income, expenses and debts, the usual lending ratios rated,
// and the highest price the income carries. Stores nothing; every slider
// recalculates. The arithmetic lives in homeafford-figures.ts.
import { api, byId, formatMoneyWhole, paintCurrencySymbol, type PageModule, percentText } from "../../shell";
import {
  amountToPercent,
  budgetFromRecords,
  DEFAULTS,
  homeFigures,
  percentToAmount,
  raisedMaximum,
  type DownMode,
  type HomeInputs,
  type Rating,
} from "./figures";
import pageMarkup from "./page.html";

const SLIDER_IDS = [
  "ha-price",
  "ha-down",
  "ha-rate",
  "ha-term",
  "ha-tax",
  "ha-ins",
  "ha-hoa",
  "ha-income-slider",
  "ha-expenses-slider",
  "ha-debt-slider",
] as const;

let downMode: DownMode = "pct";

const slider = (id: (typeof SLIDER_IDS)[number]) => byId<HTMLInputElement>(id);
const valueOf = (id: (typeof SLIDER_IDS)[number]) => slider(id).valueAsNumber || 0;

function setText(id: string, text: string): void {
  byId(id).textContent = text;
}

/** Sets a limit under a slider; the template keeps it right when the currency changes later. */
function setLimit(span: HTMLElement, text: string): void {
  span.dataset.template = text;
  span.textContent = text;
}

/** An amount the way the slider limits write it: "$500", "$30K", "$1.5M" (the symbol is painted in afterwards). */
function compactLimit(value: number): string {
  if (value >= 1_000_000) return `$${Number((value / 1_000_000).toFixed(1))}M`;
  if (value >= 1_000) return `$${Number((value / 1_000).toFixed(1))}K`;
  return `$${value}`;
}

function downLimits(): HTMLElement[] {
  return Array.from(byId("ha-down-limits").querySelectorAll<HTMLElement>("span"));
}

function readInputs(): HomeInputs {
  return {
    price: valueOf("ha-price"),
    down: valueOf("ha-down"),
    downMode,
    rate: valueOf("ha-rate"),
    termYears: valueOf("ha-term"),
    taxRate: valueOf("ha-tax"),
    insurance: valueOf("ha-ins"),
    hoa: valueOf("ha-hoa"),
    income: valueOf("ha-income-slider"),
    expenses: valueOf("ha-expenses-slider"),
    debt: valueOf("ha-debt-slider"),
  };
}

/** In amount mode the down payment can be no more than the price: the slider ends at the price. */
function fitDownSliderToPrice(price: number): void {
  if (downMode !== "amt") return;
  const down = slider("ha-down");
  const amount = Math.min(down.valueAsNumber || 0, price);
  down.max = String(price);
  down.value = String(amount);
  const [low, high] = downLimits();
  setLimit(low, formatMoneyWhole(0));
  setLimit(high, formatMoneyWhole(price));
}

function rate(id: string, text: string, rating: Rating): void {
  const badge = byId(id);
  badge.textContent = text;
  badge.className = `ha-badge ha-badge-${rating}`;
  badge.dataset.rating = rating;
}


function recalculate(): void {
  fitDownSliderToPrice(valueOf("ha-price"));
  const inputs = readInputs();
  const figures = homeFigures(inputs);

  setText("ha-val-price", formatMoneyWhole(inputs.price));
  setText("ha-val-rate", percentText(inputs.rate, 1));
  setText("ha-val-term", `${inputs.termYears} yrs`);
  setText("ha-val-tax", percentText(inputs.taxRate, 1));
  setText("ha-val-ins", `${formatMoneyWhole(inputs.insurance)}/mo`);
  setText("ha-val-hoa", `${formatMoneyWhole(inputs.hoa)}/mo`);
  setText("ha-val-income", formatMoneyWhole(inputs.income));
  setText("ha-val-expenses", formatMoneyWhole(inputs.expenses));
  setText("ha-val-debt", formatMoneyWhole(inputs.debt));
  if (downMode === "pct") {
    setText("ha-val-down-pct", percentText(Math.round(figures.downPercent)));
    setText("ha-val-down-amt", formatMoneyWhole(figures.downAmount));
  } else {
    setText("ha-val-down-pct", formatMoneyWhole(figures.downAmount));
    setText("ha-val-down-amt", percentText(figures.downPercent, 1));
  }

  setText("ha-income-info", inputs.income > 0 ? `${formatMoneyWhole(inputs.income)}/mo` : "Adjust sliders on the left or load from Fenrow");
  setText("ha-income-val", formatMoneyWhole(inputs.income));
  setText("ha-expenses-val", formatMoneyWhole(inputs.expenses));
  setText("ha-debt-val", formatMoneyWhole(inputs.debt));

  const withPmi = figures.pmi > 0;
  setText("ha-monthly-total", formatMoneyWhole(figures.total));
  setText("ha-payment-sub", withPmi ? "P&I + Tax + Insurance + HOA + PMI" : "Principal & Interest + Tax + Insurance + HOA");
  setText("ha-pi", formatMoneyWhole(figures.principalAndInterest));
  setText("ha-tax-monthly", formatMoneyWhole(figures.propertyTax));
  setText("ha-ins-monthly", formatMoneyWhole(inputs.insurance));
  setText("ha-hoa-monthly", formatMoneyWhole(inputs.hoa));
  setText("ha-pmi", formatMoneyWhole(figures.pmi));
  byId("ha-pmi-row").hidden = !withPmi;
  setText("ha-total-monthly", formatMoneyWhole(figures.total));

  rate("ha-ltv", percentText(figures.ltv, 1), figures.ltvRating);
  setText("ha-ltv-sub", figures.ltv > 80 ? "Loan / Price — PMI required (LTV > 80%)" : "Loan / Price — no PMI (LTV ≤ 80%)");

  const budget = figures.budget;
  if (!budget) {
    for (const id of ["ha-front-ratio", "ha-back-ratio", "ha-remaining", "ha-max-home"]) rate(id, "—", "neutral");
    return;
  }
  rate("ha-front-ratio", percentText(budget.frontEnd.value, 1), budget.frontEnd.rating);
  rate("ha-back-ratio", percentText(budget.debtToIncome.value, 1), budget.debtToIncome.rating);
  rate("ha-remaining", formatMoneyWhole(budget.residual.value), budget.residual.rating);
  const maxHome = budget.maxHome.value;
  rate("ha-max-home", maxHome > 0 ? formatMoneyWhole(maxHome) : "—", budget.maxHome.rating);
}

/** Switches the down payment between a percent of the price and an amount, carrying the value across. */
function setDownMode(mode: DownMode): void {
  if (mode === downMode) return;
  const price = valueOf("ha-price");
  const down = slider("ha-down");
  const current = down.valueAsNumber || 0;
  const [low, high] = downLimits();
  if (mode === "amt") {
    down.min = "0";
    down.max = String(price);
    down.step = "1000";
    down.value = String(percentToAmount(price, current));
    setLimit(low, formatMoneyWhole(0));
    setLimit(high, formatMoneyWhole(price));
  } else {
    down.min = "0";
    down.max = "50";
    down.step = "1";
    down.value = String(amountToPercent(price, current));
    setLimit(low, "0%");
    setLimit(high, "50%");
  }
  downMode = mode;
  for (const button of document.querySelectorAll<HTMLElement>(".ha-down-mode-btn")) {
    const active = button.dataset.mode === mode;
    button.classList.toggle("active", active);
    button.setAttribute("aria-pressed", String(active));
  }
  recalculate();
}

function reset(): void {
  setDownMode("pct");
  const values: Record<(typeof SLIDER_IDS)[number], number> = {
    "ha-price": DEFAULTS.price,
    "ha-down": DEFAULTS.down,
    "ha-rate": DEFAULTS.rate,
    "ha-term": DEFAULTS.termYears,
    "ha-tax": DEFAULTS.taxRate,
    "ha-ins": DEFAULTS.insurance,
    "ha-hoa": DEFAULTS.hoa,
    "ha-income-slider": DEFAULTS.income,
    "ha-expenses-slider": DEFAULTS.expenses,
    "ha-debt-slider": DEFAULTS.debt,
  };
  for (const id of SLIDER_IDS) slider(id).value = String(values[id]);
  recalculate();
}

/** Puts a loaded monthly figure into its slider, raising the slider's end when the figure lies beyond it. */
function loadInto(id: "ha-income-slider" | "ha-expenses-slider" | "ha-debt-slider", value: number): void {
  const input = slider(id);
  const maximum = Number(input.max);
  const raised = raisedMaximum(value, maximum);
  if (raised !== maximum) {
    input.max = String(raised);
    const high = input.parentElement?.querySelector<HTMLElement>(".rc-slider-limits span:last-child");
    if (high) setLimit(high, `${compactLimit(raised)}/mo`);
  }
  input.value = String(Math.round(value));
}

async function loadFromFenrow(): Promise<void> {
  const button = byId<HTMLButtonElement>("ha-load-btn");
  const error = byId("ha-load-error");
  button.disabled = true;
  try {
    const [income, expenses, loans, cards] = await Promise.all([
      api.income.list(),
      api.expenses.list(),
      api.loans.list(),
      api.cards.list(),
    ]);
    const budget = budgetFromRecords({ income, expenses, loans, cards });
    loadInto("ha-income-slider", budget.income);
    loadInto("ha-expenses-slider", budget.expenses);
    loadInto("ha-debt-slider", budget.debt);
    paintCurrencySymbol(byId("page-homeafford"));
    error.textContent = "";
    recalculate();
  } catch (failure) {
    error.textContent = `Couldn't load your records: ${failure instanceof Error ? failure.message : String(failure)}`;
  } finally {
    button.disabled = false;
  }
}

/** Escape puts away the explanation showing under the pointer or the focus without moving away from it. */
function attachTooltipDismissal(): void {
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    for (const tip of document.querySelectorAll<HTMLElement>(".ha-tip:hover, .ha-tip:focus")) tip.dataset.dismissed = "";
  });
  for (const tip of document.querySelectorAll<HTMLElement>(".ha-tip")) {
    const restore = () => delete tip.dataset.dismissed;
    tip.addEventListener("mouseleave", restore);
    tip.addEventListener("blur", restore);
  }
}

export const homeAffordPage: PageModule = {
  markup: { page: pageMarkup },
  attach() {
    for (const id of SLIDER_IDS) slider(id).addEventListener("input", recalculate);
    for (const button of document.querySelectorAll<HTMLElement>(".ha-down-mode-btn")) {
      button.addEventListener("click", () => setDownMode(button.dataset.mode === "amt" ? "amt" : "pct"));
    }
    attachTooltipDismissal();
    byId("ha-reset-btn").addEventListener("click", reset);
    byId("ha-load-btn").addEventListener("click", () => void loadFromFenrow());
  },
  show: recalculate,
  redraw: recalculate,
};
