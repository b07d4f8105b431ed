// The cards page against a real `fenrow --serve` on a pinned calendar: the
// dialog's checks, hint and messages; adding, editing, pausing and deleting a
// card with the statistic cards following; the expense page's share of income
// counting card payments; extreme figures; the sortable columns and search.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { emptyHousehold, openPage, openRecordPage, rowNames, rowOf, showPage, shownErrors, tableRows, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

// Sunday 28 June 2026: June has 30 days, so a statement on the 31st closes in 2 days.
const TODAY = new Date(2026, 5, 28, 10, 0);

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("cards", TODAY));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** Reloads the page and opens the cards page once its rows are drawn (the lists load after start-up). */
async function openCards(): Promise<void> {
  await openPage(page, "cards");
  await page.waitForSelector("#cc-table tbody tr");
}

const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, " ");
const rows = async () => (await tableRows(page, "cc-table")).map((cells) => cells.map(plain));
const stats = async () => ({
  limit: await textOf(page, "#cc-stat-limit"),
  balance: await textOf(page, "#cc-stat-balance"),
  available: await textOf(page, "#cc-stat-available"),
  usage: await textOf(page, "#cc-stat-usage"),
  cards: await textOf(page, "#cc-stat-cards"),
});

/** The expense page's share of income and its line, read there; then back to the cards. */
async function expenseShare(): Promise<string[]> {
  await showPage(page, "expenses");
  const share = [await textOf(page, "#exp-stat-share"), await textOf(page, "#exp-stat-share-sub")];
  await openCards();
  return share;
}

async function submitCardDialog(): Promise<void> {
  await page.click("#cc-btn-submit");
  await page.waitForSelector("#cc-modal", { state: "hidden" });
}

const NAME = `<b>"Sapphire" & Co</b>`;

describe("a card's life", () => {
  it("refuses an incomplete card with every message at once", async () => {
    expect(await textOf(page, "#cc-empty")).toBe("No credit cards yet.");
    expect(await page.isHidden("#cc-table")).toBe(true);

    await page.click("#cc-btn-add");
    await page.waitForSelector("#cc-modal[open]");
    expect(await textOf(page, "#cc-modal-title")).toBe("Add Credit Card");
    expect(await textOf(page, "#cc-btn-submit")).toBe("Add Card");
    expect(await textOf(page, "#cc-min-hint")).toBe("Leave it blank and this card stays off your plan until it has a balance.");

    await page.fill("#cc-name", "   ");
    await page.fill("#cc-limit", "0");
    await page.fill("#cc-min-payment", "-5");
    await page.click("#cc-btn-submit");
    expect(await shownErrors(page, "#cc-modal")).toEqual([
      "Please enter a card name.",
      "Please enter a valid limit.",
      "Please enter a valid payment amount.",
    ]);
    expect(await server.call("GetCreditCards")).toEqual([]);
  });

  it("adds a card whose name looks like markup, with an estimated minimum and a statement badge", async () => {
    await page.fill("#cc-name", ` ${NAME} `);
    await page.fill("#cc-limit", "5,000");
    await page.fill("#cc-min-payment", "");
    await page.fill("#cc-balance", "1000");
    expect(await textOf(page, "#cc-min-hint")).toBe(
      "Leave it blank and your plan uses an estimate: 1% of the balance, but no less than $25.",
    );
    expect(await page.getAttribute("#cc-min-payment", "placeholder")).toBe("25.00");
    await page.fill("#cc-apr", "24.99");
    await page.fill("#cc-due-day", "15");
    await page.fill("#cc-stmt-day", "31");
    await submitCardDialog();

    expect(await rows()).toEqual([
      ["", NAME, "$5,000.00", "$1,000.00", "20%", "24.99%", "≈ $25.00", "15th", "31st in 2 days", "Edit Delete"],
    ]);
    expect(await stats()).toEqual({
      limit: "$5,000.00", balance: "$1,000.00", available: "$4,000.00", usage: "20%", cards: "1 active card",
    });
    expect(await page.$eval("#cc-stat-usage", (element) => getComputedStyle(element).color)).toBe("rgb(74, 222, 128)");
    expect(await page.getAttribute("#cc-table .estimate", "title")).toBe(
      "Estimated from the balance. Edit the card to enter the minimum from your statement.",
    );
  });

  it("edits the card with its values filled in, and the expense page counts its payment", async () => {
    await server.call("AddIncome", ["Salary", 4000, "monthly", 1, 0]);
    await server.call("AddExpense", ["Rent", 1000, "monthly", 1, 0, []]);
    await openCards();

    await rowOf(page, "cc-table", NAME).getByRole("button", { name: "Edit" }).click();
    await page.waitForSelector("#cc-modal[open]");
    expect(await textOf(page, "#cc-modal-title")).toBe("Edit Credit Card");
    expect(await textOf(page, "#cc-btn-submit")).toBe("Save Changes");
    const filled = await page.$$eval(
      "#cc-name, #cc-limit, #cc-balance, #cc-apr, #cc-min-payment, #cc-due-day, #cc-stmt-day, #cc-annual-fee, #cc-annual-fee-month, #cc-annual-fee-day",
      (fields) => fields.map((field) => (field as HTMLInputElement).value),
    );
    expect(filled).toEqual([NAME, "5,000.00", "1,000.00", "24.99", "", "15", "31", "", "0", ""]);

    await page.fill("#cc-min-payment", "200");
    expect(await textOf(page, "#cc-min-hint")).toBe("Your plan uses this amount every month.");
    await page.fill("#cc-balance", "4,000");
    await submitCardDialog();
    expect((await rows())[0].slice(3, 7)).toEqual(["$4,000.00", "80%", "24.99%", "$200.00"]);
    expect(await page.$eval("#cc-stat-usage", (element) => getComputedStyle(element).color)).toBe("rgb(248, 113, 113)");

    // Rent 1000 and the card's 200 against an income of 4000.
    expect(await expenseShare()).toEqual(["30%", "expenses 25% · debt 5%"]);
  });

  it("pauses the card out of the totals and of the debt share, then deletes it after asking", async () => {
    await rowOf(page, "cc-table", NAME).locator(".switch").click();
    await page.waitForSelector("#cc-table tbody tr.inactive");
    expect(await page.getAttribute("#cc-table .switch", "title")).toBe("Paused — click to resume");
    expect((await rows())[0][8]).toBe("31st"); // no statement badge while paused
    expect(await stats()).toMatchObject({ limit: "$0.00", usage: "0%", cards: "0 active cards" });
    expect((await expenseShare())[1]).toBe("biggest: Rent");

    await rowOf(page, "cc-table", NAME).getByRole("button", { name: "Delete" }).click();
    await page.waitForSelector("#cc-empty:not([hidden])");
    expect(await server.call("GetCreditCards")).toEqual([]);
  });
});

describe("the table", () => {
  const card = (name: string, limit: number, balance: number, apr: number, minPayment: number, dueDay = 0, statementDay = 0) =>
    server.call("AddCreditCard", [name, limit, balance, apr, minPayment, 0, dueDay, statementDay, 0, 0]);

  async function sortBy(column: string): Promise<void> {
    await page.click(`#cc-table th[data-sort="${column}"] .th-sort`);
  }

  it("draws extreme figures without breaking", async () => {
    await emptyHousehold(server);
    await card("No limit", 0, 500, 1000, 0, 29, 28);
    await card("In credit", 1000, -250, 0, 0);
    await card("Maxed", 100, 250, 36, 0, 31);
    await openCards();
    // The backend's order: by due day, cards without one after the 31st.
    expect(await rows()).toEqual([
      ["", "No limit", "$0.00", "$500.00", "0%", "1,000%", "≈ $25.00", "29th", "28th today", "Edit Delete"],
      ["", "Maxed", "$100.00", "$250.00", "100%", "36%", "≈ $25.00", "31st", "—", "Edit Delete"],
      ["", "In credit", "$1,000.00", "-$250.00", "-25%", "—", "—", "—", "—", "Edit Delete"],
    ]);
    expect(await stats()).toEqual({
      limit: "$1,100.00", balance: "$500.00", available: "$600.00", usage: "45%", cards: "3 active cards",
    });
    const barWidths = await page.$$eval("#cc-table .meter-fill", (bars) => bars.map((bar) => (bar as HTMLElement).style.width));
    expect(barWidths).toEqual(["0%", "100%", "0%"]);
  });

  it("sorts usage, APR and payment with empty values last in both directions", async () => {
    await emptyHousehold(server);
    await card("Alpha", 1000, 500, 20, 0); // usage 50%, payment estimated 25
    await card("Bravo", 0, 0, 0, 0); // no usage, no APR, no payment
    await card("Charlie", 2000, 200, 10, 60); // usage 10%, payment 60
    await openCards();

    const orders: Array<[string, string[], string[]]> = [
      ["usage", ["Alpha", "Charlie", "Bravo"], ["Charlie", "Alpha", "Bravo"]],
      ["apr", ["Alpha", "Charlie", "Bravo"], ["Charlie", "Alpha", "Bravo"]],
      ["payment", ["Charlie", "Alpha", "Bravo"], ["Alpha", "Charlie", "Bravo"]],
    ];
    for (const [column, descending, ascending] of orders) {
      await sortBy(column);
      expect(await rowNames(page, "cc-table"), `${column} descending`).toEqual(descending);
      await sortBy(column);
      expect(await rowNames(page, "cc-table"), `${column} ascending`).toEqual(ascending);
      await sortBy(column); // back to the backend's order
    }
  });

  it("searches by name and shows the empty state when nothing matches", async () => {
    await page.fill("#cc-search", "  CHAR ");
    expect(await rowNames(page, "cc-table")).toEqual(["Charlie"]);
    await page.fill("#cc-search", "zzz");
    expect(await page.isHidden("#cc-table")).toBe(true);
    expect(await textOf(page, "#cc-empty")).toBe("No credit cards yet.");
    await page.fill("#cc-search", "");
    expect(await rowNames(page, "cc-table")).toHaveLength(3);
  });
});
