// The plan as a forecast from today, against a real `fenrow --serve` with
// both clocks pinned to Wednesday 28 October 2026 and, later, a week on:
// $150 in the bank, Phone ($50) on the 30th, Rent ($1,500) on the 1st and
// pay ($2,000) on the 14th, paid on the 1st and 15th. The account dips to
// −$1,400 between Nov 1 and Nov 14 although that period ends in surplus;
// a changed Rent reaches the periods ahead while a ticked Rent stays;
// ticking a bill leaves the balance where it is; bills due soon can be
// ticked from their list, the focus moving on to the next; a week later the unpaid Rent is overdue and the
// ended period folds and archives; and a new database's examples go at
// once, the welcome then speaking of the expenses that are left.
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { planPeriods } from "./plan-periods";
import { emptyHousehold, forwardPageProblems, openPage, rowOf, showPage, textOf } from "./record-pages";

let home: string;
let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Item {
  id: string;
  name: string;
  amount: number;
  paid: boolean;
}
interface Week {
  label: string;
  expenses: Item[];
}

const OCT = "Oct 15–31";
const NOV = "Nov 1–14";
const DEC = "Dec 1–14";

const storedItem = async (label: string, name: string): Promise<Item> => {
  const plan = (await server.call("GetCurrentPlan")) as { weeks: Week[] };
  return plan.weeks.find((week) => week.label === label)!.expenses.find((item) => item.name === name)!;
};

const { period, row, summary } = planPeriods(() => page);

const clockText = (when: Date) =>
  `${when.getFullYear()}-${String(when.getMonth() + 1).padStart(2, "0")}-${String(when.getDate()).padStart(2, "0")} 09:00:00`;

/** (Re)starts the server over the same files with both clocks at that day, and opens the dashboard. */
async function openAt(today: Date): Promise<void> {
  await server?.stop();
  server = await startServer({ home, faketime: clockText(today) });
  await page.clock.setFixedTime(today);
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  await showPage(page, "dashboard");
}

beforeAll(async () => {
  home = await mkdtemp(path.join(os.tmpdir(), "fenrow-forecast-"));
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  forwardPageProblems(page);
  await openAt(new Date(2026, 9, 28, 9, 0));
  await emptyHousehold(server);
  await server.call("SavePaydaySettings", ["biweekly", 1, 15]);
  await server.call("AddExpense", ["Rent", 1500, "monthly", 1, 0, []]);
  await server.call("AddExpense", ["Phone", 50, "monthly", 30, 0, []]);
  await server.call("AddIncome", ["Salary", 2000, "monthly", 14, 0]);
  await server.call("AddBankAccount", ["Checking", 150]);
  await server.call("GeneratePlan", [4]);
  await openPage(page, "dashboard");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
  if (home) await rm(home, { recursive: true, force: true });
});

describe("the forecast from today", () => {
  it("names the mid-period dip with its day and flags the period that ends in surplus", async () => {
    expect(await textOf(page, "#dash-lowest")).toBe("Lowest balance -$1,400.00 on Nov 1 (Rent) · back above zero on Nov 14");
    expect(await summary(NOV)).toEqual(["Total Expenses $1,500.00", "Total Income $2,000.00", "Surplus $500.00", "Balance After $600.00"]);
    expect(await period(NOV).locator(".period-below-zero").textContent()).toBe("Below zero");
    expect(await period(OCT).locator(".period-below-zero").count()).toBe(0);
    expect(await page.isVisible("#dash-balance-note")).toBe(true);
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);
  });

  it("carries a changed Rent into the periods ahead, keeps a ticked Rent, and says so on the expense page", async () => {
    await row(DEC, "Rent").locator(".plan-paid").click();
    await expect.poll(async () => (await storedItem(DEC, "Rent")).paid).toBe(true);

    await showPage(page, "expenses");
    await rowOf(page, "exp-table", "Rent").locator("text=Edit").click();
    await page.fill("#exp-amount", "1,450");
    await page.click("#exp-btn-submit");
    // One notice for the change, saying what reached the plan, never a second one stacked on it.
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Changed Rent — 1 upcoming period updated");
    expect(await page.locator("#app-notices > :not([hidden])").count()).toBe(1);
    expect(await textOf(page, "#app-change button")).toBe("Undo");
    // The notice sits under the page, never over it: the page's area ends where the notice begins.
    const [content, notices] = await Promise.all([page.locator("#content").boundingBox(), page.locator("#app-notices").boundingBox()]);
    expect(content!.y + content!.height).toBeLessThanOrEqual(notices!.y + 0.5);

    expect(await storedItem(NOV, "Rent")).toMatchObject({ amount: 1450, paid: false });
    expect(await storedItem(DEC, "Rent")).toMatchObject({ amount: 1500, paid: true });
    await showPage(page, "dashboard");
    expect(await textOf(page, `.plan-period[data-label="${NOV}"] .plan-row >> nth=0`)).toContain("Rent: $1,450.00");
    expect(await textOf(page, "#dash-lowest")).toBe("Lowest balance -$1,350.00 on Nov 1 (Rent) · back above zero on Nov 14");
  });

  it("lists the bills due within a week, reaches a row from its link, and ticks from the list while the balance holds", async () => {
    const focusedLabel = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.id ?? "");
    const listed = () => page.locator("#dash-due-soon-list .due-soon-link").allTextContents();
    expect(await listed()).toEqual(["Phone", "Rent"]);

    await page.click("#dash-due-soon-list .due-soon-link >> text=Rent");
    expect(await row(NOV, "Rent").locator(".plan-paid").evaluate((box) => box === document.activeElement)).toBe(true);

    expect(await summary(OCT)).toEqual(["Total Expenses $50.00", "Total Income $0.00", "Short $50.00", "Balance After $100.00"]);
    await page.locator("#dash-due-soon-list .due-soon-paid").first().focus();
    await page.keyboard.press("Space");
    await expect.poll(listed).toEqual(["Rent"]);
    // The ticked bill's box is gone: the focus moves on to the bill now in its place.
    await expect.poll(focusedLabel).toBe("Paid: Rent");
    expect(await page.locator("#app-notices > :not([hidden])").count()).toBe(1);
    expect((await storedItem(OCT, "Phone")).paid).toBe(true);
    // The ticked Phone has left the bank balance already: the period's budget stays, the balance no longer drops.
    expect(await summary(OCT)).toEqual(["Total Expenses $50.00", "Total Income $0.00", "Short $50.00", "Balance After $150.00"]);
    expect(await textOf(page, "#dash-balance-value")).toBe("$150.00");
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);

    // The last bill ticked empties the list: the focus goes to its heading, which says nothing else is due.
    await page.keyboard.press("Space");
    await expect.poll(listed).toEqual([]);
    await expect.poll(focusedLabel).toBe("dash-due-soon-title");
    expect(await textOf(page, "#dash-due-soon-none")).toBe("Nothing else is due in the next 7 days.");
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);
    // Rent goes back to unpaid for the week that follows.
    await server.call("TogglePlanItem", [(await storedItem(NOV, "Rent")).id]);
  });

  it("a week later marks the unpaid Rent overdue, folds the ended period and archives it on request", async () => {
    await openAt(new Date(2026, 10, 4, 9, 0));
    const rent = row(NOV, "Rent");
    expect(await rent.locator(".plan-overdue").textContent()).toBe("Overdue");
    expect(await rent.locator(".plan-paid").getAttribute("aria-label")).toBe("Paid: Rent (overdue)");
    expect(await page.locator("#dash-due-soon-list .plan-overdue").count()).toBe(1);

    expect(await period(OCT).locator(".period-done").textContent()).toBe("Done");
    expect(await period(OCT).locator(".plan-row").count()).toBe(0);
    await period(OCT).locator('[data-action="toggle-ended"]').click();
    await expect.poll(() => period(OCT).locator(".plan-row").count()).toBe(1);
    expect(await period(OCT).locator('[data-action="toggle-ended"]').getAttribute("aria-expanded")).toBe("true");
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);

    await page.click("#dash-archive-ended");
    await expect.poll(() => period(OCT).count()).toBe(0);
    expect(await page.isVisible("#dash-ended-bar")).toBe(false);
  });
});

describe("the example expenses", () => {
  it("are marked until edited and go at once from the welcome, leaving the user's own", async () => {
    const fresh = await startServer({ faketime: "2026-10-28 09:00:00" });
    try {
      await page.goto(fresh.url);
      await page.waitForSelector("html[data-started]");
      await showPage(page, "expenses");
      expect(await page.locator("#exp-table .badge-example").count()).toBe(14);
      await fresh.call("AddExpense", ["Childcare", 600, "monthly", 5, 0, []]);
      await rowOf(page, "exp-table", "Gym").locator("text=Edit").click();
      await page.fill("#exp-amount", "30");
      await page.click("#exp-btn-submit");
      await expect.poll(() => page.locator("#exp-table .badge-example").count()).toBe(13);

      await showPage(page, "dashboard");
      expect(await textOf(page, ".welcome-step-note")).toBe("The 13 expenses listed now are examples: your plan counts them until you change or remove them.");
      await page.click("text=Remove the example expenses");
      await page.click("#confirm-yes");
      await expect.poll(async () => ((await fresh.call("GetExpenses")) as Item[]).map((expense) => expense.name).sort()).toEqual(["Childcare", "Gym"]);
      await expect.poll(() => page.locator(".welcome-step-note").count()).toBe(0);
      // The welcome speaks of what is left, no longer of examples.
      expect(await textOf(page, ".welcome-step:last-child .welcome-step-desc")).toBe(
        "Check that every regular bill is listed with its amount and due day, and add anything that's missing.",
      );
      expect(await page.getByText("We've added some common expenses").count()).toBe(0);
    } finally {
      await fresh.stop();
    }
  });
});
