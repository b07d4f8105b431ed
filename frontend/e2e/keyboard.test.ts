// Working the record pages with the keyboard: after each action the focus
// stays where the user was (the row, the nearest row, or the add button);
// a delete question starts on Cancel; the skip links, the page shortcuts
// and their list, and the heading after navigating; and at the smallest window the Actions column stays in view.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { axeViolations } from "./axe";
import { openPage, openRecordPage, showPage } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Stored {
  name: string;
  amount: number;
  dueDay: number;
  active: boolean;
}
const storedExpenses = () => server.call("GetExpenses") as Promise<Stored[]>;
const stored = async (name: string) => (await storedExpenses()).find((expense) => expense.name === name);

/** What has the focus, as a test can name it: the id, or the row control's accessible name. */
const focused = () =>
  page.evaluate(() => {
    const active = document.activeElement as HTMLElement | null;
    if (!active || active === document.body) return "body";
    return active.id || active.getAttribute("aria-label") || active.textContent?.trim() || active.tagName;
  });

/** The page answers after the backend did; on a busy machine that can take longer than a second. */
const SETTLED = { timeout: 5000 };

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("expenses"));
  await server.call("AddExpense", ["Rent", 1200, "monthly", 1, 0, []]);
  await server.call("AddExpense", ["Gym", 30, "monthly", 5, 0, []]);
  await server.call("AddExpense", ["Water", 20, "monthly", 9, 0, []]);
  await openPage(page, "expenses");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe("the focus after an action", () => {
  it("returns to the row's Edit button after saving an edit", async () => {
    await page.focus('[aria-label="Edit Rent"]');
    await page.keyboard.press("Enter");
    await page.waitForSelector("#exp-modal[open]");
    await page.fill("#exp-amount", "1250");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    await expect.poll(focused, SETTLED).toBe("Edit Rent");
    expect((await stored("Rent"))?.amount).toBe(1250);
  });

  it("stays on the switch flipped with Space", async () => {
    await page.focus('#exp-table tr:has([aria-label="Edit Gym"]) .switch');
    await page.keyboard.press("Space");
    await expect.poll(async () => (await stored("Gym"))?.active).toBe(false);
    await expect.poll(focused, SETTLED).toBe("Gym: paused");
    // Paused is said in words, not by dimming alone.
    expect(await page.locator('#exp-table tr:has([aria-label="Edit Gym"]) .cell-status').innerText()).toBe("Paused");
  });

  it("stays on the day field after Enter stores the day", async () => {
    await page.fill('[aria-label="Water: day of month"]', "12");
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await stored("Water"))?.dueDay).toBe(12);
    await expect.poll(focused, SETTLED).toBe("Water: day of month");
  });

  it("starts a delete question on Cancel, so Enter keeps the tag", async () => {
    // Records and plan items are deleted at once (the notice offers Undo); a tag still asks.
    const [spare] = (await server.call("AddTag", ["Spare", "#22c55e"])) as Array<{ id: string }>;
    await openPage(page, "settings");
    await page.focus('[aria-label="Delete Spare"]');
    await page.keyboard.press("Enter");
    await page.waitForSelector("#confirm-modal[open]");
    expect(await focused()).toBe("confirm-no");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#confirm-modal", { state: "hidden" });
    expect(await focused()).toBe("Delete Spare");
    await server.call("DeleteTag", [spare.id]);
    await openPage(page, "expenses");
  });

  it("goes to the nearest row after a delete, and to the add button after the last", async () => {
    const deleteByKeyboard = async (name: string) => {
      await page.focus(`[aria-label="Delete ${name}"]`);
      await page.keyboard.press("Enter"); // deletes at once: the notice offers Undo
      await expect.poll(async () => (await stored(name)) === undefined).toBe(true);
      await page.waitForSelector(`[aria-label="Delete ${name}"]`, { state: "detached" });
    };
    const remaining = async () => page.$$eval("#exp-table tbody tr [data-control=delete]", (buttons) => buttons.map((b) => b.getAttribute("aria-label")));
    const [first] = await remaining();
    await deleteByKeyboard(first!.replace("Delete ", ""));
    const [next] = await remaining();
    await expect.poll(focused, SETTLED).toBe(next);
    for (const label of await remaining()) await deleteByKeyboard(label!.replace("Delete ", ""));
    await expect.poll(focused, SETTLED).toBe("exp-btn-add");
  });

  it("goes to the next tag after deleting a tag on the settings page", async () => {
    await server.call("AddTag", ["Home", "#22c55e"]);
    await server.call("AddTag", ["Work", "#6366f1"]);
    await openPage(page, "settings");
    await page.focus('[aria-label="Delete Home"]');
    await page.keyboard.press("Enter");
    await page.waitForSelector("#confirm-modal[open]");
    await page.click("#confirm-yes");
    await expect.poll(focused, SETTLED).toBe("Delete Work");
  });
});

describe("moving around", () => {
  it("offers a skip link first, which moves to the page's heading", async () => {
    await page.reload();
    await page.waitForSelector("html[data-started]");
    await page.keyboard.press("Tab");
    expect(await focused()).toBe("Skip to content");
    expect(await page.isVisible(".skip-link")).toBe(true);
    await page.keyboard.press("Enter");
    expect(await focused()).toBe("page-heading");
  });

  it("goes back to the navigation from deep in a page, by g then m or the skip link", async () => {
    await showPage(page, "expenses");
    await page.focus("#exp-btn-add");
    await page.keyboard.press("g");
    await page.keyboard.press("m");
    expect(await focused()).toBe("Expenses");
    await page.focus("#exp-btn-add");
    await page.focus(".skip-link-end");
    expect(await page.isVisible(".skip-link-end")).toBe(true);
    await page.keyboard.press("Enter");
    expect(await focused()).toBe("Expenses");
  });

  it("goes to pages with g and a letter outside text fields, and lists the keys with ?", async () => {
    await page.focus("#page-heading");
    await page.keyboard.press("g");
    await page.keyboard.press("i");
    expect(await page.textContent("#page-heading")).toBe("INCOME");
    expect(await focused()).toBe("page-heading");
    // Typed into a field, the same letters are text.
    await showPage(page, "expenses");
    await page.focus("#exp-search");
    await page.keyboard.type("gi");
    expect(await page.inputValue("#exp-search")).toBe("gi");
    expect(await page.textContent("#page-heading")).toBe("EXPENSES");
    await page.fill("#exp-search", "");

    await page.focus("#page-heading");
    await page.keyboard.press("?");
    await page.waitForSelector("#shortcuts-modal[open]");
    const listed = await page.$$eval("#shortcuts-list dt", (keys) => keys.map((key) => key.textContent));
    expect(listed).toContain("g then e");
    expect(await page.textContent("#shortcuts-list")).toContain("Expenses");
    expect(await axeViolations(page, "#shortcuts-modal")).toEqual([]);
    // Letter keys can be switched off (for speech input, or keys pressed by accident), and on again.
    await page.uncheck("#shortcuts-letters");
    await page.keyboard.press("Escape");
    await page.waitForSelector("#shortcuts-modal", { state: "hidden" });
    await page.focus("#page-heading");
    await page.keyboard.press("g");
    await page.keyboard.press("a");
    expect(await page.textContent("#page-heading")).toBe("EXPENSES");
    await page.click("#shortcuts-btn");
    await page.check("#shortcuts-letters");
    await page.click("#shortcuts-done");
    await page.focus("#page-heading");
    await page.keyboard.press("g");
    await page.keyboard.press("a");
    expect(await page.textContent("#page-heading")).toBe("ACCOUNTS");
  });

  it("puts the focus on the heading after navigating", async () => {
    await page.focus('.nav-item[data-page="income"]');
    await page.keyboard.press("Enter");
    expect(await focused()).toBe("page-heading");
    expect(await page.textContent("#page-heading")).toBe("INCOME");
  });

  it("keeps the Actions column in view at 800 × 500 when the table scrolls sideways", async () => {
    await server.call("AddExpense", ["A bill with a rather long name", 99, "quarterly", 15, 2, []]);
    await page.setViewportSize({ width: 800, height: 500 });
    await openPage(page, "expenses");
    const scroller = page.locator("#page-expenses .table-scroll");
    expect(await scroller.evaluate((box) => box.scrollWidth > box.clientWidth)).toBe(true);
    const inView = () =>
      scroller.evaluate((box) => {
        const frame = box.getBoundingClientRect();
        const actions = box.querySelector("tbody td.cell-actions")!.getBoundingClientRect();
        return actions.left >= frame.left && actions.right <= frame.right + 1;
      });
    await scroller.evaluate((box) => (box.scrollLeft = 0));
    expect(await inView()).toBe(true);
    await scroller.evaluate((box) => (box.scrollLeft = box.scrollWidth));
    expect(await inView()).toBe(true);
  });
});
