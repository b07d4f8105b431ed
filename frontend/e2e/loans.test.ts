// The loans page against a real `fenrow --serve`: the dialog's two forms with
// their messages; adding, editing, pausing and deleting a standard loan and a
// buy-now-pay-later plan; marking instalments paid until the plan is paid
// off, with the row and the totals following; the expense page's share of
// income counting loan payments; the sortable columns.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { emptyHousehold, openPage, openRecordPage, rowNames, rowOf, showPage, shownErrors, tableRows, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  ({ server, browser, page } = await openRecordPage("loans", new Date(2026, 5, 28, 10, 0)));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** Reloads the page and opens the loans page once its rows are drawn (the lists load after start-up). */
async function openLoans(): Promise<void> {
  await openPage(page, "loans");
  await page.waitForSelector("#loan-table tbody tr");
}

const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, " ");
const rows = async () => (await tableRows(page, "loan-table")).map((cells) => cells.map(plain));
const stats = async () => [
  await textOf(page, "#loan-stat-balance"),
  await textOf(page, "#loan-stat-payments"),
  await textOf(page, "#loan-stat-count"),
  await textOf(page, "#loan-stat-paused"),
];
const shownFieldGroups = () =>
  page.$$eval("#loan-standard-fields, #loan-bnpl-fields", (groups) => groups.filter((g) => !(g as HTMLElement).hidden).map((g) => g.id));

async function openAddDialog(): Promise<void> {
  await page.click("#loan-btn-add");
  await page.waitForSelector("#loan-modal[open]");
}

async function submitLoanDialog(): Promise<void> {
  await page.click("#loan-btn-submit");
  await page.waitForSelector("#loan-modal", { state: "hidden" });
}

interface StoredLoan {
  name: string;
  balance: number;
  minPayment: number;
  installmentsPaid: number;
}
const storedLoan = async (name: string) => ((await server.call("GetLoans")) as StoredLoan[]).find((loan) => loan.name === name);

describe("a standard loan", () => {
  it("refuses an incomplete loan with every message at once", async () => {
    expect(await textOf(page, "#loan-empty")).toBe("No loans yet.");
    await openAddDialog();
    expect(await textOf(page, "#loan-modal-title")).toBe("Add Loan");
    expect(await textOf(page, "#loan-btn-submit")).toBe("Add Loan");
    expect(await page.getAttribute("#loan-type-standard", "class")).toContain("active");
    expect(await shownFieldGroups()).toEqual(["loan-standard-fields"]);

    await page.fill("#loan-balance", "-5");
    await page.click("#loan-btn-submit");
    expect(await shownErrors(page, "#loan-modal")).toEqual([
      "Please enter a name.",
      "Please enter a valid balance.",
      "Please enter a valid payment amount.",
    ]);
    expect(await server.call("GetLoans")).toEqual([]);
  });

  it("adds, edits and shows the loan with its APR", async () => {
    await page.fill("#loan-name", "  Auto Loan ");
    await page.fill("#loan-balance", "12,000");
    await page.fill("#loan-apr", "6.99");
    await page.fill("#loan-min-payment", "318");
    await page.fill("#loan-due-day", "15");
    await submitLoanDialog();
    expect(await rows()).toEqual([["", "Auto Loan", "Loan", "$12,000.00 6.99% APR", "$318.00", "15th", "Edit Delete"]]);
    expect(await stats()).toEqual(["$12,000.00", "$318.00", "1", "all active"]);

    await rowOf(page, "loan-table", "Auto Loan").getByRole("button", { name: "Edit" }).click();
    await page.waitForSelector("#loan-modal[open]");
    expect(await textOf(page, "#loan-modal-title")).toBe("Edit Loan");
    expect(await textOf(page, "#loan-btn-submit")).toBe("Save Changes");
    const filled = await page.$$eval("#loan-name, #loan-balance, #loan-apr, #loan-min-payment, #loan-due-day", (fields) =>
      fields.map((field) => (field as HTMLInputElement).value));
    expect(filled).toEqual(["Auto Loan", "12,000.00", "6.99", "318.00", "15"]);
    await page.fill("#loan-min-payment", "250");
    await page.fill("#loan-apr", "");
    await submitLoanDialog();
    expect((await rows())[0].slice(3, 5)).toEqual(["$12,000.00", "$250.00"]);
  });
});

describe("a buy-now-pay-later plan", () => {
  const SOFA = `Sofa <i>"4 × 25"</i>`;

  it("shows its own form and messages", async () => {
    await openAddDialog();
    await page.click("#loan-type-bnpl");
    expect(await page.getAttribute("#loan-type-bnpl", "class")).toContain("active");
    expect(await shownFieldGroups()).toEqual(["loan-bnpl-fields"]);
    expect(await page.inputValue("#loan-installments-paid")).toBe("0");
    expect(await page.inputValue("#loan-pay-freq")).toBe("biweekly");
    await page.click("#loan-btn-submit");
    expect(await shownErrors(page, "#loan-modal")).toEqual([
      "Please enter a name.",
      "Please enter a payment amount.",
      "Please enter the total number of payments.",
    ]);
  });

  it("is stored with what is left to pay and shows its progress", async () => {
    await page.fill("#loan-name", SOFA);
    await page.fill("#loan-payment-amount", "25");
    await page.fill("#loan-total-installments", "4");
    await page.fill("#loan-installments-paid", "1");
    await page.selectOption("#loan-pay-freq", "monthly");
    await submitLoanDialog();
    expect(await storedLoan(SOFA)).toMatchObject({ balance: 75, minPayment: 25, installmentsPaid: 1 });
    // Plans come before standard loans while the table is unsorted.
    expect(await rows()).toEqual([
      ["", SOFA, "BNPL", "1 of 4 paid $75.00 left", "$25.00 Monthly", "—", "Mark Paid Edit Delete"],
      ["", "Auto Loan", "Loan", "$12,000.00", "$250.00", "15th", "Edit Delete"],
    ]);
    expect(await stats()).toEqual(["$12,075.00", "$275.00", "2", "all active"]);
  });

  it("marks instalments paid until the plan is paid off, updating the row and the totals", async () => {
    const markPaid = rowOf(page, "loan-table", SOFA).getByRole("button", { name: "Mark Paid" });
    expect(await markPaid.getAttribute("title")).toBe("Mark next payment made");
    await markPaid.click();
    await page.waitForFunction(() => document.querySelector("#loan-table tbody tr")?.textContent?.includes("2 of 4 paid"));
    expect((await rows())[0][3]).toBe("2 of 4 paid $50.00 left");
    expect(await stats()).toEqual(["$12,050.00", "$275.00", "2", "all active"]);

    for (const paid of [3, 4]) {
      await markPaid.click();
      await page.waitForFunction((n) => document.querySelector("#loan-table tbody tr")?.textContent?.includes(`${n} of 4 paid`), paid);
    }
    expect((await rows())[0]).toEqual(["", SOFA, "BNPL", "4 of 4 paid ✓ Paid off", "$25.00 Monthly", "—", "Edit Delete"]);
    expect(await stats()).toEqual(["$12,000.00", "$250.00", "2", "all active"]);
    expect(await page.$eval("#loan-table tbody tr .meter-fill", (bar) => (bar as HTMLElement).style.width)).toBe("100%");
  });

  it("edits the plan on its own form, with its values filled in", async () => {
    await rowOf(page, "loan-table", SOFA).getByRole("button", { name: "Edit" }).click();
    await page.waitForSelector("#loan-modal[open]");
    expect(await shownFieldGroups()).toEqual(["loan-bnpl-fields"]);
    const filled = await page.$$eval(
      "#loan-name, #loan-payment-amount, #loan-total-installments, #loan-installments-paid, #loan-pay-freq, #loan-due-day",
      (fields) => fields.map((field) => (field as HTMLInputElement).value),
    );
    expect(filled).toEqual([SOFA, "25.00", "monthly", "4", "4", ""]); // in the order of the form
    await page.fill("#loan-total-installments", "6");
    await page.selectOption("#loan-pay-freq", "weekly");
    await submitLoanDialog();
    expect((await rows())[0].slice(3, 5)).toEqual(["4 of 6 paid $50.00 left", "$25.00 Weekly"]);
    expect(await storedLoan(SOFA)).toMatchObject({ balance: 50 });
  });

  it("counts loan payments in the expense page's share of income as loans change", async () => {
    await server.call("AddIncome", ["Salary", 5000, "monthly", 1, 0]);
    await server.call("AddExpense", ["Rent", 1000, "monthly", 1, 0, []]);
    await openLoans();
    // Pausing the car loan leaves the sofa's 25 × 52 / 12 ≈ 108.33 against 5000.
    await rowOf(page, "loan-table", "Auto Loan").locator(".switch").click();
    await page.waitForSelector("#loan-table tbody tr.inactive");
    await showPage(page, "expenses");
    expect(await textOf(page, "#exp-stat-share-sub")).toBe("expenses 20% · debt 2%");
    await openLoans();
  });

  it("pauses and deletes loans", async () => {
    expect(await stats()).toEqual(["$50.00", "$108.33", "1", "1 paused"]);
    expect(await page.getAttribute("#loan-table tr.inactive .switch", "title")).toBe("Paused — click to resume");
    await rowOf(page, "loan-table", SOFA).locator(".switch").click();
    await page.waitForFunction(() => document.querySelectorAll("#loan-table tbody tr.inactive").length === 2);
    expect(await stats()).toEqual(["$0.00", "$0.00", "0", "2 paused"]);
    for (const name of [SOFA, "Auto Loan"]) {
      await rowOf(page, "loan-table", name).getByRole("button", { name: "Delete" }).click();
      await page.waitForFunction((gone) => ![...document.querySelectorAll("#loan-table .record-name")].some((n) => n.textContent === gone), name);
    }
    expect(await page.isVisible("#loan-empty")).toBe(true);
    expect(await stats()).toEqual(["$0.00", "$0.00", "0", "all active"]);
  });
});

describe("sorting", () => {
  it("sorts what is left and the monthly payment with empty payments last in both directions", async () => {
    await emptyHousehold(server);
    const loan = (name: string, type: string, balance: number, minPayment: number, total: number, paid: number, amount: number, frequency: string) =>
      server.call("AddLoan", [name, type, balance, 0, minPayment, 0, total, paid, amount, frequency]);
    await loan("Car", "standard", 9000, 300, 0, 0, 0, "biweekly");
    await loan("Phone", "bnpl", 200, 50, 6, 2, 50, "monthly"); // 200 left, 50 a month
    await loan("Paid sofa", "bnpl", 0, 25, 4, 4, 25, "weekly"); // nothing left, no payment
    await loan("Old debt", "standard", 400, 0, 0, 0, 0, "biweekly"); // no minimum
    await openLoans();

    const sortBy = (column: string) => page.click(`#loan-table th[data-sort="${column}"] .th-sort`);
    await sortBy("payment");
    expect(await rowNames(page, "loan-table")).toEqual(["Car", "Phone", "Old debt", "Paid sofa"]);
    await sortBy("payment");
    expect(await rowNames(page, "loan-table")).toEqual(["Phone", "Car", "Old debt", "Paid sofa"]);
    await sortBy("balance");
    expect(await rowNames(page, "loan-table")).toEqual(["Car", "Old debt", "Phone", "Paid sofa"]);
    expect((await rows())[1][4]).toBe("—"); // a standard loan without a minimum
  });
});
