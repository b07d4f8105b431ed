// A new household's first plan and the words of its records, against a real
// `fenrow --serve` with both clocks pinned to Tuesday 3 November 2026. Paid
// every two weeks from Fri Oct 23 with $400 in the bank: Groceries ($150,
// Saturdays) on Oct 24 and 31, Rent ($1,500) on Nov 1 and Daycare ($250,
// every other Monday) on Nov 2 lie before today.
// Generating asks once whether they were paid: "Mark them paid" ticks all
// four (after a refused first try, said inside the question), "Not yet"
// leaves them and is remembered, so the next plan does not ask again. The
// record pages call the recurrence "Every two weeks" and name its next day.
import { execFile } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { emptyHousehold, forwardPageProblems, openPage, rowOf, showPage, textOf } from "./record-pages";

const run = promisify(execFile);

let home: string;
let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Item {
  name: string;
  dueOn: string;
  paid: boolean;
}
interface Plan {
  weeks: Array<{ expenses: Item[] }>;
}

const paidBills = async (): Promise<string[]> => {
  const plan = (await server.call("GetCurrentPlan")) as Plan;
  return plan.weeks.flatMap((week) => week.expenses.filter((item) => item.paid).map((item) => `${item.name} ${item.dueOn}`));
};

/** Removes the stored plan behind the page's back, as a household starting over would have none. */
async function forgetPlan(): Promise<void> {
  await run("/usr/bin/python3", ["-c", `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("DELETE FROM plan_items")
db.execute("DELETE FROM plans")
db.commit()
`, server.dbPath]);
  await openPage(page, "dashboard");
}

async function generate(): Promise<void> {
  await page.waitForSelector("#dash-gen-form:not([hidden])");
  await page.selectOption("#dash-gen-count", { index: 1 });
  await page.click("#dash-generate-btn");
  await page.waitForSelector("#dash-has-plan:not([hidden])");
}

const PAST_DUE = [
  "Groceries Sat, Oct 24th $150.00", "Groceries Sat, Oct 31st $150.00", "Rent Sun, Nov 1st $1,500.00", "Daycare Mon, Nov 2nd $250.00",
];
const listed = () =>
  page.$$eval("#dash-paid-list li", (lines) => lines.map((line) => Array.from(line.children, (part) => part.textContent).join(" ")));

beforeAll(async () => {
  home = await mkdtemp(path.join(os.tmpdir(), "fenrow-first-plan-"));
  server = await startServer({ home, faketime: "2026-11-03 09:00:00" });
  await emptyHousehold(server);
  await server.call("SavePaySchedule", [{ frequency: "fortnightly", day1: 0, day2: 0, anchor: "2026-10-23", adjust: "" }]);
  await server.call("AddExpense", ["Rent", 1500, "monthly", 1, 0, []]);
  await server.call("AddExpense", ["Groceries", 150, "weekly", 6, 0, []]);
  const expenses = (await server.call("AddExpense", ["Daycare", 250, "biweekly", 1, 0, []])) as Array<{ id: string; name: string }>;
  await server.call("SetExpenseAnchorDate", [expenses.find((expense) => expense.name === "Daycare")!.id, "2026-11-16"]);
  await server.call("AddIncome", ["Salary", 1800, "biweekly", 5, 0]);
  const salary = ((await server.call("GetIncome")) as Array<{ id: string }>)[0];
  await server.call("SetIncomeAnchorDate", [salary.id, "2026-11-13"]);
  await server.call("AddBankAccount", ["Checking", 400]);

  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  forwardPageProblems(page);
  await page.clock.setFixedTime(new Date(2026, 10, 3, 9, 0));
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  await showPage(page, "dashboard");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
  if (home) await rm(home, { recursive: true, force: true });
});

describe("every two weeks in words", () => {
  it("names the recurrence and the next day of such a record in both tables and the dialogs", async () => {
    await showPage(page, "expenses");
    const daycare = rowOf(page, "exp-table", "Daycare");
    expect(await daycare.locator(".cell-freq").innerText()).toBe("Every two weeks");
    expect(await daycare.locator(".cell-due").innerText()).toBe("Mon · next Nov 16");
    expect(await rowOf(page, "exp-table", "Groceries").locator(".cell-due").innerText()).toBe("Saturday");
    await page.click("#exp-btn-add");
    await page.waitForSelector("#exp-modal[open]");
    expect(await page.$eval('#exp-recurrence option[value="biweekly"]', (option) => option.textContent)).toBe("Every two weeks");
    await page.keyboard.press("Escape");

    await showPage(page, "income");
    const salary = rowOf(page, "inc-table", "Salary");
    expect(await salary.locator(".cell-freq").innerText()).toBe("Every two weeks");
    expect(await salary.locator(".cell-due").innerText()).toBe("Fri · next Nov 13");
    expect(await page.$eval('#inc-recurrence option[value="biweekly"]', (option) => option.textContent)).toBe("Every two weeks");
    expect(await axeViolations(page, "#page-income")).toEqual([]);
    await showPage(page, "dashboard");
  });
});

describe("the first plan", () => {
  it("asks whether the bills due before today were paid, and says so where asked when ticking them fails", async () => {
    await generate();
    await page.waitForSelector("#dash-paid-modal[open]");
    expect(await textOf(page, "#dash-paid-title")).toBe("These bills were due before today — already paid?");
    expect((await listed()).map((line) => line.replace(/[\u00a0\u202f]/g, " "))).toEqual(PAST_DUE);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("dash-paid-yes");
    expect(await axeViolations(page, "#dash-paid-modal")).toEqual([]);
    // Counted as still to come, the three bills make a false alarm.
    expect(await textOf(page, "#dash-lowest")).toMatch(/^Lowest balance -\$1,800\.00 on Nov 7/);

    await page.route("**/api/MarkBillsPaid", (route) => route.abort());
    await page.keyboard.press("Enter");
    await expect.poll(() => page.isVisible("#dash-paid-error")).toBe(true);
    expect(await textOf(page, "#dash-paid-error")).toMatch(/^Couldn't mark them paid: /);
    expect(await page.isVisible("#dash-paid-modal")).toBe(true);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("dash-paid-yes");
    expect(await paidBills()).toEqual([]);
    await page.unroute("**/api/MarkBillsPaid");

    await page.keyboard.press("Enter");
    await page.waitForSelector("#dash-paid-modal", { state: "hidden" });
    expect(await paidBills()).toEqual(["Groceries 2026-10-24", "Groceries 2026-10-31", "Rent 2026-11-01", "Daycare 2026-11-02"]);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("dash-plan-title");
    expect(await textOf(page, "#dash-lowest")).toBe("Lowest balance $250.00 on Nov 7 (Groceries)");
    expect(await page.locator(".plan-row.is-overdue").count()).toBe(0);
  });

  it("leaves the bills overdue when the answer is not yet, and does not ask about them again", async () => {
    await forgetPlan();
    await generate();
    await page.waitForSelector("#dash-paid-modal[open]");
    expect(await listed()).toHaveLength(4);
    await page.keyboard.press("Escape");
    await page.waitForSelector("#dash-paid-modal", { state: "hidden" });
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("dash-plan-title");
    expect(await paidBills()).toEqual([]);
    expect(await page.locator(".plan-row.is-overdue").count()).toBe(4);

    await forgetPlan();
    await generate();
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe("dash-plan-title");
    expect(await page.isVisible("#dash-paid-modal")).toBe(false);
  });
});
