// axe-core over every record page and every dialog they open, with a
// household that shows each kind of row (paused, tagged with a dark and a
// light colour, a buy-now-pay-later loan); the skip link, the heading taking
// the focus after navigating, and the Actions column at the smallest window.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { seriousAxeProblems } from "./axe";
import type { FenrowServer } from "./harness";
import { openPage, openRecordPage, showPage } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("expenses"));
  const tags = (await server.call("AddTag", ["Night", "#1b1f3b"])) as Array<{ id: string }>;
  await server.call("AddTag", ["Sun", "#fde047"]);
  const expenses = (await server.call("AddExpense", ["Rent", 1200, "monthly", 1, 0, [tags[0].id]])) as Array<{ id: string }>;
  await server.call("AddExpense", ["Gym", 30, "monthly", 5, 0, []]);
  await server.call("ToggleExpenseActive", [expenses[0].id]);
  await server.call("AddIncome", ["Salary", 4000, "monthly", 1, 0]);
  await server.call("AddBankAccount", ["Checking", 2500]);
  const cards = (await server.call("AddCreditCard", ["Visa", 5000, 2500, 22.9, 0, 0, 20, 5, 0, 0])) as Array<{ id: string }>;
  await server.call("ToggleCreditCardActive", [cards[0].id]);
  await server.call("AddLoan", ["Car", "standard", 9000, 6.5, 300, 12, 0, 0, 0, ""]);
  await server.call("AddLoan", ["Sofa", "bnpl", 300, 0, 75, 1, 4, 0, 75, "biweekly"]);
  await openPage(page, "expenses");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe("axe-core finds nothing serious", () => {
  const pages: Array<[name: string, dialogs: string[]]> = [
    ["expenses", ["#exp-btn-add", "#exp-table tbody tr:first-child [data-control=edit]"]],
    ["income", ["#inc-btn-add"]],
    ["accounts", ["#acct-btn-add"]],
    ["cards", ["#cc-btn-add"]],
    ["loans", ["#loan-btn-add", '#loan-table tbody tr:last-child [data-control="edit"]']],
    // A record's delete asks nothing (it can be undone); a tag's still asks.
    ["settings", ["#tag-add-btn", '[aria-label="Delete Night"]']],
  ];

  it.each(pages)("on the %s page and each dialog it opens", async (name, openers) => {
    await showPage(page, name);
    expect(await seriousAxeProblems(page)).toEqual([]);
    for (const opener of openers) {
      await page.click(opener);
      const dialog = page.locator("dialog[open]");
      await dialog.waitFor();
      const id = await dialog.getAttribute("id");
      expect(await seriousAxeProblems(page, `#${id}`), opener).toEqual([]);
      if (name === "loans") {
        // The other loan type's fields as well.
        await page.click(".loan-type-btn:not(.active)");
        expect(await seriousAxeProblems(page, `#${id}`), `${opener}, other type`).toEqual([]);
      }
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" }).catch(() => page.waitForSelector(`#${id}:not([open])`, { state: "attached" }));
    }
  });

  it("with a dialog's errors showing", async () => {
    await showPage(page, "expenses");
    await page.click("#exp-btn-add");
    await page.click("#exp-btn-submit");
    expect(await seriousAxeProblems(page, "#exp-modal")).toEqual([]);
    await page.keyboard.press("Escape");
  });
});
