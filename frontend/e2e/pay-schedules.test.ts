// Pay schedules and occurrences against a real `fenrow --serve` on Thursday
// 29 October 2026 (both clocks pinned): a new household paid every other
// Friday, set up through the settings page with its payday preview; a second
// earner paid on the 1st and the 15th (both Sundays this November); weekly
// groceries; the plan's totals checked against a table worked out by hand;
// and the late mark on a bill dragged past its due day.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import type { FenrowServer } from "./harness";
import { planPeriods } from "./plan-periods";
import { openPage, openRecordPage, rowOf, showPage, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("settings", new Date(2026, 9, 29, 9, 0)));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const { period, row, summary } = planPeriods(() => page);

/** Each row of a period's list as "name due-text", in the order drawn. */
function rows(label: string, list: "expenses" | "income"): Promise<string[]> {
  const selector = list === "expenses" ? ".period-expenses > .plan-row" : ".plan-income";
  return period(label).locator(selector).evaluateAll((items) =>
    items.map((item) => {
      const name = (item.querySelector(".plan-name")?.textContent ?? "").replace(/:$/, "");
      return `${name} ${item.querySelector(".plan-due")?.textContent ?? ""}`.trim();
    }),
  );
}

describe("a household paid every other Friday", () => {
  it("explains each schedule and previews the next paydays, weekend ones moved to Friday", async () => {
    expect(await page.$$eval("#set-frequency option", (options) => options.map((o) => o.textContent))).toEqual([
      "— Select frequency —", "Monthly", "Weekly", "Every two weeks", "Twice a month",
    ]);

    await page.selectOption("#set-frequency", "biweekly");
    expect(await textOf(page, "#set-frequency-hint")).toBe(
      "Twice a month — paid on two fixed dates, e.g. the 1st and the 15th: 24 paychecks a year.",
    );
    await page.selectOption("#set-day-bw1", "1");
    await page.selectOption("#set-day-bw2", "15");
    await expect.poll(() => textOf(page, "#set-preview")).toBe("Next paydays: Sun, Nov 1 · Sun, Nov 15 · Tue, Dec 1");
    await page.check("#set-adjust");
    await expect.poll(() => textOf(page, "#set-preview")).toBe("Next paydays: Fri, Oct 30 · Fri, Nov 13 · Tue, Dec 1");

    await page.selectOption("#set-frequency", "fortnightly");
    expect(await textOf(page, "#set-frequency-hint")).toBe(
      "Every two weeks — paid every other Friday (or another weekday): 26 paychecks a year.",
    );
    await expect.poll(() => textOf(page, "#set-preview")).toBe("Your next paydays show here once the schedule is complete.");
    await page.click("#set-save-btn");
    expect(await textOf(page, "#set-err-fortnightly")).toBe("Please enter the date of one payday.");

    await page.fill("#set-anchor", "2026-10-23");
    await expect.poll(() => textOf(page, "#set-preview")).toBe("Next paydays: Fri, Nov 6 · Fri, Nov 20 · Fri, Dec 4");
    await page.click("#set-save-btn");
    await page.waitForSelector("#set-saved", { state: "visible" });
    expect(await server.call("GetPaydaySettings")).toEqual({
      frequency: "fortnightly", day1: 0, day2: 0, anchor: "2026-10-23", adjust: "before-weekend",
    });
    expect(await axeViolations(page, "#page-settings")).toEqual([]);

    await openPage(page, "settings");
    expect(await page.inputValue("#set-frequency")).toBe("fortnightly");
    expect(await page.inputValue("#set-anchor")).toBe("2026-10-23");
    expect(await page.isChecked("#set-adjust")).toBe(true);
    await expect.poll(() => textOf(page, "#set-preview")).toBe("Next paydays: Fri, Nov 6 · Fri, Nov 20 · Fri, Dec 4");
  });

  it("takes the first earner's next payday in the income dialog", async () => {
    await showPage(page, "income");
    await page.click("#inc-btn-add");
    await page.waitForSelector("#inc-modal[open]");
    await page.fill("#inc-name", "Alex pay");
    await page.fill("#inc-amount", "1800");
    await page.selectOption("#inc-recurrence", "biweekly");
    expect(await page.isVisible("#inc-anchor-group")).toBe(true);
    expect(await textOf(page, "#inc-recurrence-hint")).toBe(
      "Every two weeks, e.g. every other Friday. Give the next date so the plan knows which weeks.",
    );
    await page.fill("#inc-anchor", "2026-11-06");
    expect(await page.inputValue("#inc-dow")).toBe("5"); // the weekday follows the date
    await page.click("#inc-btn-submit");
    await page.waitForSelector("#inc-modal", { state: "hidden" });
    const [alex] = (await server.call("GetIncome")) as Array<{ name: string; dueDay: number; anchorDate: string }>;
    expect(alex).toMatchObject({ name: "Alex pay", dueDay: 5, anchorDate: "2026-11-06" });
  });

  it("generates a plan whose every period matches the table worked out by hand", async () => {
    await server.call("AddIncome", ["Sam pay (1st)", 1250, "monthly", 1, 0]);
    await server.call("AddIncome", ["Sam pay (15th)", 1150, "monthly", 15, 0]);
    await server.call("AddExpense", ["Groceries", 150, "weekly", 6, 0, []]);
    await server.call("AddExpense", ["Rent", 1600, "monthly", 1, 0, []]);
    await server.call("AddBankAccount", ["Checking", 500]);
    // Daycare every other Monday, entered through the expense dialog with its next date.
    await openPage(page, "expenses");
    await page.click("#exp-btn-add");
    await page.waitForSelector("#exp-modal[open]");
    await page.fill("#exp-name", "Daycare");
    await page.fill("#exp-amount", "250");
    await page.selectOption("#exp-recurrence", "biweekly");
    await page.fill("#exp-anchor", "2026-10-26");
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    const daycare = ((await server.call("GetExpenses")) as Array<{ name: string }>).find((e) => e.name === "Daycare");
    expect(daycare).toMatchObject({ recurrence: "biweekly", dueDay: 1, anchorDate: "2026-10-26" });

    await openPage(page, "dashboard");
    expect(await page.$$eval("#dash-gen-count option", (options) => options.map((o) => o.textContent))).toContain("4 pay periods");
    await page.selectOption("#dash-gen-count", "4");
    await page.click("#dash-generate-btn");
    await page.waitForSelector(".plan-period");
    // The bills of Oct 24 and 26 are not paid yet.
    await page.waitForSelector("#dash-paid-modal[open]");
    expect(await page.locator("#dash-paid-list .dash-paid-name").allTextContents()).toEqual(["Groceries", "Daycare"]);
    await page.click("#dash-paid-no");
    await page.waitForSelector("#dash-paid-modal", { state: "hidden" });
    expect(await page.locator(".plan-period .period-label").allTextContents()).toEqual([
      "Oct 23 – Nov 5", "Nov 6–19", "Nov 20 – Dec 3", "Dec 4–17",
    ]);

    // Each paycheck and each week's groceries on its own day.
    expect(await rows("Oct 23 – Nov 5", "income")).toEqual(["Alex pay (Friday) Fri, Oct 23rd", "Sam pay (1st) Sun, Nov 1st"]);
    expect(await rows("Nov 6–19", "income")).toEqual(["Alex pay (Friday) Fri, Nov 6th", "Sam pay (15th) Sun, Nov 15th"]);
    expect(await rows("Oct 23 – Nov 5", "expenses")).toEqual([
      "Groceries Sat, Oct 24th", "Daycare Mon, Oct 26th", "Groceries Sat, Oct 31st", "Rent Sun, Nov 1st",
    ]);

    // Balances are a forecast from today (Oct 29): Alex's pay of Oct 23 is already in
    // the $500 on the account, the unpaid bills of Oct 24 and 26 are still to be paid.
    const table: Array<[label: string, expenses: string, income: string, net: string, balance: string]> = [
      ["Oct 23 – Nov 5", "$2,150.00", "$3,050.00", "Surplus $900.00", "-$400.00"],
      ["Nov 6–19", "$550.00", "$2,950.00", "Surplus $2,400.00", "$2,000.00"],
      ["Nov 20 – Dec 3", "$2,150.00", "$3,050.00", "Surplus $900.00", "$2,900.00"],
      ["Dec 4–17", "$550.00", "$2,950.00", "Surplus $2,400.00", "$5,300.00"],
    ];
    for (const [label, spent, earned, net, balance] of table) {
      expect(await summary(label)).toEqual([`Total Expenses ${spent}`, `Total Income ${earned}`, net, `Balance After ${balance}`]);
    }
  });

  it("marks a bill dragged past its due day late, and clears the mark when it is moved back", async () => {
    await row("Oct 23 – Nov 5", "Rent").dragTo(period("Nov 6–19").locator(".period-expenses"));
    await expect.poll(() => textOf(page, `.plan-period[data-label="Nov 6–19"] .plan-row.is-late .plan-due`)).toBe("Late: due Sun, Nov 1st");
    expect(await row("Nov 6–19", "Rent").locator(".plan-paid").getAttribute("aria-label")).toBe("Paid: Rent (late: due Sun, Nov 1st)");
    expect((await summary("Nov 6–19"))[0]).toBe("Total Expenses $2,150.00");
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);

    await row("Nov 6–19", "Rent").locator(".plan-paid").focus();
    await page.keyboard.press("Alt+Shift+ArrowUp");
    await expect.poll(() => rows("Oct 23 – Nov 5", "expenses")).toContain("Rent Sun, Nov 1st");
    expect(await page.locator(".plan-row.is-late").count()).toBe(0);
  });

  it("saves a new \"Next on\" day with its record, and the plan follows it at once", async () => {
    await showPage(page, "expenses");
    await rowOf(page, "exp-table", "Daycare").locator("text=Edit").click();
    await page.waitForSelector("#exp-modal[open]");
    expect(await page.inputValue("#exp-anchor")).toBe("2026-10-26");
    await page.fill("#exp-anchor", "2026-11-02");
    await page.fill("#exp-amount", "260");
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    const daycare = ((await server.call("GetExpenses")) as Array<{ name: string }>).find((e) => e.name === "Daycare");
    expect(daycare).toMatchObject({ amount: 260, anchorDate: "2026-11-02" });
    await showPage(page, "dashboard");
    const daycareDays = async () =>
      (await Promise.all(["Oct 23 – Nov 5", "Nov 6–19", "Nov 20 – Dec 3", "Dec 4–17"].map((label) => rows(label, "expenses"))))
        .flat()
        .filter((entry) => entry.startsWith("Daycare"));
    await expect.poll(daycareDays).toEqual(["Daycare Mon, Nov 2nd", "Daycare Mon, Nov 16th", "Daycare Mon, Nov 30th", "Daycare Mon, Dec 14th"]);
  });
});
