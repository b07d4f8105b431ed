// The expense page and the tags against a real `fenrow --serve`: the dialog's
// checks and messages, the quarterly hint and badge on a pinned calendar,
// editing, pausing, the inline due day and deleting, the share of income
// with and without income and debts, search and the tag filter, the tag list
// and dialog on the settings page, and names that look like markup.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { openRecordPage, rowNames, rowOf, shownErrors, showPage, tableRows, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Stored {
  id: string;
  name: string;
  amount: number;
  recurrence: string;
  dueDay: number;
  dueMonth: number;
  active: boolean;
  tagIDs: string[];
}
const storedExpenses = () => server.call("GetExpenses") as Promise<Stored[]>;
const storedExpense = async (name: string) => (await storedExpenses()).find((expense) => expense.name === name);

beforeAll(async () => {
  // Thursday 10 April 2025: a year that is not a leap year.
  ({ server, browser, page } = await openRecordPage("expenses", new Date(2025, 3, 10, 10, 0)));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

interface DialogEntry {
  name?: string;
  amount?: string;
  recurrence?: string;
  day?: string;
  weekday?: string;
  month?: string;
  yearDay?: string;
}

async function fillExpenseDialog(entry: DialogEntry): Promise<void> {
  await page.fill("#exp-name", entry.name ?? "");
  await page.fill("#exp-amount", entry.amount ?? "");
  await page.selectOption("#exp-recurrence", entry.recurrence ?? "monthly");
  // Nothing is left from an earlier entry, also in the fields this frequency hides.
  await page.$eval("#exp-modal", () => {
    for (const [id, value] of [["exp-due-day", ""], ["exp-dow", "1"], ["exp-due-month", "0"], ["exp-due-day-yr", ""]]) {
      (document.getElementById(id) as HTMLInputElement).value = value;
    }
  });
  if (entry.day !== undefined) await page.fill("#exp-due-day", entry.day);
  if (entry.weekday !== undefined) await page.selectOption("#exp-dow", { label: entry.weekday });
  if (entry.month !== undefined) await page.selectOption("#exp-due-month", entry.month);
  if (entry.yearDay !== undefined) await page.fill("#exp-due-day-yr", entry.yearDay);
}

async function addExpense(entry: DialogEntry): Promise<void> {
  await page.click("#exp-btn-add");
  await page.waitForSelector("#exp-modal[open]");
  await fillExpenseDialog(entry);
  await page.click("#exp-btn-submit");
  await page.waitForSelector("#exp-modal", { state: "hidden" });
}

const modalOpen = () => page.$eval("#exp-modal", (dialog) => (dialog as HTMLDialogElement).open);

describe("adding expenses", () => {
  it("starts empty and refuses what the dialog cannot store, with its messages", async () => {
    expect(await page.isVisible("#exp-empty")).toBe(true);
    expect(await page.isHidden("#exp-table")).toBe(true);
    expect(await textOf(page, "#exp-empty .empty-title")).toBe("No expenses yet");
    expect(await page.isHidden("#exp-tag-filter")).toBe(true); // no tags yet

    await page.click("text=Add Your First Expense");
    await page.waitForSelector("#exp-modal[open]");
    expect(await textOf(page, "#exp-modal-title")).toBe("Add Expense");
    expect(await textOf(page, "#exp-btn-submit")).toBe("Add Expense");
    expect(await textOf(page, "#exp-tags-picker")).toBe("No tags yet — create them in Settings.");
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe("exp-name");

    const refused: Array<[DialogEntry, string[]]> = [
      [{}, ["Please enter a name.", "Please enter a valid amount."]],
      [{ name: "   ", amount: "12" }, ["Please enter a name."]],
      [{ name: "Rent", amount: "0" }, ["Please enter a valid amount."]],
      [{ name: "Rent", amount: "-40" }, ["Please enter a valid amount."]],
      [{ name: "Rent", amount: "abc" }, ["Please enter a valid amount."]],
      [{ name: "Insurance", amount: "600", recurrence: "yearly" }, ["Please enter a month and day."]],
      [{ name: "Insurance", amount: "600", recurrence: "yearly", month: "3" }, ["Please enter a month and day."]],
      [{ name: "Water", amount: "90", recurrence: "quarterly", month: "3", yearDay: "32" }, ["Please enter a month and day."]],
      [{ name: "Water", amount: "90", recurrence: "quarterly", yearDay: "15" }, ["Please enter a month and day."]],
    ];
    for (const [entry, messages] of refused) {
      await fillExpenseDialog(entry);
      await page.click("#exp-btn-submit");
      expect(await shownErrors(page, "#exp-modal"), JSON.stringify(entry)).toEqual(messages);
      expect(await modalOpen()).toBe(true);
    }
    expect(await storedExpenses()).toEqual([]);

    // Trimmed name, thousands comma, and Enter in a field saves.
    await fillExpenseDialog({ name: "  Rent  ", amount: "1,200", day: "1" });
    await page.press("#exp-amount", "Enter");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    expect(await storedExpenses()).toMatchObject([
      { name: "Rent", amount: 1200, recurrence: "monthly", dueDay: 1, dueMonth: 0, active: true, tagIDs: [] },
    ]);
    expect(await page.isHidden("#exp-empty")).toBe(true);
    expect(await tableRows(page, "exp-table")).toEqual([["", "Rent", "", "Monthly", "", "$1,200.00", "—", "Edit Delete"]]);
    expect(await rowOf(page, "exp-table", "Rent").locator(".inline-day").inputValue()).toBe("1");
  });

  it("shows a weekly amount with its monthly equivalent and its weekday", async () => {
    await addExpense({ name: "Groceries", amount: "100", recurrence: "weekly", weekday: "Friday" });
    expect(await storedExpense("Groceries")).toMatchObject({ recurrence: "weekly", dueDay: 5, dueMonth: 0 });
    const [, , , frequency, due, amount] = (await tableRows(page, "exp-table")).find((row) => row[1] === "Groceries")!;
    expect([frequency, due, amount]).toEqual(["Weekly", "Friday", "$100.00 ≈ $433.33/mo"]);
  });

  it("spells out a quarterly bill on the 31st with the days of short months", async () => {
    await page.click("#exp-btn-add");
    await page.selectOption("#exp-recurrence", "quarterly");
    expect(await textOf(page, "#exp-yearly-label")).toBe("Due Date");
    expect(await textOf(page, "#exp-quarterly-hint")).toBe(
      "Pick any one of its four due dates. The other three follow every three months.",
    );
    await page.selectOption("#exp-due-month", "2");
    expect(await textOf(page, "#exp-quarterly-hint")).toBe("Due Feb, May, Aug and Nov, every year.");
    await page.fill("#exp-due-day-yr", "31");
    expect(await textOf(page, "#exp-quarterly-hint")).toBe("Due Feb 28, May 31, Aug 31 and Nov 30, every year.");
    await page.selectOption("#exp-recurrence", "yearly");
    expect(await page.isHidden("#exp-quarterly-hint")).toBe(true);
    expect(await textOf(page, "#exp-yearly-label")).toBe("Annual Date");
    await fillExpenseDialog({ name: "Water & sewer", amount: "300", recurrence: "quarterly", month: "2", yearDay: "31" });
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });

    expect(await storedExpense("Water & sewer")).toMatchObject({ recurrence: "quarterly", dueDay: 31, dueMonth: 2 });
    const badge = rowOf(page, "exp-table", "Water & sewer").locator(".badge-due");
    expect(await badge.textContent()).toBe("Feb/May/Aug/Nov 31");
    expect(await badge.getAttribute("title")).toBe(
      "Due the 31st of February, May, August and November, or the last day of a shorter month",
    );
    expect(await rowOf(page, "exp-table", "Water & sewer").locator(".cell-money").textContent()).toBe("$300.00 ≈ $100.00/mo");

    // Editing fills the date back in and shows the hint again.
    await rowOf(page, "exp-table", "Water & sewer").locator("text=Edit").click();
    expect(await page.inputValue("#exp-due-month")).toBe("2");
    expect(await page.inputValue("#exp-due-day-yr")).toBe("31");
    expect(await textOf(page, "#exp-quarterly-hint")).toBe("Due Feb 28, May 31, Aug 31 and Nov 30, every year.");
    await page.click("#exp-btn-cancel");
  });
});

describe("changing expenses", () => {
  it("edits, pauses, resumes and sets the due day inline", async () => {
    await rowOf(page, "exp-table", "Rent").locator("text=Edit").click();
    await page.waitForSelector("#exp-modal[open]");
    expect(await textOf(page, "#exp-modal-title")).toBe("Edit Expense");
    expect(await textOf(page, "#exp-btn-submit")).toBe("Save Changes");
    expect([await page.inputValue("#exp-name"), await page.inputValue("#exp-amount"), await page.inputValue("#exp-due-day")]).toEqual([
      "Rent", "1,200.00", "1",
    ]);
    await page.fill("#exp-amount", "1,350.50");
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    expect((await storedExpenses()).length).toBe(3);
    expect(await storedExpense("Rent")).toMatchObject({ amount: 1350.5, dueDay: 1 });

    const monthlyBefore = await textOf(page, "#exp-stat-monthly");
    const status = rowOf(page, "exp-table", "Rent").locator(".switch");
    expect(await status.getAttribute("title")).toBe("Active — click to pause");
    await status.click();
    await expect.poll(() => textOf(page, "#exp-stat-paused")).toBe("1 paused");
    expect(await storedExpense("Rent")).toMatchObject({ active: false });
    expect(await rowOf(page, "exp-table", "Rent").getAttribute("class")).toContain("inactive");
    expect(await rowOf(page, "exp-table", "Rent").locator(".switch").getAttribute("title")).toBe("Paused — click to resume");
    expect(await textOf(page, "#exp-stat-monthly")).toBe("$533.33"); // 433.33 + 100
    await rowOf(page, "exp-table", "Rent").locator(".switch").click();
    await expect.poll(() => textOf(page, "#exp-stat-paused")).toBe("all active sources");
    expect(await textOf(page, "#exp-stat-monthly")).toBe(monthlyBefore);

    // A cleared day is stored as the 1st, one beyond the month's end as the 31st.
    for (const [typed, stored] of [["", 1], ["45", 31], ["0", 1], ["17", 17]] as const) {
      const day = rowOf(page, "exp-table", "Rent").locator(".inline-day");
      await day.fill(typed);
      await day.evaluate((field) => field.setAttribute("data-before-redraw", ""));
      await day.press("Tab");
      // The next day is typed only once the page has its answer and has redrawn the row.
      await page.waitForSelector("#exp-table .inline-day[data-before-redraw]", { state: "detached" });
      await expect.poll(async () => (await storedExpense("Rent"))?.dueDay).toBe(stored);
      expect(await rowOf(page, "exp-table", "Rent").locator(".inline-day").inputValue()).toBe(String(stored));
    }
  });

  it("deletes at once, and the notice offers to undo it", async () => {
    await addExpense({ name: "Old gym", amount: "30" });
    await rowOf(page, "exp-table", "Old gym").locator("text=Delete").click();
    await expect.poll(() => rowNames(page, "exp-table")).not.toContain("Old gym");
    expect(await storedExpense("Old gym")).toBeUndefined();
    expect(await page.isVisible("#confirm-modal")).toBe(false);
    await expect.poll(() => textOf(page, "#app-change span")).toBe("Deleted Old gym");
  });

  it("keeps both of two quick deletes, though the first one's answer comes last", async () => {
    await addExpense({ name: "Old phone", amount: "20" });
    await addExpense({ name: "Old paper", amount: "9" });
    // The first delete is stored at once, but its answer (the list as it then was) arrives late.
    let first = true;
    await page.route("**/api/DeleteExpense", async (route) => {
      if (!first) return route.continue();
      first = false;
      const response = await route.fetch();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await route.fulfill({ response });
    });
    await rowOf(page, "exp-table", "Old phone").locator("text=Delete").click();
    await rowOf(page, "exp-table", "Old paper").locator("text=Delete").click();
    await expect.poll(async () => (await storedExpenses()).map((expense) => expense.name), { timeout: 5000 }).not.toContain("Old paper");
    await page.waitForTimeout(1500);
    const shown = await rowNames(page, "exp-table");
    expect(shown).not.toContain("Old phone");
    expect(shown).not.toContain("Old paper");
    await page.unroute("**/api/DeleteExpense");
  });
});

describe("share of income", () => {
  const shareCells = () => page.$$eval("#exp-table tbody .cell-share", (cells) => cells.map((cell) => cell.textContent ?? ""));

  it("compares with income and debt payments, and follows changes to the income", async () => {
    expect(await shareCells()).toEqual(["—", "—", "—"]);
    expect(await textOf(page, "#exp-stat-share")).toBe("—");
    expect(await textOf(page, "#exp-stat-share-sub")).toBe("add income to compare");

    // Income added on its page shows in the expense cards and table as soon as they are shown.
    await showPage(page, "income");
    await page.click("#inc-btn-add");
    await page.fill("#inc-name", "Salary");
    await page.fill("#inc-amount", "5,000");
    await page.fill("#inc-due-day", "25");
    await page.click("#inc-btn-submit");
    await page.waitForSelector("#inc-modal", { state: "hidden" });
    await showPage(page, "expenses");
    // Rent 1350.50 (27 %), groceries 433.33 (8.7 %), water 100 (2.0 %): 1883.83 of 5000.
    expect(await textOf(page, "#exp-stat-share")).toBe("38%");
    expect(await page.$eval("#exp-stat-share", (e) => getComputedStyle(e).color)).toBe("rgb(74, 222, 128)");
    expect(await textOf(page, "#exp-stat-share-sub")).toBe("biggest: Rent");
    const byName = Object.fromEntries((await tableRows(page, "exp-table")).map((row) => [row[1], row[6]]));
    expect(byName).toEqual({ Rent: "27%", Groceries: "8.7%", "Water & sewer": "2.0%" });
    const rentFigure = rowOf(page, "exp-table", "Rent").locator(".share-figure");
    expect(await rentFigure.evaluate((e) => getComputedStyle(e).color)).toBe("rgb(248, 113, 113)");

    // Debt payments of a loan and a card (its estimated minimum) join the share.
    await server.call("AddLoan", ["Car loan", "standard", 9000, 6.5, 1500, 12, 0, 0, 0, ""]);
    await server.call("AddCreditCard", ["Visa", 5000, 2500, 22.9, 0, 0, 20, 5, 0, 0]);
    await page.reload();
    await page.waitForSelector("html[data-started]");
    await showPage(page, "expenses");
    // (1883.83 + 1500 + 25) / 5000 = 68 %; expenses 38 %, debt 30.5 % (31 %).
    expect(await textOf(page, "#exp-stat-share")).toBe("68%");
    expect(await textOf(page, "#exp-stat-share-sub")).toBe("expenses 38% · debt 31%");
  });
});

describe("tags", () => {
  const tagListText = () => textOf(page, "#tags-list");

  async function addTag(name: string, color?: string): Promise<void> {
    await page.click("#tag-add-btn");
    await page.waitForSelector("#tag-modal[open]");
    await page.fill("#tag-name", name);
    if (color) await page.fill("#tag-color", color);
    await page.click("#tag-btn-submit");
    await page.waitForSelector("#tag-modal", { state: "hidden" });
  }

  it("adds, renames and lists tags on the settings page", async () => {
    await showPage(page, "settings");
    await expect.poll(tagListText).toBe('No tags yet. Click "+ Add Tag" to create one.');
    await page.click("#tag-add-btn");
    expect(await textOf(page, "#tag-modal-title")).toBe("Add Tag");
    expect(await page.inputValue("#tag-color")).toBe("#6366f1");
    expect(await textOf(page, "#tag-color-label")).toBe("#6366f1");
    await page.fill("#tag-name", "   ");
    await page.click("#tag-btn-submit");
    expect(await shownErrors(page, "#tag-modal")).toEqual(["Please enter a name."]);
    await page.fill("#tag-name", "Hme");
    await page.fill("#tag-color", "#22c55e");
    expect(await textOf(page, "#tag-color-label")).toBe("#22c55e");
    await page.click("#tag-btn-submit");
    await page.waitForSelector("#tag-modal", { state: "hidden" });
    await addTag('<b>Car</b> "fast"', "#f59e0b");

    await page.locator(".tag-row", { hasText: "Hme" }).locator("text=Edit").click();
    expect(await textOf(page, "#tag-modal-title")).toBe("Edit Tag");
    expect(await textOf(page, "#tag-btn-submit")).toBe("Save Changes");
    expect(await page.inputValue("#tag-color")).toBe("#22c55e");
    await page.fill("#tag-name", "Home");
    await page.click("#tag-btn-submit");
    await page.waitForSelector("#tag-modal", { state: "hidden" });

    expect(await page.$$eval("#tags-list .tag-row-name", (names) => names.map((n) => n.textContent))).toEqual([
      '<b>Car</b> "fast"', "Home",
    ]);
    expect(await page.$$eval("#tags-list b", (bold) => bold.length)).toBe(0);
    expect(await server.call("GetTags")).toMatchObject([
      { name: '<b>Car</b> "fast"', color: "#f59e0b" },
      { name: "Home", color: "#22c55e" },
    ]);
  });

  it("puts tags on expenses through the picker and filters by them, 'No tags' included", async () => {
    await showPage(page, "expenses");
    expect(await page.isVisible("#exp-tag-filter")).toBe(true);
    expect(await page.$$eval("#exp-tag-filter option", (options) => options.map((o) => o.textContent))).toEqual([
      "All tags", '<b>Car</b> "fast"', "Home", "No tags",
    ]);

    await rowOf(page, "exp-table", "Rent").locator("text=Edit").click();
    const picker = page.locator("#exp-tags-picker .tag-option");
    expect(await picker.allTextContents()).toEqual(['<b>Car</b> "fast"', "Home"]);
    await picker.filter({ hasText: "Home" }).click();
    expect(await picker.filter({ hasText: "Home" }).getAttribute("aria-pressed")).toBe("true");
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    await rowOf(page, "exp-table", "Groceries").locator("text=Edit").click();
    await picker.filter({ hasText: "Home" }).click();
    await picker.filter({ hasText: "Car" }).click();
    await picker.filter({ hasText: "Home" }).click(); // and off again
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });

    const tags = (await server.call("GetTags")) as Array<{ id: string; name: string }>;
    const home = tags.find((tag) => tag.name === "Home")!.id;
    const car = tags.find((tag) => tag.name !== "Home")!.id;
    expect((await storedExpense("Rent"))?.tagIDs).toEqual([home]);
    expect((await storedExpense("Groceries"))?.tagIDs).toEqual([car]);
    expect(await rowOf(page, "exp-table", "Rent").locator(".tag-chip").allTextContents()).toEqual(["Home"]);
    expect(await rowOf(page, "exp-table", "Rent").locator(".tag-chip").evaluate((e) => getComputedStyle(e).color)).toBe(
      "rgb(34, 197, 94)",
    );

    const cases: Array<[search: string, tag: string, names: string[], sum: string]> = [
      ["", home, ["Rent"], "1 of 3 · $1,350.50/mo"],
      ["", "__untagged", ["Water & sewer"], "1 of 3 · $100.00/mo"],
      ["  ER ", "", ["Groceries", "Water & sewer"], "2 of 3 · $533.33/mo"],
      ["rent", car, [], "0 of 3 · $0.00/mo"],
      ["", "", ["Rent", "Groceries", "Water & sewer"], ""],
    ];
    for (const [search, tag, names, sum] of cases) {
      await page.fill("#exp-search", search);
      await page.selectOption("#exp-tag-filter", tag);
      expect(await rowNames(page, "exp-table"), `${search}/${tag}`).toEqual(names);
      expect(await textOf(page, "#exp-filter-sum")).toBe(sum);
      expect(await page.isVisible("#exp-table")).toBe(true);
      if (names.length === 0) {
        expect(await tableRows(page, "exp-table")).toEqual([["No expenses match. Try another search or tag."]]);
      }
    }

    // Deleting the chosen tag takes it off its expenses and the filter falls back to all tags.
    await page.selectOption("#exp-tag-filter", home);
    await showPage(page, "settings");
    await page.locator(".tag-row", { hasText: "Home" }).locator("text=Delete").click();
    expect(await textOf(page, "#confirm-msg")).toBe('Delete "Home"? You can undo this afterwards.');
    await page.click("#confirm-yes");
    await expect.poll(() => page.$$eval("#tags-list .tag-row", (rows) => rows.length)).toBe(1);
    expect((await storedExpense("Rent"))?.tagIDs).toEqual([]);
    await showPage(page, "expenses");
    expect(await page.inputValue("#exp-tag-filter")).toBe("");
    expect(await rowOf(page, "exp-table", "Rent").locator(".tag-chip").count()).toBe(0);
  });
});

describe("names that look like markup", () => {
  it("shows them as typed, and keeps a very long name from widening the table", async () => {
    const tricky = '<b>Bold</b> & "quoted" <img src=x onerror=alert(1)>';
    const long = "Extremely long subscription name ".repeat(6).trim();
    await addExpense({ name: tricky, amount: "12" });
    await addExpense({ name: long, amount: "8" });

    expect(await rowNames(page, "exp-table")).toContain(tricky);
    expect(await page.$$eval("#exp-table tbody b, #exp-table tbody img", (found) => found.length)).toBe(0);
    await rowOf(page, "exp-table", "<b>Bold</b>").locator("text=Edit").click();
    expect(await page.inputValue("#exp-name")).toBe(tricky);
    await page.click("#exp-modal-close");

    const name = rowOf(page, "exp-table", "Extremely long").locator(".record-name");
    expect((await name.boundingBox())!.width).toBeLessThan(400);
    expect(await name.getAttribute("title")).toBe(long);
    const overflow = await page.$eval(".table-scroll", (wrap) => wrap.scrollWidth - wrap.clientWidth);
    expect(overflow).toBe(0);
  });
});
