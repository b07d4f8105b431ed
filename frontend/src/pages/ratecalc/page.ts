// Hourly rate: the rate a self-employed household must charge to cover a
// year's expenses at a chosen workload, with profit and income tax on top.
// Stores nothing; every input recalculates. The arithmetic lives in
// ratecalc-figures.ts.
import { api, byId, formatMoney, formatMoneyWhole, type PageModule, percentText, typedDecimals } from "../../shell";
import { hourlyRate, loadedLine, yearlyExpenses } from "./figures";
import pageMarkup from "./page.html";

const SLIDERS = ["rc-hours", "rc-weeks", "rc-tax", "rc-profit"] as const;

/** Hours and similar counts are written the US English way whatever the currency, e.g. 1,440. */
const wholeNumber = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

function sliderValue(id: (typeof SLIDERS)[number]): number {
  return Math.round(byId<HTMLInputElement>(id).valueAsNumber) || 0;
}

/** The expenses field as a number; 0 when empty or unreadable. A number field's value does not depend on the currency's format. */
function expensesValue(): number {
  const value = byId<HTMLInputElement>("rc-expenses").valueAsNumber;
  return Number.isFinite(value) ? value : 0;
}

function setText(id: string, text: string): void {
  byId(id).textContent = text;
}

function recalculate(): void {
  const inputs = {
    expenses: expensesValue(),
    hoursPerWeek: sliderValue("rc-hours"),
    weeksPerYear: sliderValue("rc-weeks"),
    taxRate: sliderValue("rc-tax"),
    profitMargin: sliderValue("rc-profit"),
  };
  setText("rc-val-hours", `${inputs.hoursPerWeek} hrs`);
  setText("rc-val-weeks", `${inputs.weeksPerYear} wks`);
  const tax = percentText(inputs.taxRate, typedDecimals(inputs.taxRate));
  const profit = percentText(inputs.profitMargin, typedDecimals(inputs.profitMargin));
  setText("rc-val-tax", tax);
  setText("rc-val-profit", profit);
  setText("rc-profit-label", `+ Profit (${profit})`);
  setText("rc-gross-label", `Gross rate (inc. ${tax} tax)`);

  const figures = hourlyRate(inputs);
  const hours = wholeNumber.format(figures.billableHours);
  setText("rc-billable-hours", `${hours} hrs`);
  const rates = figures.rates;
  if (!rates) {
    setText("rc-rate-main", formatMoney(0));
    setText("rc-rate-sub", "Enter your expenses to get started");
    for (const id of ["rc-min-rate", "rc-profit-rate", "rc-gross-rate"]) setText(id, "—");
    setText("rc-monthly-income", formatMoneyWhole(0));
    setText("rc-annual-income", formatMoneyWhole(0));
    return;
  }
  const perHour = (rate: number) => `${formatMoney(rate)}/hr`;
  setText("rc-rate-main", perHour(rates.gross));
  setText("rc-rate-sub", `covers ${formatMoneyWhole(inputs.expenses)}/yr · ${hours} billable hrs/yr`);
  setText("rc-min-rate", perHour(rates.breakEven));
  setText("rc-profit-rate", perHour(rates.withProfit));
  setText("rc-gross-rate", perHour(rates.gross));
  setText("rc-monthly-income", formatMoney(rates.monthlyIncome));
  setText("rc-annual-income", formatMoney(rates.annualIncome));
}

/** Fills the expenses field with what the active expenses cost a year. A failed fetch says so under the button. */
async function loadFromExpenses(): Promise<void> {
  const button = byId<HTMLButtonElement>("rc-load-btn");
  const info = byId("rc-loaded-info");
  button.disabled = true;
  try {
    const { count, total } = yearlyExpenses(await api.expenses.list());
    byId<HTMLInputElement>("rc-expenses").value = String(Math.round(total));
    info.textContent = loadedLine(count, formatMoneyWhole(total));
    info.classList.remove("calc-error");
    recalculate();
  } catch (error) {
    info.textContent = `Couldn't load your expenses: ${error instanceof Error ? error.message : String(error)}`;
    info.classList.add("calc-error");
  } finally {
    button.disabled = false;
  }
}

export const rateCalcPage: PageModule = {
  markup: { page: pageMarkup },
  attach() {
    for (const id of ["rc-expenses", ...SLIDERS]) byId(id).addEventListener("input", recalculate);
    byId("rc-load-btn").addEventListener("click", () => void loadFromExpenses());
  },
  show: recalculate,
  redraw: recalculate,
};
