// Stored amounts put back into the fields of every form, in Euro (where ","
// is the decimal separator and "." groups thousands): each form shows the
// stored amount the Euro's way with every digit, saves it unchanged when the
// field is left alone, and stores a changed one as typed.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { emptyHousehold, forwardPageProblems, showPage, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

type Stored = Record<string, unknown> & { id: string; name: string };
const stored = async (list: string, name: string) => ((await server.call(list)) as Stored[]).find((record) => record.name === name)!;
const value = (selector: string) => page.inputValue(selector);
const plain = (text: string) => text.replace(/[\u00a0\u202f]/g, " ");

beforeAll(async () => {
  server = await startServer({ faketime: "2026-12-14 10:00:00" });
  await emptyHousehold(server);
  await server.call("SetCurrency", ["EUR"]);
  await server.call("SaveToolSettings", [true, false, false, false, true]);
  await server.call("SavePaydaySettings", ["biweekly", 1, 15]);
  await server.call("AddExpense", ["Water", 25.035, "monthly", 3, 0, []]);
  await server.call("AddExpense", ["Electricity", 96.43, "monthly", 5, 0, []]);
  // Edited in its dialog below; its change reaches the plan, so the item editor's tests use the others.
  await server.call("AddExpense", ["Internet", 25.035, "monthly", 7, 0, []]);
  await server.call("AddIncome", ["Salary", 1250.5, "monthly", 1, 0]);
  await server.call("AddBankAccount", ["Checking", 45.678000000000004]);
  await server.call("AddCreditCard", ["Visa", 5000, 1234567.89, 22.9, 25.035, 96.43, 20, 19, 0, 0]);
  await server.call("AddLoan", ["Car loan", "standard", 8400.5, 6.25, 265.125, 9, 0, 0, 0, "biweekly"]);
  await server.call("GeneratePlan", [2]);
  await server.call("SaveCheckSettings", [
    { accountName: "Anna Schmidt", accountAddress: "", accountCity: "", accountState: "", accountZip: "", bankName: "Sparkasse", routingNumber: "021000021", accountNumber: "4711", nextNumber: 1001 },
  ]);
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  forwardPageProblems(page);
  await page.clock.setFixedTime(new Date(2026, 11, 14, 10, 0, 0));
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

describe("record dialogs", () => {
  // page, prefix, list, record, the amount fields as shown, the field changed and what is typed there
  const cases: Array<[string, string, string, string, Record<string, string>, string, string, Record<string, number>]> = [
    ["expenses", "exp", "GetExpenses", "Internet", { "exp-amount": "25,035" }, "exp-amount", "1.025,5", { amount: 1025.5 }],
    ["income", "inc", "GetIncome", "Salary", { "inc-amount": "1.250,50" }, "inc-amount", "1300", { amount: 1300 }],
    ["accounts", "acct", "GetBankAccounts", "Checking", { "acct-balance": "45,678000000000004" }, "acct-balance", "45,68", { balance: 45.68 }],
    [
      "cards", "cc", "GetCreditCards", "Visa",
      { "cc-limit": "5.000,00", "cc-balance": "1.234.567,89", "cc-apr": "22,9", "cc-min-payment": "25,035", "cc-annual-fee": "96,43" },
      "cc-apr", "19,99", { apr: 19.99 },
    ],
    [
      "loans", "loan", "GetLoans", "Car loan",
      { "loan-balance": "8.400,50", "loan-apr": "6,25", "loan-min-payment": "265,125" },
      "loan-min-payment", "270,4", { minPayment: 270.4 },
    ],
  ];

  it.each(cases)("%s: shows the stored amounts the Euro's way, saves them untouched, and stores a change", async (name, prefix, list, record, shown, changed, typed, after) => {
    await showPage(page, name);
    const before = await stored(list, record);
    const edit = async () => {
      await page.click(`[aria-label="Edit ${record}"]`);
      await page.waitForSelector(`#${prefix}-modal[open]`);
    };
    const save = async () => {
      await page.click(`#${prefix}-btn-submit`);
      await page.waitForSelector(`#${prefix}-modal`, { state: "hidden" });
    };

    await edit();
    for (const [id, text] of Object.entries(shown)) expect(await value(`#${id}`), id).toBe(text);
    await save();
    expect(await stored(list, record)).toEqual(before);

    await edit();
    await page.fill(`#${changed}`, typed);
    await save();
    expect(await stored(list, record)).toEqual({ ...before, ...after });
  });
});

describe("figures besides money", () => {
  it("writes percentages and months the Euro's way, as the money around them", async () => {
    await server.call("SaveToolSettings", [true, false, false, false, true]);
    await showPage(page, "cards");
    // A card far over its limit shows a full meter: "100 %", with the space German puts before it.
    expect(plain(await textOf(page, "#cc-table .usage-figure"))).toBe("100 %");
    await showPage(page, "health");
    const checks = plain(await page.locator("#health-checks").innerText());
    expect(checks).toMatch(/Emergency Runway\s+\d+,\d mo/i);
    expect(checks).toContain("target: under 36 % to debt payments");
  });
});

describe("the dashboard's item editor", () => {
  const item = (name: string) => page.locator("#dash-weeks .plan-row").filter({ has: page.locator(".plan-name", { hasText: new RegExp(`^${name}:?$`) }) }).first();
  const storedItem = async (name: string) => {
    const plan = (await server.call("GetCurrentPlan")) as { weeks: Array<{ expenses: Array<{ name: string; amount: number }> }> };
    return plan.weeks.flatMap((week) => week.expenses).find((entry) => entry.name === name);
  };

  it("keeps a fractional amount through a rename, and stores a changed one", async () => {
    await showPage(page, "dashboard");
    await item("Water").dblclick();
    expect(await value(".plan-edit-amount")).toBe("25,035");
    await page.fill(".plan-edit-name", "Water bill");
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await storedItem("Water bill"))?.amount).toBe(25.035);
    expect(await page.isVisible("#dash-error")).toBe(false);

    await item("Electricity").dblclick();
    expect(await value(".plan-edit-amount")).toBe("96,43");
    await page.fill(".plan-edit-name", "Power");
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await storedItem("Power"))?.amount).toBe(96.43);

    await item("Power").dblclick();
    await page.fill(".plan-edit-amount", "101,5");
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await storedItem("Power"))?.amount).toBe(101.5);
  });

  it("says how to type an amount written the US way, keeping the editor open", async () => {
    await item("Power").dblclick();
    await page.fill(".plan-edit-amount", "12.50");
    await page.keyboard.press("Enter");
    expect(await textOf(page, "#dash-error")).toBe("Please type the amount like 1.234,56.");
    expect(await page.getAttribute(".plan-edit-amount", "aria-invalid")).toBe("");
    await page.keyboard.press("Escape");
    expect((await storedItem("Power"))?.amount).toBe(101.5);
  });
});

describe("the check form", () => {
  interface Check {
    id: string;
    checkNumber: number;
    amount: number;
    payTo: string;
  }
  const checks = () => server.call("GetChecks") as Promise<Check[]>;
  const historyButton = (label: string) => page.locator("#check-body tr").first().getByRole("button", { name: label, exact: true });

  it("edits, updates, reprints and duplicates a saved check with its amount intact", async () => {
    await server.call("SaveCheck", [1001, "12/14/2026", "Ada Lovelace", "", 84.2, "Rent"]);
    await showPage(page, "checks");
    await page.waitForSelector("#check-body tr");

    await historyButton("Edit").click();
    expect(await value("#ck-amount-input")).toBe("84,20");
    expect(plain(await textOf(page, "#ck-amount-el"))).toBe("84,20 €");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await page.textContent("#ck-save-btn"))?.trim()).toBe("Save to History");
    expect((await checks())[0]).toMatchObject({ checkNumber: 1001, amount: 84.2 });

    await historyButton("Edit").click();
    await page.fill("#ck-amount-input", "90,55");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await checks())[0].amount).toBe(90.55);

    await historyButton("Reprint").click();
    await page.waitForSelector("#check-print-preview:not([hidden])");
    expect(plain(await textOf(page, "#print-ck-amount-el"))).toBe("90,55 €");
    expect(await textOf(page, "#print-ck-words-el")).toContain("Ninety And 55/100");
    await page.click("#ck-preview-close");

    await historyButton("Duplicate").click();
    expect(await value("#ck-amount-input")).toBe("90,55");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await checks()).map((check) => check.amount)).toEqual([90.55, 90.55]);
  });
});

describe("the negotiation forms", () => {
  it("keep an account's claim and an offer through an untouched save, and store a change", async () => {
    const [record] = (await server.call("SaveNegotiation", [
      {
        id: "", collector: "Acme Recovery", person: "Ann Lee", reference: "", originalCreditor: "", claimed: 0, status: "open", nextStep: "",
        phone: "", email: "", address: "", notes: "", createdAt: "", updatedAt: "", entries: [],
        accounts: [{ id: "", originalCreditor: "Big Bank", reference: "A-1", claimed: 1250.5, resolved: false }],
      },
    ])) as Array<{ id: string }>;
    await server.call("SaveNegotiationEntry", [
      {
        id: "", negotiationId: record.id, accountId: "", date: "2026-12-10", direction: "them", channel: "letter", summary: "Offer",
        offerAmount: 750.5, offerPayments: 1, offerStatus: "open", deadline: "", deadlineLabel: "", deadlineDone: false, createdAt: "", attachments: [],
      },
      [],
      [],
    ]);
    type Tree = Array<{ id: string; accounts: Array<{ claimed: number }>; entries: Array<{ offerAmount: number }> }>;
    const collector = async () => ((await server.call("GetNegotiations")) as Tree).find((item) => item.id === record.id)!;
    await showPage(page, "negotiations");
    await page.locator("#neg-table tbody tr").first().click();
    await page.waitForSelector("#neg-detail-view:not([hidden])");

    await page.click("#neg-d-edit");
    expect(await value(".neg-acct-amount")).toBe("1.250,50");
    await page.click("#neg-btn-submit");
    await page.waitForSelector("#neg-modal", { state: "hidden" });
    expect((await collector()).accounts[0].claimed).toBe(1250.5);
    await page.click("#neg-d-edit");
    await page.fill(".neg-acct-amount", "1.300,25");
    await page.click("#neg-btn-submit");
    await page.waitForSelector("#neg-modal", { state: "hidden" });
    expect((await collector()).accounts[0].claimed).toBe(1300.25);

    const editEntry = async () => {
      await page.click('#neg-d-history [data-control="edit"]');
      await page.waitForSelector("#neg-entry-modal[open]");
    };
    await editEntry();
    expect(await value("#neg-e-offer-amount")).toBe("750,50");
    await page.click("#neg-entry-submit");
    await page.waitForSelector("#neg-entry-modal", { state: "hidden" });
    expect((await collector()).entries[0].offerAmount).toBe(750.5);
    await editEntry();
    await page.fill("#neg-e-offer-amount", "800,75");
    await page.click("#neg-entry-submit");
    await page.waitForSelector("#neg-entry-modal", { state: "hidden" });
    expect((await collector()).entries[0].offerAmount).toBe(800.75);
  });
});
