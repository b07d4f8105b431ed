// The dashboard against a real `fenrow --serve` on Monday 14 December 2026
// (both clocks pinned), with a household paid on the 1st and the 15th: the
// welcome and its steps, generating, the figures and running balance,
// ticking (and a right-click that must not), switching items off, editing
// and removing items and separators, one-time items, moving rows by mouse
// and keyboard (and a refused drop), the period actions, adding periods,
// search, the statement alert, the print document, the adoption of marks
// older versions kept in local storage, and axe-core on the page.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import type { FenrowServer } from "./harness";
import { seedHousehold } from "./plan-household";
import { emptyHousehold, openPage, openRecordPage, showPage, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Item {
  id: string;
  kind: string;
  name: string;
  amount: number;
  paid: boolean;
  disabled: boolean;
  recurrence: string;
}
interface Week {
  periodIdx: number;
  label: string;
  modified: boolean;
  expenses: Item[];
  income: Item[];
}
interface Plan {
  exists: boolean;
  weeks: Week[] | null;
}

const storedPlan = () => server.call("GetCurrentPlan") as Promise<Plan>;
const storedWeek = async (label: string) => (await storedPlan()).weeks!.find((week) => week.label === label)!;
const storedItem = async (label: string, name: string) => {
  const week = await storedWeek(label);
  return [...week.expenses, ...week.income].find((item) => item.name === name)!;
};

const FIRST = "Dec 1–14";
const SECOND = "Dec 15–31";
const THIRD = "Jan 1–14";

const period = (label: string) => page.locator(`.plan-period[data-label="${label}"]`);
// The first row of that name: weekly groceries appear once for each Saturday of a period.
const row = (label: string, name: string) =>
  period(label).locator(".plan-row").filter({ has: page.locator(".plan-name", { hasText: new RegExp(`^${name}:?$`) }) }).first();

/** The names of a period's expense list (separators as "—" or "— label"), as drawn. */
function expenseNames(label: string): Promise<string[]> {
  return period(label).locator(".period-expenses > *").evaluateAll((rows) =>
    rows.map((element) =>
      element.classList.contains("plan-sep")
        ? `—${element.textContent ? ` ${element.textContent}` : ""}`
        : (element.querySelector(".plan-name")?.textContent ?? "").replace(/:$/, ""),
    ),
  );
}

/**
 * A period's summary lines as "label value", no-break spaces made plain. Read
 * from the text, not the rendering: periods out of view are not rendered.
 */
function summary(label: string): Promise<string[]> {
  return period(label).locator(".period-line, .period-net").evaluateAll((lines) =>
    lines.map((line) =>
      Array.from(line.children, (part) => part.textContent ?? "").join(" ").replace(/[\u00a0\u202f]/g, " ").trim(),
    ),
  );
}

/** Records every text the busy overlay shows from now on (read with overlayTexts). */
async function watchOverlay(): Promise<void> {
  await page.evaluate(() => {
    const overlay = document.getElementById("plan-loading")!;
    const seen: string[] = ((window as unknown as { overlayTexts: string[] }).overlayTexts = []);
    new MutationObserver(() => {
      if (!overlay.hidden) seen.push(document.getElementById("plan-loading-text")!.textContent ?? "");
    }).observe(overlay, { attributes: true });
  });
}

const overlayTexts = () => page.evaluate(() => (window as unknown as { overlayTexts: string[] }).overlayTexts);

async function reloadDashboard(): Promise<void> {
  await openPage(page, "dashboard");
}

/** A fresh plan of four periods, drawn. */
async function freshPlan(): Promise<void> {
  await server.call("GeneratePlan", [4]);
  await reloadDashboard();
  await page.waitForSelector(".plan-period");
}

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("dashboard", new Date(2026, 11, 14, 9, 0)));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/**
 * A plan generated on the page asks about the bills dated before today (in
 * the same task that draws it); these tests keep them unpaid.
 */
async function notPaidYet(): Promise<void> {
  if (!(await page.isVisible("#dash-paid-modal"))) return;
  await page.click("#dash-paid-no");
  await page.waitForSelector("#dash-paid-modal", { state: "hidden" });
}

describe("without a plan", () => {
  it("welcomes with three steps until a schedule and an income exist, then offers the generate form", async () => {
    await emptyHousehold(server);
    await reloadDashboard();
    expect(await textOf(page, ".welcome-title")).toBe("Welcome to Fenrow!");
    const steps = () => page.locator(".welcome-step").evaluateAll((items) => items.map((item) => (item as HTMLElement).innerText.replace(/\s+/g, " ").trim()));
    expect(await steps()).toEqual([
      "1 Set your payday schedule Tell Fenrow when you get paid — monthly, weekly, every two weeks (e.g. every other Friday) or twice a month (e.g. the 1st and 15th) — so it can organize every bill around your actual paycheck. Go to Settings →",
      "2 Add your income Add your salary, side income, or any regular earnings. Each paycheck keeps its own schedule, so a second earner paid on other days lands on their real paydays. Add Income →",
      // With no expenses at all, the third step asks for them rather than speaking of examples.
      "3 Add your expenses Add the bills you pay regularly — rent, utilities, insurance, subscriptions — so each lands in the pay period it falls in. Add Expenses →",
    ]);
    expect(await page.isVisible("#dash-gen-form")).toBe(false);
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);

    await server.call("SavePaydaySettings", ["biweekly", 1, 15]);
    await reloadDashboard();
    expect(await page.locator(".welcome-step.is-done .welcome-step-marker").textContent()).toBe("✓");
    await page.click("text=Add Income →");
    await page.waitForSelector("#inc-modal[open]");
    await page.keyboard.press("Escape");

    await seedHousehold(server);
    // A dark tag colour must still read on the dark period card (axe measures it below).
    await server.call("SetTagVisibility", [true]);
    const home = ((await server.call("GetTags")) as Array<{ id: string; name: string }>).find((tag) => tag.name === "Home")!;
    await server.call("UpdateTag", [home.id, "Home", "#1e3a8a"]);
    await reloadDashboard();
    expect(await page.isVisible(".welcome-panel")).toBe(false);
    expect(await page.isVisible("#dash-gen-form")).toBe(true);
    expect(await page.$$eval("#dash-gen-count option", (options) => options.map((o) => o.textContent))).toEqual([
      "1 pay period", "2 pay periods", "4 pay periods", "6 pay periods", "8 pay periods",
    ]);
    expect(await page.inputValue("#dash-gen-count")).toBe("4");
  });

  it("generates under the overlay and draws every period with its totals and running balance", async () => {
    await watchOverlay();
    await page.selectOption("#dash-gen-count", "4");
    await page.click("#dash-generate-btn");
    await page.waitForSelector(".plan-period");
    await notPaidYet();
    expect(await overlayTexts()).toEqual(["Generating plan…"]);
    expect(await textOf(page, "#dash-plan-title")).toBe("Dec 1, 2026 – Jan 31, 2027");
    expect(await textOf(page, "#dash-balance-value")).toBe("$1,864.12");
    expect(await page.locator(".plan-period .period-label").allTextContents()).toEqual([FIRST, SECOND, THIRD, "Jan 15–31"]);
    expect(await expenseNames(FIRST)).toEqual(["Rent", "Fuel", "Groceries", "Car loan", "Groceries", "Electricity"]);
    expect(await textOf(page, `.plan-period[data-label="${FIRST}"] .plan-row >> nth=0`)).toContain("Rent: $1,450.00");
    expect(await summary(FIRST)).toEqual([
      "Total Expenses $2,146.40", "Total Income $2,150.00", "Surplus $3.60", "Balance After -$282.28",
    ]);
    // From today, Dec 14: the bills of Dec 1–12 are unpaid and still to pay, the pay of Dec 1 is in the bank.
    // −282.28 + 2,470 − 422.48
    expect(await summary(SECOND)).toEqual([
      "Total Expenses $422.48", "Total Income $2,470.00", "Surplus $2,047.52", "Balance After $1,765.24",
    ]);
    expect(await textOf(page, "#dash-lowest")).toBe("Lowest balance -$282.28 today (Rent) · back above zero on Dec 15");
    expect(await page.isVisible("#dash-extend-btn")).toBe(true);
    expect(await row(FIRST, "Rent").locator(".tag-chip").textContent()).toBe("Home");
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);
  });
});

describe("ticking and switching off", () => {
  it("ticks with the primary button and Space, never with a right-click", async () => {
    await freshPlan();
    const box = row(FIRST, "Rent").locator(".plan-paid");
    await box.click({ button: "right" });
    await page.keyboard.press("Escape");
    expect((await storedItem(FIRST, "Rent")).paid).toBe(false);
    expect(await box.isChecked()).toBe(false);

    await box.click();
    await expect.poll(async () => (await storedItem(FIRST, "Rent")).paid).toBe(true);
    await expect.poll(() => row(FIRST, "Rent").getAttribute("class")).toContain("is-paid");

    const fuel = row(FIRST, "Fuel").locator(".plan-paid");
    await fuel.focus();
    await row(FIRST, "Fuel").evaluate((element) => element.setAttribute("data-before", ""));
    await page.keyboard.press("Space");
    await expect.poll(async () => (await storedItem(FIRST, "Fuel")).paid).toBe(true);
    // The row is drawn afresh from the answer, and the keyboard stays where it was.
    await expect.poll(() => row(FIRST, "Fuel").getAttribute("data-before")).toBeNull();
    expect(await fuel.evaluate((element) => element === document.activeElement)).toBe(true);
  });

  it("switches an item off: struck through, out of the totals, and the period shows Modified", async () => {
    await row(FIRST, "Electricity").locator(".plan-disable").click();
    await expect.poll(() => summary(FIRST)).toEqual([
      "Total Expenses $2,050.00", "Total Income $2,150.00", "Surplus $100.00", "Balance After $1,319.12",
    ]);
    expect(await row(FIRST, "Electricity").getAttribute("class")).toContain("is-disabled");
    expect(await row(FIRST, "Electricity").locator(".plan-disable").getAttribute("title")).toBe("Re-enable");
    expect(await period(FIRST).locator(".period-modified").textContent()).toBe("Modified");
    expect((await storedItem(FIRST, "Electricity")).paid).toBe(false);
  });

  it("draws a tick or switch whose call failed back as stored, beside the message", async () => {
    await page.route(/\/api\/TogglePlanItem(Disabled)?$/, (route) => route.abort());
    const box = row(SECOND, "Internet").locator(".plan-paid");
    await box.click();
    await expect.poll(() => page.isVisible("#dash-error")).toBe(true);
    expect(await textOf(page, "#dash-error")).toMatch(/^Couldn't tick the item: /);
    await expect.poll(() => box.isChecked()).toBe(false);
    expect(await row(SECOND, "Internet").getAttribute("class")).not.toContain("is-paid");

    const toggle = row(SECOND, "Internet").locator(".plan-disable");
    const switchedOn = await toggle.isChecked();
    await toggle.click();
    await expect.poll(async () => textOf(page, "#dash-error")).toMatch(/^Couldn't switch the item: /);
    await expect.poll(() => toggle.isDisabled()).toBe(false);
    expect(await toggle.isChecked()).toBe(switchedOn);
    expect(await row(SECOND, "Internet").getAttribute("class")).not.toContain("is-disabled");
    await page.unroute(/\/api\/TogglePlanItem(Disabled)?$/);

    // Leaving and coming back still shows what is stored, and the next tick stores a tick, not its undoing.
    await showPage(page, "expenses");
    await showPage(page, "dashboard");
    expect(await box.isChecked()).toBe(false);
    await box.click();
    await expect.poll(async () => (await storedItem(SECOND, "Internet")).paid).toBe(true);
    expect((await storedItem(SECOND, "Internet")).disabled).toBe(false);
    await box.click();
    await expect.poll(async () => (await storedItem(SECOND, "Internet")).paid).toBe(false);
  });

  it("flags a period whose running balance falls below zero and names the lowest balance", async () => {
    const [checking] = (await server.call("GetBankAccounts")) as Array<{ id: string }>;
    await server.call("UpdateBankAccount", [checking.id, "Checking", -500]);
    await reloadDashboard();
    // The two Groceries and the car loan are still unpaid: −500 − 140 − 140 − 265.
    expect(await summary(FIRST)).toContain("Balance After -$1,045.00");
    expect(await period(FIRST).locator(".period-below-zero").textContent()).toBe("Below zero");
    expect(await period(SECOND).locator(".period-below-zero").count()).toBe(0);
    expect(await textOf(page, "#dash-lowest")).toBe("Lowest balance -$1,045.00 today (Car loan) · back above zero on Dec 15");
    // Paid, switched-off and negative figures all keep their contrast.
    expect(await axeViolations(page, "#page-dashboard")).toEqual([]);
    await server.call("UpdateBankAccount", [checking.id, "Checking", 1864.12]);
  });
});

describe("editing in place", () => {
  it("edits an item, refuses an empty name or a zero amount, cancels with Escape, and removes at once", async () => {
    await freshPlan();
    await row(FIRST, "Fuel").locator(".plan-name").dblclick();
    const editor = period(FIRST).locator(".plan-editor");
    expect(await editor.locator(".plan-edit-name").evaluate((f) => f === document.activeElement)).toBe(true);
    expect(await editor.locator(".plan-edit-amount").inputValue()).toBe("55.00");
    await editor.locator(".plan-edit-amount").fill("0");
    await editor.locator(".plan-edit-amount").press("Enter");
    await editor.locator(".plan-edit-name").fill("  ");
    await editor.getByText("Save").click();
    expect(await editor.isVisible()).toBe(true);
    expect((await storedItem(FIRST, "Fuel")).amount).toBe(55);

    await editor.locator(".plan-edit-name").fill("Fuel (full tank)");
    await editor.locator(".plan-edit-amount").fill("1,062.50");
    await editor.locator(".plan-edit-amount").press("Enter");
    await expect.poll(async () => (await storedItem(FIRST, "Fuel (full tank)"))?.amount).toBe(1062.5);
    await expect.poll(() => row(FIRST, "Fuel \\(full tank\\)").textContent()).toMatch(/^Fuel \(full tank\):\s*\$1,062\.50/);
    expect(await period(FIRST).locator(".period-modified").count()).toBe(1);

    await row(FIRST, "Groceries").locator(".plan-name").dblclick();
    await page.keyboard.type("ignored");
    await page.keyboard.press("Escape");
    expect(await expenseNames(FIRST)).toEqual(["Rent", "Fuel (full tank)", "Groceries", "Car loan", "Groceries", "Electricity"]);

    await row(FIRST, "Car loan").locator(".plan-name").dblclick();
    await period(FIRST).locator(".plan-editor").getByText("Remove").click();
    await expect.poll(() => expenseNames(FIRST)).toEqual(["Rent", "Fuel (full tank)", "Groceries", "Groceries", "Electricity"]);
  });

  it("adds a separator at the end, labels it, keeps an unlabelled one as a line, and removes it", async () => {
    await period(SECOND).locator('[data-action="add-separator"]').click();
    await expect.poll(() => expenseNames(SECOND)).toEqual(["Internet", "Groceries", "Visa Rewards", "Phone plan", "Groceries", "Streaming", "—"]);
    await period(SECOND).locator(".plan-sep").dblclick();
    const label = period(SECOND).locator(".plan-editor .plan-edit-name");
    expect(await label.getAttribute("placeholder")).toBe("Section label (optional)");
    await label.fill("  Later  ");
    await label.press("Enter");
    await expect.poll(() => expenseNames(SECOND)).toContain("— Later");

    await period(SECOND).locator(".plan-sep").dblclick();
    await label.fill("");
    await label.press("Enter");
    await expect.poll(() => expenseNames(SECOND)).toContain("—");

    await period(SECOND).locator(".plan-sep").focus();
    await page.keyboard.press("Enter");
    await period(SECOND).locator(".plan-editor").getByText("Remove").click();
    await expect.poll(() => expenseNames(SECOND)).toEqual(["Internet", "Groceries", "Visa Rewards", "Phone plan", "Groceries", "Streaming"]);
  });

  it("adds one-time expenses and incomes from the period's forms", async () => {
    await freshPlan();
    await period(THIRD).locator('[data-action="add-expense"]').click();
    const form = period(THIRD).locator(".plan-add-form");
    expect(await form.locator(".plan-add-name").getAttribute("placeholder")).toBe("Expense name");
    await page.keyboard.type("Gift");
    await form.locator(".plan-add-amount").fill("0");
    await form.getByText("Add").click();
    expect(await form.isVisible()).toBe(true);
    await form.locator(".plan-add-amount").fill("40");
    await form.locator(".plan-add-amount").press("Enter");
    await expect.poll(async () => (await expenseNames(THIRD)).at(-1)).toBe("Gift");
    expect(await row(THIRD, "Gift").locator(".plan-once").textContent()).toBe("one-time");
    expect(await period(THIRD).locator(".period-modified").count()).toBe(1);

    await period(THIRD).locator('[data-action="add-income"]').click();
    await page.keyboard.type("Refund");
    await period(THIRD).locator(".plan-add-form .plan-add-amount").fill("12.5");
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await storedItem(THIRD, "Refund"))?.kind).toBe("income");
    await period(THIRD).locator('[data-action="add-income"]').click();
    await page.keyboard.press("Escape");
    expect(await period(THIRD).locator(".plan-add-form").count()).toBe(0);
  });
});

describe("moving rows", () => {
  it("reorders by dragging within a period and moves to another period before the target row", async () => {
    await freshPlan();
    await row(FIRST, "Rent").dragTo(row(FIRST, "Groceries"));
    expect(await expenseNames(FIRST)).toEqual(["Fuel", "Groceries", "Rent", "Car loan", "Groceries", "Electricity"]);
    await expect.poll(async () => (await storedWeek(FIRST)).expenses.map((item) => item.name)).toEqual(["Fuel", "Groceries", "Rent", "Car loan", "Groceries", "Electricity"]);
    await expect.poll(() => period(FIRST).locator(".period-modified").count()).toBe(1);

    await row(FIRST, "Car loan").dragTo(row(SECOND, "Groceries"));
    await expect.poll(() => expenseNames(SECOND)).toEqual(["Internet", "Car loan", "Groceries", "Visa Rewards", "Phone plan", "Groceries", "Streaming"]);
    expect(await expenseNames(FIRST)).toEqual(["Fuel", "Groceries", "Rent", "Groceries", "Electricity"]);
    expect((await storedWeek(SECOND)).modified).toBe(true);

    // Dropped on the list's free space rather than on a row: appended.
    const area = period(FIRST).locator(".period-expenses");
    const { height } = (await area.boundingBox())!;
    await row(SECOND, "Streaming").dragTo(area, { targetPosition: { x: 20, y: height - 3 } });
    await expect.poll(() => expenseNames(FIRST)).toEqual(["Fuel", "Groceries", "Rent", "Groceries", "Electricity", "Streaming"]);
  });

  it("refuses an income row on an expense list", async () => {
    const before = await storedPlan();
    await period(FIRST).locator(".plan-income").first().dragTo(period(SECOND).locator(".period-expenses"));
    await page.waitForTimeout(300);
    expect(await storedPlan()).toEqual(before);
    expect(await page.locator(".is-drop-target").count()).toBe(0);
  });

  it("moves with Alt+arrows: within the list, and to the next period", async () => {
    await row(FIRST, "Fuel").locator(".plan-paid").focus();
    await page.keyboard.press("Alt+ArrowDown");
    await expect.poll(() => expenseNames(FIRST)).toEqual(["Groceries", "Fuel", "Rent", "Groceries", "Electricity", "Streaming"]);
    await expect.poll(() => page.evaluate(() => document.activeElement?.closest("[data-id]")?.querySelector(".plan-name")?.textContent)).toBe("Fuel:");
    await page.keyboard.press("Alt+Shift+ArrowDown");
    await expect.poll(async () => (await expenseNames(SECOND)).at(-1)).toBe("Fuel");
    expect(await expenseNames(FIRST)).toEqual(["Groceries", "Rent", "Groceries", "Electricity", "Streaming"]);
  });
});

describe("period actions and adding periods", () => {
  it("regenerates after asking, under its overlay text", async () => {
    await watchOverlay();
    await period(FIRST).locator('[data-action="regenerate"]').click();
    expect(await textOf(page, "#confirm-msg")).toBe(`Regenerate "${FIRST}"? Customisations for this period will be reset.`);
    expect(await textOf(page, "#confirm-title")).toBe("Confirm Regenerate");
    await page.click("#confirm-yes");
    await expect.poll(() => expenseNames(FIRST)).toEqual(["Rent", "Fuel", "Groceries", "Car loan", "Groceries", "Electricity"]);
    expect(await overlayTexts()).toEqual(["Regenerating period…"]);
    expect(await period(FIRST).locator(".period-modified").count()).toBe(0);
  });

  it("archives without asking and deletes after asking, from the menu under the bin", async () => {
    const bin = period(SECOND).locator('[data-action="menu"]');
    await bin.click();
    const menuBox = (await page.locator("#period-action-menu").boundingBox())!;
    const binBox = (await bin.boundingBox())!;
    expect(Math.round(menuBox.y - (binBox.y + binBox.height))).toBe(4);
    await page.click("#period-action-archive");
    await expect.poll(() => period(SECOND).count()).toBe(0);
    expect((await storedPlan()).weeks!.map((week) => week.label)).toEqual([FIRST, THIRD, "Jan 15–31"]);

    await period(THIRD).locator('[data-action="menu"]').click();
    await page.keyboard.press("Escape");
    expect(await page.isVisible("#period-action-menu")).toBe(false);
    await period(THIRD).locator('[data-action="menu"]').click();
    await page.click("#period-action-delete");
    expect(await textOf(page, "#confirm-msg")).toBe(`Delete "${THIRD}" and all its items? You can undo this afterwards.`);
    await page.click("#confirm-yes");
    await expect.poll(() => page.locator(".plan-period .period-label").allTextContents()).toEqual([FIRST, "Jan 15–31"]);
  });

  it("adds the chosen number of periods at the end", async () => {
    expect(await page.inputValue("#dash-extend-count")).toBe("4");
    await page.selectOption("#dash-extend-count", "2");
    await page.click("#dash-extend-btn");
    await expect.poll(() => page.locator(".plan-period .period-label").allTextContents()).toEqual([FIRST, "Jan 15–31", "Feb 1–14", "Feb 15–28"]);
  });

  it("offers a new plan and more periods once every period is archived or deleted", async () => {
    const weeks = (await storedPlan()).weeks!;
    for (const [index, week] of weeks.entries()) await server.call(index % 2 ? "ArchivePeriod" : "DeletePeriod", [week.periodIdx]);
    await reloadDashboard();
    expect(await textOf(page, "#dash-weeks .plan-empty p")).toBe("No items in this plan. Add expenses and income, then regenerate.");
    expect(await page.isVisible("#dash-extend-btn")).toBe(true);
    expect(await page.inputValue("#dash-regen-count")).toBe("4");
    await page.selectOption("#dash-regen-count", "2");
    await page.click("#dash-regen-btn");
    await expect.poll(() => page.locator(".plan-period .period-label").allTextContents()).toEqual([FIRST, SECOND]);
    await notPaidYet();
    expect(await page.locator("#dash-weeks .plan-empty").count()).toBe(0);
  });
});

describe("searching the plan", () => {
  it("finds rows by name, steps with wrap-around, survives a redraw and closes with Escape", async () => {
    await freshPlan();
    await page.click(".period-label");
    await page.keyboard.press("Control+f");
    expect(await page.isVisible("#dash-search-bar")).toBe(true);
    await page.keyboard.type("GROCER"); // Saturdays: two, two, two and three in the four periods
    expect(await textOf(page, "#dash-search-count")).toBe("1 of 9");
    await page.keyboard.press("Shift+Enter");
    expect(await textOf(page, "#dash-search-count")).toBe("9 of 9");
    await page.keyboard.press("Enter");
    expect(await textOf(page, "#dash-search-count")).toBe("1 of 9");
    await page.keyboard.press("Enter");
    expect(await page.locator(".is-current-match").count()).toBe(1);

    // A tick redraws the plan; the search keeps its place.
    await row(FIRST, "Rent").locator(".plan-paid").click();
    await expect.poll(async () => (await storedItem(FIRST, "Rent")).paid).toBe(true);
    expect(await textOf(page, "#dash-search-count")).toBe("2 of 9");
    expect(await page.locator(".is-match").count()).toBe(9);

    await page.fill("#dash-search", "nothing like it");
    expect(await textOf(page, "#dash-search-count")).toBe("No matches");
    expect(await page.isDisabled("#dash-search-next")).toBe(true);
    await page.focus("#dash-search");
    await page.keyboard.press("Escape");
    expect(await page.isVisible("#dash-search-bar")).toBe(false);
    expect(await page.inputValue("#dash-search")).toBe("");
    expect(await page.locator(".is-match").count()).toBe(0);
  });
});

describe("printing a period", () => {
  it("builds the period's document in an invisible frame with the print title", async () => {
    const attached = page.waitForEvent("frameattached");
    await period(FIRST).locator('[data-action="print"]').click();
    const frame = await attached;
    await frame.waitForSelector("header", { state: "attached" });
    const printed = await frame.evaluate(() => ({
      title: document.title,
      heading: document.querySelector("h1")?.textContent,
      rows: Array.from(document.querySelectorAll("tr")).map((tr) => (tr as HTMLElement).innerText.replace(/\s+/g, " ").trim()),
      lines: Array.from(document.querySelectorAll(".line, .net")).map((line) => (line as HTMLElement).innerText.replace(/\s+/g, " ").trim()),
      printed: document.querySelector(".printed")?.textContent,
    }));
    // The page's own font is loaded, and a due date too long for its column ends with an ellipsis.
    const lettering = await frame.evaluate(async () => {
      await document.fonts.ready;
      return {
        interLoaded: Array.from(document.fonts).some((face) => face.family.replace(/"/g, "") === "Inter" && face.status === "loaded"),
        dueOverflow: getComputedStyle(document.querySelector(".c-due")!).textOverflow,
      };
    });
    expect(lettering).toEqual({ interLoaded: true, dueOverflow: "ellipsis" });
    expect(printed.title).toBe("Fenrow Plan - Dec 1-14");
    expect(printed.heading).toBe(FIRST);
    expect(printed.printed).toBe("Printed December 14, 2026");
    expect(printed.rows).toEqual([
      "✓ Rent Tue, Dec 1st $1,450.00", "Fuel Fri, Dec 4th $55.00", "Groceries Sat, Dec 5th $140.00",
      "Car loan Wed, Dec 9th $265.00", "Groceries Sat, Dec 12th $140.00", "Electricity Sat, Dec 12th $96.40",
      "Salary Tue, Dec 1st $2,150.00",
    ]);
    expect(printed.lines).toEqual([
      "Available Balance (Bank Accounts) $1,864.12", "Total Expenses $2,146.40", "Total Income $2,150.00",
      "Surplus $3.60", "Balance After $1,167.72",
    ]);
  });
});

describe("the statement alert", () => {
  it("collapses to a clock with the count, stays collapsed, and expands again for a new closing date", async () => {
    expect(await textOf(page, "#dash-stmt-alert .stmt-heading")).toBe("Statement closing soon");
    expect(await textOf(page, "#dash-stmt-alert .stmt-entry")).toMatch(/^Visa Rewards\s*closes in 5 days · 19th\s*\$1,240\.50$/);
    await page.click(".stmt-close");
    expect(await page.getAttribute(".stmt-collapsed", "title")).toBe("1 statement closing soon. Click to expand.");
    expect(await server.call("GetStatementDismissed")).toMatch(/^[0-9a-f-]{36}@2026-12-19$/);
    await reloadDashboard();
    expect(await page.isVisible(".stmt-collapsed")).toBe(true);

    await server.call("AddCreditCard", ["Store card", 800, 90, 0, 0, 0, 3, 14, 0, 0]);
    await reloadDashboard();
    expect(await textOf(page, "#dash-stmt-alert .stmt-heading")).toBe("Statements closing soon");
    expect(await page.locator(".stmt-entry").allTextContents()).toEqual([
      expect.stringContaining("closes today · 14th"), expect.stringContaining("closes in 5 days · 19th"),
    ]);
    await page.click(".stmt-close");
    expect(await page.getAttribute(".stmt-collapsed", "class")).toContain("is-urgent");
    await page.click(".stmt-collapsed");
    expect(await page.isVisible(".stmt-close")).toBe(true);
    expect(await server.call("GetStatementDismissed")).toBe("");
  });
});

describe("marks from older versions", () => {
  it("hands stored marks to the backend once and removes the keys", async () => {
    await freshPlan();
    const week = await storedWeek(SECOND);
    const ids = [week.expenses[0].id, week.expenses[1].id];
    await page.evaluate((marked) => {
      localStorage.setItem("fenrow:tempDisabled", JSON.stringify(marked));
      localStorage.setItem("fenrow:modifiedPeriods", "[3]");
      localStorage.setItem("fenrow:stmtAlertDismissed", "");
    }, ids);
    await reloadDashboard();
    await expect.poll(async () => (await storedWeek(SECOND)).expenses.slice(0, 2).map((item) => item.disabled)).toEqual([true, true]);
    expect((await storedWeek("Jan 15–31")).modified).toBe(true);
    expect(await period("Jan 15–31").locator(".period-modified").count()).toBe(1);
    expect(await page.evaluate(() => ["fenrow:tempDisabled", "fenrow:modifiedPeriods", "fenrow:stmtAlertDismissed"].map((key) => localStorage.getItem(key)))).toEqual([null, null, null]);
  });

  it("removes empty keys without calling the backend", async () => {
    await freshPlan();
    const before = await storedPlan();
    await page.evaluate(() => {
      localStorage.setItem("fenrow:tempDisabled", "[]");
      localStorage.setItem("fenrow:modifiedPeriods", "[]");
    });
    await reloadDashboard();
    expect(await storedPlan()).toEqual(before);
    expect(server.log()).not.toContain("AdoptLocalPlanMarks");
    expect(await page.evaluate(() => localStorage.getItem("fenrow:tempDisabled"))).toBeNull();
  });
});
