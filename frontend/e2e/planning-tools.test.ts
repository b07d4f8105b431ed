// The financial-health page and the three calculators against a real
// `fenrow --serve` holding a realistic household: each computes from the
// records the backend holds; pausing a record on the health page changes its
// figures and the expense page's; the "Load" buttons fill from the records;
// axe finds no WCAG A/AA violation on any of the four pages. With
// FENROW_SCREENSHOTS set to a folder, each page is also photographed there
// at 1440 × 800 and 800 × 500.
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { simulatePaydown } from "../src/pages/paydown/figures";
import type { CreditCard } from "../src/types";
import { axeViolations } from "./axe";
import type { FenrowServer } from "./harness";
import { openPage, openRecordPage, showPage, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

const idOf = async (list: string, name: string) =>
  ((await server.call(list)) as Array<{ id: string; name: string }>).find((record) => record.name === name)!.id;

/** Two earners' pay, the usual bills, two cards, a car loan, a pay-later laptop and two accounts; some paused. */
async function addHousehold(): Promise<void> {
  await server.call("AddIncome", ["Salary", 2000, "biweekly", 5, 0]);
  await server.call("AddIncome", ["Side work", 400, "monthly", 20, 0]);
  await server.call("AddIncome", ["Old job", 1000, "monthly", 1, 0]);
  await server.call("ToggleIncomeActive", [await idOf("GetIncome", "Old job")]);
  await server.call("AddExpense", ["Rent", 1600, "monthly", 1, 0, []]);
  await server.call("AddExpense", ["Groceries", 120, "weekly", 6, 0, []]);
  await server.call("AddExpense", ["Water", 300, "quarterly", 15, 1, []]);
  await server.call("AddExpense", ["Gym", 40, "monthly", 3, 0, []]);
  await server.call("ToggleExpenseActive", [await idOf("GetExpenses", "Gym")]);
  await server.call("AddCreditCard", ["Visa", 5000, 2400, 27.99, 75, 0, 12, 20, 0, 0]);
  await server.call("AddCreditCard", ["Store card", 1000, 600, 19.99, 0, 0, 18, 1, 0, 0]);
  await server.call("AddLoan", ["Car loan", "standard", 12000, 6.9, 320, 10, 0, 0, 0, "biweekly"]);
  await server.call("AddLoan", ["Laptop", "bnpl", 450, 0, 150, 8, 4, 1, 150, "biweekly"]);
  await server.call("AddBankAccount", ["Checking", 3200]);
  await server.call("AddBankAccount", ["Savings", 5000]);
  await server.call("SaveToolSettings", [false, true, true, true, false]);
}

async function screenshots(name: string): Promise<void> {
  const folder = process.env.FENROW_SCREENSHOTS;
  if (!folder) return;
  for (const [width, height] of [[1440, 800], [800, 500]]) {
    await page.setViewportSize({ width, height });
    // The content area scrolls inside the window: one picture per screenful.
    const scrollHeight = await page.$eval("#content", (content) => content.scrollHeight);
    for (let top = 0, part = 1; top < scrollHeight; top += height - 100, part++) {
      await page.$eval("#content", (content, y) => content.scrollTo(0, y), top);
      await page.screenshot({ path: path.join(folder, `${name}-${width}x${height}-${part}.png`) });
    }
    await page.$eval("#content", (content) => content.scrollTo(0, 0));
  }
  await page.setViewportSize({ width: 1440, height: 800 });
}

async function expectAccessible(pageName: string): Promise<void> {
  expect(await axeViolations(page, `#page-${pageName}`)).toEqual([]);
}

/** The shown text of each element the selector matches, blanks squeezed and Intl's no-break spaces made plain. */
const texts = (selector: string) =>
  page.$$eval(selector, (nodes) => nodes.map((node) => (node as HTMLElement).innerText.replace(/[\u00a0\u202f]/g, " ").replace(/\s+/g, " ").trim()));

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("health"));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe("financial health", () => {
  it("asks for income first, and its button opens the income dialog", async () => {
    expect(await page.isHidden("#health-content")).toBe(true);
    expect(await textOf(page, "#health-empty-title")).toBe("Add income to see your financial health");
    expect(await textOf(page, "#health-goto-income")).toBe("Add Income");
    await expectAccessible("health");
    await screenshots("health-empty");
    await page.click("#health-goto-income");
    await page.waitForSelector("#page-income:not([hidden])");
    await page.waitForSelector("#inc-modal[open]");
    await page.keyboard.press("Escape");
  });

  it("computes the verdict, the checks, the flow and both columns from the stored records", async () => {
    await addHousehold();
    await openPage(page, "health");

    expect(await texts("#health-top .stat-card")).toEqual([
      "OVERALL Needs attention 2 of 4 checks healthy",
      "TOTAL DEBT $15,450.00 card balances + loan balances",
      "CASH ON HAND $8,200.00 across 2 accounts",
    ]);
    expect(await texts("#health-checks .stat-card")).toEqual([
      "SAVINGS RATE 37% Healthy · target: keep 20%+ of income",
      "DEBT-TO-INCOME 16% Healthy · target: under 36% to debt payments",
      "CREDIT UTILIZATION 50% Needs attention · target: under 30% of card limits",
      "EMERGENCY RUNWAY 2.8 mo Needs attention · target: 3+ months of costs on hand",
    ]);
    expect(await texts("#health-flow tbody tr")).toEqual([
      "Income $4,733.33 $56,800.00",
      "Expenses $2,220.00 $26,640.00",
      "Debt payments $745.00 $8,940.00",
      "Total costs $2,965.00 $35,580.00",
      "Left over $1,768.33 $21,220.00",
    ]);
    expect(await texts("#health-alloc li")).toEqual(["Expenses 47%", "Debt 16%", "Left over 37%"]);

    const [incomeColumn, costColumn] = await texts("#health-split .health-col-head");
    expect(incomeColumn).toBe("Income $4,733.33/mo Biggest: Salary · 92% of income 2 of 3 on · 1 paused");
    expect(costColumn).toBe("Costs $2,965.00/mo Biggest: Rent · 34% of income 7 of 8 on · 1 paused");
    expect(await texts("#health-split .health-col:last-child .health-row")).toEqual([
      "Rent Monthly $1,600.00 34%",
      "Groceries Weekly $120.00 ≈ $520/mo 11%",
      "Laptop Loan Every two weeks $150.00 ≈ $325/mo 6.9%",
      "Car loan Loan Monthly $320.00 6.8%",
      "Water Quarterly $300.00 ≈ $100/mo 2.1%",
      "Visa Card Monthly $75.00 1.6%",
      "Gym Monthly $40.00 0.8%",
      "Store card Card Monthly ≈ $25.00 0.5%",
    ]);
    expect(await page.getAttribute("#health-split .health-row:has-text('Store card') .health-row-amount", "title")).toBe(
      "estimated minimum payment",
    );
    expect(await page.getAttribute("#health-split .health-row:has-text('Groceries') .health-row-amount", "title")).toBe(
      "$120.00 Weekly · $520.00 a month",
    );
    await expectAccessible("health");
    await screenshots("health");
  });

  it("pauses a record from its switch: the figures here and on the expense page follow, the keyboard stays on the switch", async () => {
    const rentSwitch = '#health-split [data-row^="expense:"][aria-label^="Rent"]';
    await page.focus(rentSwitch);
    await page.keyboard.press("Space");
    await expect.poll(async () => (await texts("#health-flow tbody tr:nth-child(2)"))[0]).toBe("Expenses $620.00 $7,440.00");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Rent: paused");
    expect((await texts("#health-flow tbody tr:last-child"))[0]).toBe("Left over $3,368.33 $40,420.00");
    expect((await server.call("GetExpenses")) as Array<{ name: string; active: boolean }>).toContainEqual(
      expect.objectContaining({ name: "Rent", active: false }),
    );
    await showPage(page, "expenses");
    expect(await textOf(page, "#exp-stat-monthly")).toBe("$620.00");

    await showPage(page, "health");
    await page.click(rentSwitch);
    await expect.poll(async () => (await texts("#health-flow tbody tr:nth-child(2)"))[0]).toBe("Expenses $2,220.00 $26,640.00");
  });

  it("says every income source is paused when none counts", async () => {
    for (const name of ["Salary", "Side work"]) await server.call("ToggleIncomeActive", [await idOf("GetIncome", name)]);
    await openPage(page, "health");
    expect(await textOf(page, "#health-empty-title")).toBe("Every income source is paused");
    expect(await textOf(page, "#health-goto-income")).toBe("Go to Income");
    for (const name of ["Salary", "Side work"]) await server.call("ToggleIncomeActive", [await idOf("GetIncome", name)]);
  });
});

describe("credit-card paydown", () => {
  it("simulates the active cards by strategy, with the result, the order and the chart", async () => {
    await openPage(page, "paydown");
    expect(await page.isHidden("#pd-results")).toBe(true);
    await page.fill("#pd-budget", "200");
    await page.click("#pd-calculate-btn");
    await page.waitForSelector("#pd-results:not([hidden])");

    const cards = (await server.call("GetCreditCards")) as CreditCard[];
    const expected = simulatePaydown(cards, 200, "avalanche");
    const money = (amount: number) => `$${amount.toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`;
    expect(await texts("#pd-summary .pd-figure")).toEqual([
      `DEBT-FREE IN ${expected.months} months`,
      `TOTAL INTEREST PAID ${money(expected.totalInterest)}`,
      `INTEREST SAVED VS. MIN-ONLY ${money(expected.interestSaved)}`,
      "MONTHLY PAYMENT $300.00 $100.00 min + $200.00 extra",
    ]);
    const order = await texts("#pd-cards-list .pd-card-head");
    expect(order).toEqual(["1. Visa target 27.99% APR", "2. Store card 19.99% APR"]);
    expect(await texts("#pd-cards-list .pd-card:first-child .pd-card-details")).toEqual([
      `Balance: $0.00 Min: $75.00 Extra: +$200.00 Payoff: ${expected.cards[0].payoffMonth} mo Interest: ${money(expected.cards[0].interest)}`,
    ]);
    // Three lines (both strategies and minimums only) and a mark where each card is paid off.
    expect(await page.locator("#pd-chart path").count()).toBe(3);
    expect(await page.locator("#pd-chart circle").count()).toBe(2);
    await expectAccessible("paydown");
    await screenshots("paydown");

    await page.click("#pd-snowball");
    expect(await page.getAttribute("#pd-snowball", "aria-pressed")).toBe("true");
    await page.click("#pd-calculate-btn");
    await expect.poll(() => texts("#pd-cards-list .pd-card-name")).toEqual(["1. Store card", "2. Visa"]);
  });

  it("says plainly when the payments never clear a card", async () => {
    await server.call("AddCreditCard", ["Maxed", 10000, 10000, 30, 200, 0, 1, 1, 0, 0]);
    await openPage(page, "paydown");
    await page.fill("#pd-budget", "");
    await page.click("#pd-calculate-btn");
    await page.waitForSelector("#pd-results:not([hidden])");
    expect((await texts("#pd-summary .pd-figure")).slice(0, 3)).toEqual([
      "DEBT-FREE IN Never",
      "TOTAL INTEREST PAID — keeps growing",
      "INTEREST SAVED VS. MIN-ONLY —",
    ]);
    expect((await texts("#pd-cards-list .pd-card-details"))[0]).toMatch(/Payoff: never/);
    expect(await textOf(page, "#pd-warning")).toMatch(/^Maxed will never be paid off at these payments/);
    await screenshots("paydown-never");

    await page.fill("#pd-budget", "-50");
    await page.click("#pd-calculate-btn");
    expect(await page.isHidden("#pd-results")).toBe(true);
    expect(await textOf(page, "#pd-err-budget")).toBe("Please enter an amount of 0 or more.");
    await server.call("DeleteCreditCard", [await idOf("GetCreditCards", "Maxed")]);
  });
});

describe("hourly rate", () => {
  it("recalculates on every input and loads the yearly expenses from the records", async () => {
    await openPage(page, "ratecalc");
    expect(await textOf(page, "#rc-rate-sub")).toBe("Enter your expenses to get started");
    expect(await textOf(page, "#rc-gross-rate")).toBe("—");

    await page.click("#rc-load-btn");
    await expect.poll(() => textOf(page, "#rc-loaded-info")).toBe("Loaded 3 active expenses · $26,640/yr");
    expect(await page.inputValue("#rc-expenses")).toBe("26640");
    expect(await textOf(page, "#rc-rate-main")).toBe("$29.60/hr");
    expect(await textOf(page, "#rc-rate-sub")).toBe("covers $26,640/yr · 1,440 billable hrs/yr");

    await page.fill("#rc-tax", "0");
    await page.fill("#rc-profit", "0");
    expect(await texts("#page-ratecalc .calc-breakdown > div")).toEqual([
      "Billable hours / year 1,440 hrs",
      "Break-even rate $18.50/hr",
      "+ Profit (0%) $18.50/hr",
      "Gross rate (inc. 0% tax) $18.50/hr",
    ]);
    expect(await textOf(page, "#rc-annual-income")).toBe("$26,640.00");
    await expectAccessible("ratecalc");
    await screenshots("ratecalc");
  });
});

describe("home affordability", () => {
  it("rates the defaults, switches the down-payment mode, and loads the budget from the records", async () => {
    await openPage(page, "homeafford");
    expect(await textOf(page, "#ha-monthly-total")).toBe("$2,523");
    expect(await textOf(page, "#ha-ltv")).toBe("80.0%");
    expect(await page.isHidden("#ha-pmi-row")).toBe(true);
    expect(await texts("#ha-front-ratio, #ha-back-ratio, #ha-remaining, #ha-max-home")).toEqual(["—", "—", "—", "—"]);

    await page.click("#ha-down-mode-amt");
    expect(await textOf(page, "#ha-val-down-pct")).toBe("$80,000");
    expect(await textOf(page, "#ha-val-down-amt")).toBe("20.0%");
    expect(await texts("#ha-down-limits span")).toEqual(["$0", "$400,000"]);
    await page.fill("#ha-price", "50000");
    expect(await textOf(page, "#ha-ltv")).toBe("0.0%");
    expect(await page.inputValue("#ha-down")).toBe("50000");
    await page.click("#ha-reset-btn");
    expect(await textOf(page, "#ha-val-down-pct")).toBe("20%");
    expect(await page.getAttribute("#ha-down-mode-pct", "aria-pressed")).toBe("true");

    // Income 4,733.33 lands on 4,750 (steps of 250), expenses 2,220 on 2,200, debt 745 on 750.
    await page.click("#ha-load-btn");
    await expect.poll(() => textOf(page, "#ha-income-val")).toBe("$4,750");
    expect(await textOf(page, "#ha-income-info")).toBe("$4,750/mo");
    expect(await textOf(page, "#ha-expenses-val")).toBe("$2,200");
    expect(await textOf(page, "#ha-debt-val")).toBe("$750");
    expect(await page.getAttribute("#ha-front-ratio", "data-rating")).toBe("bad");
    await expectAccessible("homeafford");
    await page.focus(".ha-rated:first-child .ha-tip");
    await screenshots("homeafford");
  });

  it("writes the slider limits and the amounts in the chosen currency", async () => {
    await server.call("SetCurrency", ["EUR"]);
    await openPage(page, "homeafford");
    expect(await texts("#page-homeafford .rc-slider-limits span")).toContain("€1.5M");
    await page.click("#ha-down-mode-amt");
    expect(await texts("#ha-down-limits span")).toEqual(["0 €", "400.000 €"]);
    expect(await textOf(page, "#ha-down-mode-amt")).toBe("€");
    expect(await textOf(page, "#ha-monthly-total")).toBe("2.523 €");
    await server.call("SetCurrency", ["USD"]);
  });
});
