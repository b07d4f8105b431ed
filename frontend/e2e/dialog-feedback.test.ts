// What the record dialogs and rows tell the user: amounts typed in the
// currency's own format (here the Euro's, 1.234,56), fields in error marked
// and cleared as they are corrected, a day far beyond 32 bits, and every
// failed save, switch or delete said where the user acted, down to a server
// that has stopped.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { openPage, openRecordPage, rowOf, shownErrors, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Stored {
  id: string;
  name: string;
  amount: number;
  dueDay: number;
  active: boolean;
}
const storedExpenses = () => server.call("GetExpenses") as Promise<Stored[]>;
const activeId = () => page.evaluate(() => document.activeElement?.id ?? "");
const invalid = (id: string) => page.getAttribute(`#${id}`, "aria-invalid");
const modalOpen = () => page.$eval("#exp-modal", (dialog) => (dialog as HTMLDialogElement).open);

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("expenses"));
  await server.call("SetCurrency", ["EUR"]);
  await openPage(page, "expenses");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

async function openAddDialog(): Promise<void> {
  await page.click("#exp-btn-add");
  await page.waitForSelector("#exp-modal[open]");
}

async function submit(): Promise<void> {
  await page.click("#exp-btn-submit");
}

describe("amounts in Euro", () => {
  it.each([
    ["12,50", 12.5, "12,50 €"],
    ["1.200,50", 1200.5, "1.200,50 €"],
  ])("stores %s as %d and shows it as %s", async (typed, amount, shown) => {
    await openAddDialog();
    await page.fill("#exp-name", `Typed ${typed}`);
    await page.fill("#exp-amount", typed);
    await submit();
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    expect((await storedExpenses()).find((expense) => expense.name === `Typed ${typed}`)?.amount).toBe(amount);
    expect((await rowOf(page, "exp-table", `Typed ${typed}`).innerText()).replace(/\s+/g, " ")).toContain(shown);
  });

  it("refuses a US-style amount in the dialog instead of guessing, until it is corrected", async () => {
    const before = await storedExpenses();
    await openAddDialog();
    expect(await page.getAttribute("#exp-amount", "placeholder")).toBe("0,00");
    await page.fill("#exp-name", "Ambiguous");
    await page.fill("#exp-amount", "12.50");
    await submit();
    expect(await shownErrors(page, "#exp-modal")).toEqual(["Please type the amount like 1.234,56."]);
    expect(await invalid("exp-amount")).toBe("true");
    expect(await activeId()).toBe("exp-amount");
    expect(await modalOpen()).toBe(true);
    expect(await storedExpenses()).toEqual(before);

    await page.fill("#exp-amount", "12,5");
    expect(await shownErrors(page, "#exp-modal")).toEqual([]);
    expect(await invalid("exp-amount")).toBeNull();
    await page.keyboard.press("Escape");
  });
});

describe("fields in error", () => {
  it("are marked, take the focus on a failed save, and clear one by one as they are corrected", async () => {
    await openAddDialog();
    await submit();
    expect(await shownErrors(page, "#exp-modal")).toEqual(["Please enter a name.", "Please enter a valid amount."]);
    expect([await invalid("exp-name"), await invalid("exp-amount")]).toEqual(["true", "true"]);
    expect(await activeId()).toBe("exp-name");
    // Red even while focused (polled: the border colour fades in).
    await expect.poll(() => page.$eval("#exp-name", (input) => getComputedStyle(input).borderColor)).toBe("rgb(248, 113, 113)");

    await page.type("#exp-name", "Water");
    expect(await shownErrors(page, "#exp-modal")).toEqual(["Please enter a valid amount."]);
    expect([await invalid("exp-name"), await invalid("exp-amount")]).toEqual([null, "true"]);
    await submit();
    expect(await activeId()).toBe("exp-amount");
    await page.keyboard.press("Escape");
  });
});

describe("a due day far beyond 32 bits", () => {
  it("is refused under the day field, by the backend with the field's name too, and nothing is stored", async () => {
    const day = 99_999_999_999;
    await openAddDialog();
    await page.fill("#exp-name", "Huge day");
    await page.fill("#exp-amount", "10");
    await page.fill("#exp-due-day", String(day));
    await submit();
    await page.waitForFunction(() => !document.getElementById("exp-err-due-day")?.hidden);
    expect(await textOf(page, "#exp-err-due-day")).toBe("Please enter a day from 1 to 31.");
    expect(await page.getAttribute("#exp-due-day", "aria-invalid")).toBe("true");
    expect(await modalOpen()).toBe(true);
    const refusal = await server.call("AddExpense", ["Huge day", 10, "monthly", day, 0, []]).then(
      () => "",
      (error: Error) => error.message,
    );
    expect(refusal).toBe("the due day must lie between 1 and 31");
    expect((await storedExpenses()).some((expense) => expense.name === "Huge day")).toBe(false);
    await page.keyboard.press("Escape");
  });
});

describe("with the server stopped", () => {
  it("a save says so in the open dialog, and a switch or delete flips back with a notice", async () => {
    await openAddDialog();
    await page.keyboard.press("Escape");
    await server.stop();

    await page.click(`[aria-label="Edit Typed 12,50"]`);
    await page.waitForSelector("#exp-modal[open]");
    await page.fill("#exp-amount", "13");
    await submit();
    await page.waitForSelector("#exp-err-save:not([hidden])");
    expect(await textOf(page, "#exp-err-save")).toBe("Couldn't save: Fenrow is not answering. Is it still running?");
    expect(await modalOpen()).toBe(true);
    await page.keyboard.press("Escape");

    const toggle = rowOf(page, "exp-table", "Typed 12,50").locator(".switch");
    await toggle.click();
    await page.waitForSelector("#app-notice:not([hidden])");
    expect(await textOf(page, "#app-notice")).toBe("Couldn't pause or resume: Fenrow is not answering. Is it still running?");
    await expect.poll(() => rowOf(page, "exp-table", "Typed 12,50").locator(".switch").isChecked()).toBe(true);

    await page.click(`[aria-label="Delete Typed 12,50"]`);
    await expect.poll(() => textOf(page, "#app-notice")).toBe("Couldn't delete: Fenrow is not answering. Is it still running?");
    expect(await rowOf(page, "exp-table", "Typed 12,50").count()).toBe(1);
  });
});
