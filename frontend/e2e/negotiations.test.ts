// The debt negotiations page against a real `fenrow --serve` with both clocks
// pinned: adding a collector with two accounts through the form, editing it,
// resolving an account, notes saved as the user types (also when the page is
// left or reloaded right after typing), merging duplicates, deleting, the
// list's figures, deadlines and filters, and names with markup shown as text.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { seriousAxeProblems } from "./axe";
import type { FenrowServer } from "./harness";
import { openNegotiationsPage, photograph, startNegotiationServer } from "./negotiation-session";
import { showPage, tableRows, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface StoredAccount {
  id: string;
  originalCreditor: string;
  reference: string;
  claimed: number;
  resolved: boolean;
}
interface Stored {
  id: string;
  collector: string;
  person: string;
  claimed: number;
  phone: string;
  notes: string;
  status: string;
  accounts: StoredAccount[];
  entries: Array<{ id: string; summary: string; deadlineDone: boolean }>;
}

const SLOW = { timeout: 10_000 };
const stored = async () => (await server.call("GetNegotiations")) as Stored[];
const storedNamed = async (collector: string) => (await stored()).find((record) => record.collector.trim().toLowerCase() === collector.toLowerCase());

beforeAll(async () => {
  server = await startNegotiationServer();
  ({ browser, page } = await openNegotiationsPage(server));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

async function reopenPage(): Promise<void> {
  await page.reload();
  await page.waitForSelector("html[data-started]");
  await showPage(page, "negotiations");
}

async function openCollector(name: string): Promise<void> {
  await page.locator("#neg-table tbody tr").filter({ hasText: name }).first().click();
  await page.waitForSelector("#neg-detail-view:not([hidden])");
}


/** Each figure of the collector's standing as "label value line". */
const standing = () =>
  page.$$eval("#neg-d-standing .stat-card", (cards) =>
    cards.map((card) => Array.from(card.children, (part) => part.textContent ?? "").join(" ").replace(/[\u00a0\u202f]/g, " ")),
  );

const accountRow = (index: number) => page.locator("#neg-acct-rows .neg-acct-row").nth(index);

describe("the collector form", () => {
  it("starts empty, refuses what is missing or not an amount, and adds a collector with two accounts", async () => {
    expect(await textOf(page, "#neg-empty-title")).toBe("No collectors yet");
    await page.click("#neg-empty-add");
    await page.waitForSelector("#neg-modal[open]");
    expect(await textOf(page, "#neg-modal-title")).toBe("Add Collector");

    await accountRow(0).locator(".neg-acct-amount").fill("abc");
    await page.click("#neg-btn-submit");
    expect(await page.$$eval("#neg-modal .field-error:not([hidden])", (lines) => lines.map((line) => line.textContent))).toEqual([
      "Please enter the collector's name.",
      "Please enter the name of the person we're representing.",
      "Please enter a valid amount.",
    ]);
    expect(await accountRow(0).locator(".neg-acct-amount").getAttribute("aria-invalid")).toBe("true");

    await page.fill("#neg-collector", "  <b>Acme</b> Recovery ");
    await page.fill("#neg-person", "Ann Lee");
    await accountRow(0).locator(".neg-acct-creditor").fill("Big Bank");
    await accountRow(0).locator(".neg-acct-reference").fill("A-1");
    await accountRow(0).locator(".neg-acct-amount").fill("1,250.50");
    await page.click("#neg-acct-add");
    expect(await page.evaluate(() => document.activeElement?.classList.contains("neg-acct-creditor"))).toBe(true);
    await accountRow(1).locator(".neg-acct-creditor").fill("Card Co");
    await accountRow(1).locator(".neg-acct-reference").fill("B-2");
    await accountRow(1).locator(".neg-acct-amount").fill("-10");
    await page.click("#neg-btn-submit");
    expect(await textOf(page, "#neg-err-amount")).toBe("Please enter a valid amount.");
    await accountRow(1).locator(".neg-acct-amount").fill("400");
    await photograph(page, "collector-form");
    expect(await seriousAxeProblems(page, "#neg-modal")).toEqual([]);
    await page.click("#neg-btn-submit");

    await page.waitForSelector("#neg-detail-view:not([hidden])");
    expect(await textOf(page, "#neg-d-collector")).toBe("<b>Acme</b> Recovery");
    expect(await page.locator("#neg-d-collector b").count()).toBe(0);
    expect(await textOf(page, "#neg-d-sub")).toBe("For Ann Lee · added Mar 10");
    const record = (await storedNamed("<b>Acme</b> Recovery"))!;
    expect(record.claimed).toBe(1650.5);
    expect(record.accounts.map((account) => [account.originalCreditor, account.reference, account.claimed])).toEqual([
      ["Big Bank", "A-1", 1250.5],
      ["Card Co", "B-2", 400],
    ]);
  });

  it("edits the contact details, and resolving an account takes it out of what they claim", async () => {
    expect(await textOf(page, "#neg-d-contact")).toBe("No phone, email or mailing address yet. Use Edit to add them.");
    await page.click("#neg-d-edit");
    await page.waitForSelector("#neg-modal[open]");
    expect(await textOf(page, "#neg-modal-title")).toBe("Edit Collector");
    expect(await textOf(page, "#neg-btn-submit")).toBe("Save Changes");
    await page.fill("#neg-phone", "555-0100");
    await page.fill("#neg-address", "PO Box 1\nSpringfield");
    await page.click("#neg-btn-submit");
    await page.waitForSelector("#neg-modal", { state: "hidden" });
    expect(await page.innerText("#neg-d-contact")).toMatch(/Phone\s+555-0100\s+Mailing Address\s+PO Box 1\nSpringfield/);

    expect((await standing())[0]).toBe("They Claim $1,650.50 across 2 open accounts");
    await page.locator("#neg-d-accounts .neg-acct-resolved").first().check();
    await expect.poll(async () => (await standing())[0]).toBe("They Claim $400.00 what the collector says is owed");
    expect(await page.getAttribute("#neg-d-accounts tbody tr:first-child", "class")).toContain("neg-dimmed");
    expect((await storedNamed("<b>Acme</b> Recovery"))!.accounts[0].resolved).toBe(true);

    await page.locator("#neg-d-accounts .neg-acct-resolved").nth(1).check();
    await expect.poll(async () => (await standing())[0]).toBe("They Claim None every account is resolved");
    expect(await textOf(page, "#neg-d-accounts-note")).toBe("Every account is resolved. Set the status to Resolved once you're done with this collector.");
    await page.locator("#neg-d-accounts .neg-acct-resolved").nth(1).uncheck();
    await expect.poll(async () => (await standing())[0]).toBe("They Claim $400.00 what the collector says is owed");
    // The redraw keeps the keyboard on the switch it used.
    expect(await page.evaluate(() => document.activeElement === document.querySelectorAll(".neg-acct-resolved")[1])).toBe(true);
  });

  it("adds an account from the detail view in a new focused row", async () => {
    await page.click("#neg-d-add-account");
    await page.waitForSelector("#neg-modal[open]");
    expect(await page.locator("#neg-acct-rows .neg-acct-row").count()).toBe(3);
    await expect.poll(() => page.evaluate(() => document.activeElement === document.querySelectorAll(".neg-acct-creditor")[2])).toBe(true);
    await page.click("#neg-btn-cancel");
  });
});

describe("notes", () => {
  const notesState = () => textOf(page, "#neg-d-notes-state");

  it("saves as the user types, and keeps them after a reload", async () => {
    expect(await notesState()).toBe("saved as you type");
    await page.fill("#neg-d-notes", "Spoke with Dana.");
    expect(await notesState()).toBe("editing…");
    await expect.poll(notesState).toBe("saved");
    expect((await storedNamed("<b>Acme</b> Recovery"))!.notes).toBe("Spoke with Dana.");
    await reopenPage();
    await openCollector("Acme");
    expect(await page.inputValue("#neg-d-notes")).toBe("Spoke with Dana.");
  });

  it("saves the last keystrokes when the user leaves the page or reloads right after typing", async () => {
    await page.locator("#neg-d-notes").pressSequentially(" She promised");
    await page.click('.nav-item[data-page="dashboard"]');
    await expect.poll(async () => (await storedNamed("<b>Acme</b> Recovery"))!.notes).toBe("Spoke with Dana. She promised");

    // Coming back shows the same collector; choosing the page again while on it returns to the list.
    await showPage(page, "negotiations");
    expect(await page.isVisible("#neg-detail-view")).toBe(true);
    await page.click('.nav-item[data-page="negotiations"]');
    expect(await page.isVisible("#neg-list-view")).toBe(true);
    await openCollector("Acme");
    await page.locator("#neg-d-notes").pressSequentially(" a letter.");
    await page.reload();
    await expect.poll(async () => (await storedNamed("<b>Acme</b> Recovery"))!.notes).toBe("Spoke with Dana. She promised a letter.");
    await page.waitForSelector("html[data-started]");
    await showPage(page, "negotiations");
  });
});

describe("the list", () => {
  it("shows the figures, the deadlines coming up soonest first, and marks one done", async () => {
    const acme = (await storedNamed("<b>Acme</b> Recovery"))!;
    const entry = (fields: object) => ({
      id: "", negotiationId: acme.id, accountId: "", date: "2026-03-02", direction: "them", channel: "letter", summary: "",
      offerAmount: 0, offerPayments: 0, offerStatus: "", deadline: "", deadlineLabel: "", deadlineDone: false, createdAt: "", attachments: [], ...fields,
    });
    await server.call("SaveNegotiationEntry", [entry({ summary: "Validation letter", deadline: "2026-03-09" }), [], []]);
    await server.call("SaveNegotiationEntry", [
      entry({ date: "2026-03-05", offerAmount: 200, offerPayments: 1, offerStatus: "open", accountId: acme.accounts[1].id, deadline: "2026-03-20" }),
      [],
      [],
    ]);
    await server.call("SaveNegotiation", [{ ...acme, id: "", collector: "Zenith Partners", person: "", notes: "", accounts: [], status: "closed", entries: [] }]);
    await reopenPage();
    await page.waitForSelector("#neg-deadlines-card:not([hidden])");

    expect(await textOf(page, "#neg-stat-open")).toBe("1");
    expect(await textOf(page, "#neg-stat-open-sub")).toBe("1 open account · for Ann Lee");
    expect(await textOf(page, "#neg-stat-offers")).toBe("1");
    expect(await textOf(page, "#neg-stat-next")).toBe("Mar 9");
    expect(await textOf(page, "#neg-stat-next-sub")).toBe("1 day overdue · <b>Acme</b> Recovery");
    expect(await page.getAttribute("#neg-stat-next", "class")).toContain("neg-overdue");
    expect((await tableRows(page, "neg-deadlines")).map((row) => row.slice(0, 3).join(" | ").replace(/[\u00a0\u202f]/g, " "))).toEqual([
      "Mar 9 1 day overdue | Validation letter | <b>Acme</b> Recovery for Ann Lee",
      "Mar 20 In 10 days | Answer their $200.00 offer | <b>Acme</b> Recovery for Ann Lee · about Card Co (B-2)",
    ]);
    const table = (await tableRows(page, "neg-table")).map((row) => row.join(" | ").replace(/[\u00a0\u202f]/g, " "));
    expect(table).toEqual([
      "<b>Acme</b> Recovery 2 accounts · Card Co | Ann Lee | $400.00 | $200.00 from them · open · 50% | Mar 9 1 day overdue | Mar 5 5 days ago | Open",
    ]);
    await photograph(page, "list");

    await page.locator("#neg-deadlines .neg-done-btn").first().click();
    await expect.poll(async () => (await tableRows(page, "neg-deadlines")).length).toBe(1);
    expect((await storedNamed("<b>Acme</b> Recovery"))!.entries.find((item) => item.summary === "Validation letter")?.deadlineDone).toBe(true);
  });

  it("filters by person, search and Show finished, saying why nothing shows", async () => {
    expect(await page.$$eval("#neg-person-filter option", (options) => options.map((option) => option.textContent))).toEqual([
      "For everyone", "No name entered", "For Ann Lee",
    ]);
    await page.check("#neg-show-finished");
    expect((await tableRows(page, "neg-table")).length).toBe(2);
    expect(await page.getAttribute("#neg-table tbody tr:nth-child(2)", "class")).toContain("neg-finished");
    await page.selectOption("#neg-person-filter", "self");
    expect((await tableRows(page, "neg-table")).map((row) => row[1])).toEqual(["Not entered"]);
    await page.uncheck("#neg-show-finished");
    expect(await textOf(page, "#neg-empty-title")).toBe("Nothing open");
    await page.selectOption("#neg-person-filter", "all");
    await page.fill("#neg-search", "b-2");
    expect((await tableRows(page, "neg-table")).length).toBe(1);
    await page.fill("#neg-search", "nobody");
    expect(await textOf(page, "#neg-empty-title")).toBe("No matching collectors");
    expect(await page.isHidden("#neg-empty-add")).toBe(true);
    await page.fill("#neg-search", "");
    expect(await seriousAxeProblems(page, "#page-negotiations")).toEqual([]);
  });

  it("shows the collector's standing, history and account note in the detail view", async () => {
    await openCollector("Acme");
    expect(await standing()).toEqual([
      "They Claim $400.00 what the collector says is owed",
      "Their Latest Offer $200.00 50% · lump sum · open · Mar 5 · about Card Co (B-2)",
      "Our Latest Offer None yet nothing offered so far",
      "Next Deadline Mar 20 In 10 days · Answer their $200.00 offer",
    ]);
    expect(await page.$$eval("#neg-d-history .neg-entry-kind", (kinds) => kinds.map((kind) => kind.textContent))).toEqual([
      "Letter from them about Card Co (B-2)",
      "Letter from them",
    ]);
    expect(await page.textContent("#neg-d-history .neg-entry:first-child .neg-offer-line")).toMatch(/They offered \$200\.00, lump sum · 50% of claimed/);
    await page.locator("#neg-d-history .neg-offer-status").selectOption("accepted");
    await expect.poll(async () => textOf(page, "#neg-d-standing .stat-card:nth-child(2) .stat-sub")).toContain("accepted");
    await photograph(page, "detail");
    expect(await seriousAxeProblems(page, "#page-negotiations")).toEqual([]);
  });
});

describe("merging and deleting", () => {
  it("merges a duplicate into the open record: accounts in order, notes joined, contact filled", async () => {
    const base = { id: "", reference: "", originalCreditor: "", claimed: 0, status: "open", nextStep: "", email: "", address: "", createdAt: "", updatedAt: "", entries: [] };
    await server.call("SaveNegotiation", [{ ...base, collector: "Midland", person: "Bob Ray", phone: "", notes: "First call.", accounts: [{ id: "", originalCreditor: "One", reference: "1", claimed: 10, resolved: false }] }]);
    await server.call("SaveNegotiation", [{ ...base, collector: " midland ", person: "bob ray", phone: "555-0199", notes: "Second file.", accounts: [{ id: "", originalCreditor: "Two", reference: "2", claimed: 20, resolved: false }] }]);
    await reopenPage();
    await page.locator("#neg-table tbody tr").filter({ hasText: /^Midland/ }).first().click();
    await page.waitForSelector("#neg-detail-view:not([hidden])");
    expect(await textOf(page, "#neg-d-accounts-note")).toBe("There's another record for Midland for Bob Ray. Merge it into this one");

    await page.click("#neg-d-merge");
    expect(await textOf(page, "#confirm-msg")).toBe(
      "Merge the other record for Midland into this one? Accounts, history, attachments and letters move here, notes are added after this one's, and contact details fill in only where this one has none. You can undo this afterwards.",
    );
    await page.click("#confirm-yes");
    await expect.poll(async () => (await stored()).filter((record) => record.collector.trim().toLowerCase() === "midland").length).toBe(1);
    const merged = (await storedNamed("Midland"))!;
    expect(merged.collector).toBe("Midland");
    expect(merged.accounts.map((account) => account.originalCreditor)).toEqual(["One", "Two"]);
    expect(merged.notes).toBe("First call.\n\nSecond file.");
    expect(merged.phone).toBe("555-0199");
    await expect.poll(() => page.isHidden("#neg-d-accounts-note")).toBe(true);
    expect((await tableRows(page, "neg-d-accounts")).length).toBe(2);
  });

  it("copies contact details into a new form for the same collector, and offers to add its accounts to the kept record", async () => {
    await page.click("#neg-back");
    await page.click("#neg-btn-add");
    await page.waitForSelector("#neg-modal[open]");
    await page.fill("#neg-collector", "midland");
    await page.locator("#neg-collector").dispatchEvent("change");
    expect(await page.inputValue("#neg-phone")).toBe("555-0199");
    expect(await textOf(page, "#neg-copied-hint")).toBe("Contact details copied from Midland for Bob Ray. Change them if they're different here.");
    await page.fill("#neg-person", "Bob Ray ");
    expect(await textOf(page, "#neg-dup-hint")).toBe("Midland is already here for Bob Ray. Add these accounts to it instead, so one letter can cover them all.");
    await accountRow(0).locator(".neg-acct-reference").fill("3");
    await accountRow(0).locator(".neg-acct-amount").fill("30");
    await page.click("#neg-dup-link");

    await page.waitForSelector("#neg-detail-view:not([hidden])");
    await expect.poll(() => textOf(page, "#neg-modal-title")).toBe("Edit Collector");
    expect(await page.isVisible("#neg-modal")).toBe(true);
    expect(await page.$$eval("#neg-acct-rows .neg-acct-reference", (fields) => fields.map((field) => (field as HTMLInputElement).value))).toEqual(["1", "2", "3"]);
    await page.click("#neg-btn-submit");
    await expect.poll(async () => (await storedNamed("Midland"))!.accounts.map((account) => account.claimed)).toEqual([10, 20, 30]);
  });

  it("deletes the open collector after asking, and returns to the list", async () => {
    await page.click("#neg-d-delete");
    expect(await textOf(page, "#confirm-msg")).toBe("Delete Midland (for Bob Ray), its accounts, its whole history and its letters? You can undo this afterwards.");
    await page.click("#confirm-yes");
    await page.waitForSelector("#neg-list-view:not([hidden])");
    await expect.poll(async () => (await storedNamed("Midland")) === undefined).toBe(true);
    expect((await tableRows(page, "neg-table")).map((row) => row[0])).not.toContain(expect.stringContaining("Midland"));
  });
});

describe("saves from the detail view", () => {
  it("keeps notes saved slowly, a status changed meanwhile and a box pressed while the notes' answer arrives", async () => {
    await server.call("SaveNegotiation", [
      {
        id: "", collector: "Birch Collections", person: "Cy Moss", reference: "", originalCreditor: "", claimed: 0, status: "open", nextStep: "",
        phone: "", email: "", address: "", notes: "", createdAt: "", updatedAt: "", entries: [],
        accounts: [
          { id: "", originalCreditor: "First Bank", reference: "F-1", claimed: 300, resolved: false },
          { id: "", originalCreditor: "Store Card", reference: "S-2", claimed: 150, resolved: false },
        ],
      },
    ]);
    await reopenPage();
    await openCollector("Birch");
    // The first save (the notes') answers a second and a half late.
    let held: Promise<void> | null = null;
    let answered = false;
    await page.route("**/api/SaveNegotiation", async (route) => {
      if (held) return route.continue();
      held = new Promise((resolve) => setTimeout(resolve, 1500));
      await held;
      await route.continue();
      answered = true;
    });

    await page.fill("#neg-d-notes", "Asked for validation.");
    await page.focus("#neg-d-status");
    await page.selectOption("#neg-d-status", "disputed");
    const box = page.locator("#neg-d-accounts .neg-acct-resolved").nth(1);
    await box.hover();
    await page.mouse.down();
    await expect.poll(() => answered, SLOW).toBe(true);
    // Long enough for the answer to be drawn before the press ends.
    await page.waitForTimeout(200);
    await page.mouse.up();

    await expect.poll(async () => {
      const birch = (await storedNamed("Birch Collections"))!;
      return [birch.notes, birch.status, birch.accounts.map((account) => account.resolved)];
    }, SLOW).toEqual(["Asked for validation.", "disputed", [false, true]]);
    expect(await page.inputValue("#neg-d-notes")).toBe("Asked for validation.");
    expect(await page.inputValue("#neg-d-status")).toBe("disputed");
    expect(await box.isChecked()).toBe(true);
    await page.unroute("**/api/SaveNegotiation");
    await server.call("DeleteNegotiation", [(await storedNamed("Birch Collections"))!.id]);
  });
});
