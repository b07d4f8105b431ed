// Undo against a real `fenrow --serve` on Monday 14 December 2026 (both
// clocks pinned): an expense deleted and brought back from the notice, a plan
// item removed and brought back with Ctrl+Z, a tick and its untick taken back
// one at a time, a regenerated period undone with its ticks back (each
// restoring the same stored rows), and redo. On a new database: an example
// expense, stored before some of its columns existed, deleted and brought back.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { seedHousehold } from "./plan-household";
import { planPeriods } from "./plan-periods";
import { forwardPageProblems, openPage, openRecordPage, rowOf, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Item {
  id: string;
  name: string;
  paid: boolean;
}
interface Plan {
  weeks: Array<{ label: string; expenses: Item[]; income: Item[] }> | null;
}

const FIRST = "Dec 1–14";
const storedPlan = () => server.call("GetCurrentPlan") as Promise<Plan>;
const storedItems = async (label: string) => {
  const week = (await storedPlan()).weeks!.find((w) => w.label === label)!;
  return [...week.expenses, ...week.income];
};
const { period, row: rows } = planPeriods(() => page);
const row = (label: string, name: string) => rows(label, name).first();
const notice = () => page.locator("#app-change");

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("dashboard", new Date(2026, 11, 14, 9, 0)));
  await seedHousehold(server);
  await server.call("GeneratePlan", [3]);
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe("undo", () => {
  it("brings a deleted expense back from the notice, with its id and tags, and redoes it", async () => {
    const before = await server.call("GetExpenses");
    await openPage(page, "expenses");
    await rowOf(page, "exp-table", "Rent").locator("text=Delete").click();
    // What the delete did to the plan ahead joins the same line.
    await expect.poll(() => textOf(page, "#app-change span")).toMatch(/^Deleted Rent( — \d+ upcoming periods? updated)?$/);
    expect(await page.locator("#app-notices > :not([hidden])").count()).toBe(1);
    expect(await notice().getByRole("button").textContent()).toBe("Undo");
    expect(await axeViolations(page, "#app-change")).toEqual([]);

    await notice().getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => server.call("GetExpenses")).toEqual(before);
    await expect.poll(() => rowOf(page, "exp-table", "Rent").count()).toBe(1);
    // The notice changes once every list and the page are read again, after the row is back.
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Undone: Deleted Rent");
    // The focus stays in the notice, now offering to make the change again.
    expect(await notice().getByRole("button").evaluate((b) => b === document.activeElement && b.textContent)).toBe("Redo");
    await page.keyboard.press("Enter");
    await expect.poll(() => rowOf(page, "exp-table", "Rent").count()).toBe(0);
    // Ctrl+Z pressed on a row keeps the focus on that row's control, though every row is drawn anew.
    await page.focus('[aria-label="Edit Internet"]');
    await page.keyboard.press("Control+z");
    await expect.poll(() => server.call("GetExpenses")).toEqual(before);
    await expect.poll(() => rowOf(page, "exp-table", "Rent").count()).toBe(1);
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Edit Internet");
  });

  it("brings a removed plan item back with Ctrl+Z, in its place", async () => {
    await openPage(page, "dashboard");
    const itemsBefore = await storedItems(FIRST);
    await row(FIRST, "Car loan").locator(".plan-name").dblclick();
    await period(FIRST).locator(".plan-editor").getByText("Remove").click();
    await expect.poll(async () => (await storedItems(FIRST)).map((item) => item.name)).not.toContain("Car loan");
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Deleted Car loan");

    await page.locator("#page-heading").focus();
    await page.keyboard.press("Control+z");
    await expect.poll(() => storedItems(FIRST)).toEqual(itemsBefore);
    await expect.poll(() => row(FIRST, "Car loan").count()).toBe(1);
  });

  it("takes back a tick and its untick one at a time, each named in the notice", async () => {
    await openPage(page, "dashboard");
    const rentPaid = async () => (await storedItems(FIRST)).find((item) => item.name === "Rent")!.paid;
    const tick = () => row(FIRST, "Rent").locator(".plan-paid");
    await tick().click();
    await expect.poll(rentPaid).toBe(true);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Marked Rent paid");
    await tick().click();
    await expect.poll(rentPaid).toBe(false);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Marked Rent unpaid");

    await page.locator("#page-heading").focus();
    await page.keyboard.press("Control+z");
    await expect.poll(rentPaid).toBe(true);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Undone: Marked Rent unpaid");
    await expect.poll(() => row(FIRST, "Rent").getAttribute("class")).toContain("is-paid");
    await page.locator("#page-heading").focus();
    await page.keyboard.press("Control+z");
    await expect.poll(rentPaid).toBe(false);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Undone: Marked Rent paid");
    await expect.poll(() => row(FIRST, "Rent").getAttribute("class")).not.toContain("is-paid");
  });

  it("undoes a regenerated period with its ticks back", async () => {
    const rent = (await storedItems(FIRST)).find((item) => item.name === "Rent")!;
    await server.call("TogglePlanItem", [rent.id]);
    await openPage(page, "dashboard");
    await expect.poll(() => row(FIRST, "Rent").getAttribute("class")).toContain("is-paid");
    const itemsBefore = await storedItems(FIRST);

    await period(FIRST).locator('[data-action="regenerate"]').click();
    await page.click("#confirm-yes");
    await expect.poll(async () => (await storedItems(FIRST)).some((item) => item.paid)).toBe(false);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Regenerated period");

    await notice().getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => storedItems(FIRST)).toEqual(itemsBefore);
    await expect.poll(() => row(FIRST, "Rent").getAttribute("class")).toContain("is-paid");
  });

  it("redoes with Ctrl+Shift+Z, and says so when there is nothing left to redo", async () => {
    await page.locator("#page-heading").focus();
    await page.keyboard.press("Control+Shift+z");
    await expect.poll(async () => (await storedItems(FIRST)).some((item) => item.paid)).toBe(false);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Redone: Regenerated period");
    await page.keyboard.press("Control+y");
    await expect.poll(() => textOf(page, "#app-notice")).toBe("Can't redo: there is nothing to redo");
  });
});

describe("undo on a new database", () => {
  let fresh: FenrowServer;
  let freshBrowser: Browser;
  let freshPage: Page;

  beforeAll(async () => {
    fresh = await startServer();
    freshBrowser = await launchBrowser();
    freshPage = await freshBrowser.newPage({ viewport: { width: 1440, height: 800 } });
    forwardPageProblems(freshPage);
    await freshPage.goto(fresh.url);
    await freshPage.waitForSelector("html[data-started]");
  });

  afterAll(async () => {
    await freshBrowser?.close();
    await fresh?.stop();
  });

  it("brings a deleted example expense back exactly from the notice", async () => {
    const before = await fresh.call("GetExpenses");
    await openPage(freshPage, "expenses");
    await rowOf(freshPage, "exp-table", "Gym").locator("text=Delete").click();
    await expect.poll(() => textOf(freshPage, "#app-change span")).toBe("Deleted Gym");
    await freshPage.locator("#app-change").getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => fresh.call("GetExpenses")).toEqual(before);
    await expect.poll(() => rowOf(freshPage, "exp-table", "Gym").count()).toBe(1);
    await expect.poll(() => textOf(freshPage, "#app-change span")).toBe("Undone: Deleted Gym");
  });
});
