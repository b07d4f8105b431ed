// The accounts page against a real `fenrow --serve`: the dialog's check,
// empty and negative balances, the totals with paused accounts, the
// backend's name order, editing, deleting and names that look like markup.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { openRecordPage, rowNames, rowOf, shownErrors, tableRows, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Stored {
  id: string;
  name: string;
  balance: number;
  active: boolean;
}
const storedAccounts = () => server.call("GetBankAccounts") as Promise<Stored[]>;
const storedAccount = async (name: string) => (await storedAccounts()).find((account) => account.name === name);

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("accounts"));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

async function addAccount(name: string, balance: string): Promise<void> {
  await page.click("#acct-btn-add");
  await page.waitForSelector("#acct-modal[open]");
  await page.fill("#acct-name", name);
  await page.fill("#acct-balance", balance);
  await page.click("#acct-btn-submit");
  await page.waitForSelector("#acct-modal", { state: "hidden" });
}

const cards = async () => [
  await textOf(page, "#acct-stat-total"), await textOf(page, "#acct-stat-count"), await textOf(page, "#acct-stat-paused"),
];

describe("accounts", () => {
  it("adds accounts with empty, comma and negative balances, in the backend's name order", async () => {
    expect(await textOf(page, "#acct-empty")).toBe("No accounts yet.");
    expect(await page.isHidden("#acct-table")).toBe(true);

    await page.click("#acct-btn-add");
    expect(await textOf(page, "#acct-modal-title")).toBe("Add Account");
    expect(await textOf(page, "#acct-btn-submit")).toBe("Add Account");
    await page.fill("#acct-name", "   ");
    await page.click("#acct-btn-submit");
    expect(await shownErrors(page, "#acct-modal")).toEqual(["Please enter an account name."]);
    await page.click("#acct-btn-cancel");
    expect(await storedAccounts()).toEqual([]);

    await addAccount("  savings ", "");
    await addAccount("Checking", "1,250.75");
    await addAccount("Overdraft", "-300");
    expect(await storedAccounts()).toMatchObject([
      { name: "Checking", balance: 1250.75 }, { name: "Overdraft", balance: -300 }, { name: "savings", balance: 0 },
    ]);
    expect(await tableRows(page, "acct-table")).toEqual([
      ["", "Checking", "$1,250.75", "Edit Delete"],
      ["", "Overdraft", "-$300.00", "Edit Delete"],
      ["", "savings", "$0.00", "Edit Delete"],
    ]);
    expect(await cards()).toEqual(["$950.75", "3", "all active"]);

    await page.click('#acct-table th[data-sort="balance"] button');
    expect(await rowNames(page, "acct-table")).toEqual(["Checking", "savings", "Overdraft"]);
    await page.click('#acct-table th[data-sort="balance"] button');
    await page.click('#acct-table th[data-sort="balance"] button');
    expect(await rowNames(page, "acct-table")).toEqual(["Checking", "Overdraft", "savings"]);
  });

  it("edits, pauses down to nothing active, and deletes", async () => {
    await rowOf(page, "acct-table", "Overdraft").locator("text=Edit").click();
    expect(await textOf(page, "#acct-modal-title")).toBe("Edit Account");
    expect(await textOf(page, "#acct-btn-submit")).toBe("Save Changes");
    expect([await page.inputValue("#acct-name"), await page.inputValue("#acct-balance")]).toEqual(["Overdraft", "-300.00"]);
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe("acct-name");
    await page.fill("#acct-name", '<b>Joint</b> "house" account');
    await page.click("#acct-btn-submit");
    await page.waitForSelector("#acct-modal", { state: "hidden" });
    expect(await storedAccount('<b>Joint</b> "house" account')).toMatchObject({ balance: -300 });
    expect(await page.$$eval("#acct-table tbody b", (found) => found.length)).toBe(0);

    for (const name of ["savings", '<b>Joint</b> "house" account']) {
      await rowOf(page, "acct-table", name).locator("text=Delete").click();
      await expect.poll(() => rowNames(page, "acct-table")).not.toContain(name);
    }
    expect(await cards()).toEqual(["$1,250.75", "1", "all active"]);

    const status = rowOf(page, "acct-table", "Checking").locator(".switch");
    expect(await status.getAttribute("title")).toBe("Active — click to pause");
    await status.click();
    await expect.poll(cards).toEqual(["$0.00", "0", "1 paused"]);
    expect(await storedAccount("Checking")).toMatchObject({ active: false });
    expect(await rowOf(page, "acct-table", "Checking").locator(".switch").getAttribute("title")).toBe("Paused — click to resume");
  });
});
