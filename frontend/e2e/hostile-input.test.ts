// Browser mode against hostile neighbours and hostile text: requests the guard
// refuses change nothing, a page on another loopback origin can neither call
// the bridge nor read its answers, and markup typed into the household's own
// text fields is shown as text, never run.
import { copyFile } from "node:fs/promises";
import http from "node:http";
import path from "node:path";
import type { AddressInfo } from "node:net";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { emptyHousehold, rowOf, showPage } from "./record-pages";

// Markup that would show up as elements, an image error or a dialog if any
// page put it into HTML instead of text.
const PAYLOAD = `<img src=x id=pwn-img onerror=alert(1)><b id=pwn-b>b</b>"'><script>alert(2)</script>`;
// Tag names stop at 32 characters.
const TAG_PAYLOAD = `<b id=pwn-tag>t</b><img src=x>`;

describe("requests fenrow --serve refuses", () => {
  let server: FenrowServer;
  let browser: Browser;
  let neighbour: http.Server;
  let neighbourOrigin = "";

  beforeAll(async () => {
    server = await startServer();
    browser = await launchBrowser();
    // Another program's page on this computer, on another port.
    neighbour = http.createServer((_request, response) => {
      response.setHeader("Content-Type", "text/html; charset=utf-8");
      response.end("<!doctype html><title>neighbour</title><p>hello</p>");
    });
    await new Promise<void>((resolve) => neighbour.listen(0, "127.0.0.1", resolve));
    neighbourOrigin = `http://127.0.0.1:${(neighbour.address() as AddressInfo).port}`;
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
    await new Promise((resolve) => neighbour?.close(resolve));
  });

  it("stores nothing from a write it refuses", async () => {
    const host = `127.0.0.1:${server.port}`;
    const bearer = `Bearer ${server.token}`;
    const write = JSON.stringify(["EUR"]);
    const cases: Array<{ name: string; headers: Record<string, string>; body: string; status: number; query?: string }> = [
      { name: "no token", headers: { Host: host }, body: write, status: 401 },
      { name: "a wrong token", headers: { Host: host, Authorization: `Bearer ${"f".repeat(64)}` }, body: write, status: 401 },
      { name: "the token as a query", headers: { Host: host }, body: write, status: 401, query: `?token=${server.token}` },
      { name: "a rebound host name", headers: { Host: `fenrow.evil.example:${server.port}`, Authorization: bearer }, body: write, status: 403 },
      { name: "localhost by name", headers: { Host: `localhost:${server.port}`, Authorization: bearer }, body: write, status: 403 },
      { name: "a foreign origin", headers: { Host: host, Origin: neighbourOrigin, Authorization: bearer }, body: write, status: 403 },
      { name: "a null origin", headers: { Host: host, Origin: "null", Authorization: bearer }, body: write, status: 403 },
      { name: "an oversized body", headers: { Host: host, Authorization: bearer }, body: `["EUR", "${"A".repeat(33 * 1024 * 1024)}"]`, status: 413 },
    ];
    for (const { name, headers, body, status, query } of cases) {
      const response = await server.request({ method: "POST", path: `/api/SetCurrency${query ?? ""}`, headers, body });
      expect(response.status, name).toBe(status);
      expect(response.headers["access-control-allow-origin"], name).toBeUndefined();
    }
    expect(await server.call("GetCurrency")).toBe("USD");
  });

  it("keeps a page on another loopback origin from calling the bridge or reading an answer", async () => {
    const page = await browser.newPage();
    await page.goto(neighbourOrigin);
    const outcomes = await page.evaluate(
      async ({ origin, token }) => {
        const attempt = async (init: RequestInit, path = "/api/SetCurrency") => {
          try {
            const response = await fetch(origin + path, init);
            // An opaque answer (no-cors) has status 0 and no readable body.
            return `status ${response.status} body ${JSON.stringify(await response.text())}`;
          } catch (error) {
            return `failed: ${(error as Error).name}`;
          }
        };
        return {
          // A "simple" request needs no preflight, so it reaches the server.
          simple: await attempt({ method: "POST", mode: "no-cors", body: '["EUR"]', headers: { "Content-Type": "text/plain" } }),
          // Even a stolen token cannot pass the preflight nor the origin rule.
          withToken: await attempt({ method: "POST", body: '["EUR"]', headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" } }),
          readList: await attempt({ method: "POST", body: "[]", headers: { "Content-Type": "text/plain" } }, "/api/GetExpenses"),
          readPage: await attempt({}, "/host.js"),
        };
      },
      { origin: server.origin, token: server.token },
    );
    expect(outcomes).toEqual({
      simple: 'status 0 body ""',
      withToken: "failed: TypeError",
      readList: "failed: TypeError",
      readPage: "failed: TypeError",
    });
    expect(await server.call("GetCurrency")).toBe("USD");
    expect(server.log()).toContain(`Origin "${neighbourOrigin}" is not ${server.origin}`);
    await page.close();
  });
});

describe("markup in the household's own text", () => {
  let server: FenrowServer;
  let browser: Browser;
  let page: Page;
  const problems: string[] = [];

  beforeAll(async () => {
    server = await startServer({ faketime: "2026-03-10 10:00:00" });
    await emptyHousehold(server);
    await server.call("SaveToolSettings", [true, true, false, false, true]);
    const [tag] = (await server.call("AddTag", [TAG_PAYLOAD, "#6366f1"])) as Array<{ id: string }>;
    await server.call("AddExpense", [PAYLOAD, 12, "monthly", 3, 0, [tag.id]]);
    await server.call("AddIncome", [PAYLOAD, 2000, "monthly", 1, 0]);
    await server.call("AddBankAccount", [PAYLOAD, 100]);
    await server.call("AddCreditCard", [PAYLOAD, 5000, 100, 20, 0, 0, 20, 19, 0, 0]);
    await server.call("AddLoan", [PAYLOAD, "standard", 8400, 6.5, 265, 9, 0, 0, 0, ""]);
    await server.call("SaveCheck", [101, "2026-03-10", PAYLOAD, "", 25, PAYLOAD]);
    await server.call("SaveNegotiation", [
      {
        id: "", collector: PAYLOAD, person: PAYLOAD, reference: "", originalCreditor: "", claimed: 0, status: "open", nextStep: "",
        phone: "", email: "", address: "", notes: PAYLOAD, createdAt: "", updatedAt: "", entries: [],
        accounts: [{ id: "", originalCreditor: PAYLOAD, reference: "A-1", claimed: 1000, resolved: false }],
      },
    ]);

    await server.call("SavePaydaySettings", ["biweekly", 1, 15]);
    await server.call("GeneratePlan", [4]);

    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
    page.on("dialog", (dialog) => {
      problems.push(`dialog: ${dialog.message()}`);
      void dialog.dismiss();
    });
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(`console: ${message.text()}`);
    });
    page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    await page.clock.setFixedTime(new Date(2026, 2, 10, 10, 0, 0));
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  async function expectShownAsText(where: string): Promise<void> {
    const text = await page.locator(where).innerText();
    expect(text, where).toContain(PAYLOAD);
    expect(await page.locator("#pwn-img, #pwn-b, #pwn-tag, img[src='x']").count(), where).toBe(0);
    expect(problems, where).toEqual([]);
  }

  it.each([
    { name: "dashboard", table: "#page-dashboard" },
    { name: "health", table: "#page-health" },
    { name: "expenses", table: "#exp-table" },
    { name: "income", table: "#inc-table" },
    { name: "accounts", table: "#acct-table" },
    { name: "cards", table: "#cc-table" },
    { name: "loans", table: "#loan-table" },
    { name: "checks", table: "#check-table" },
    { name: "negotiations", table: "#neg-table" },
  ])("shows it as typed on the $name page", async ({ name, table }) => {
    await showPage(page, name);
    await page.waitForSelector(`${table}:not([hidden])`);
    await expectShownAsText(table);
  });

  it("shows a tag's name as typed beside its expense and in the tag filter", async () => {
    await showPage(page, "expenses");
    expect(await page.locator("#exp-table").innerText()).toContain(TAG_PAYLOAD);
    expect(await page.locator("#exp-tag-filter").innerText()).toContain(TAG_PAYLOAD);
    await expectShownAsText("#exp-table");
  });

  it("shows a card's name as typed in the paydown order and chart", async () => {
    await showPage(page, "paydown");
    await page.fill("#pd-budget", "50");
    await page.click("#pd-calculate-btn");
    await page.waitForSelector("#pd-results:not([hidden])");
    await expectShownAsText("#pd-results");
  });

  it("shows a collector's person, notes and account as typed", async () => {
    await showPage(page, "negotiations");
    await page.locator("#neg-table tbody tr").first().click();
    await page.waitForSelector("#neg-detail-view:not([hidden])");
    const detail = await page.locator("#neg-detail-view").innerText();
    // Collector, person and original creditor carry it; notes are in their box.
    expect(detail.split(PAYLOAD).length - 1).toBeGreaterThanOrEqual(3);
    expect(await page.inputValue("#neg-d-notes")).toBe(PAYLOAD);
    await expectShownAsText("#neg-detail-view");
  });

  it("fills a letter with the collector's name and the typed body as text", async () => {
    // Follows the collector opened by the test before.
    await page.click("#neg-d-new-letter");
    await page.waitForSelector("#neg-letter-modal[open]");
    await page.click("#neg-lm-submit");
    await page.waitForSelector("#neg-letter-view:not([hidden])");
    // The new letter arrives with the template's text; typing before it would be overwritten.
    await expect.poll(() => page.inputValue("#neg-l-body")).not.toBe("");
    await page.fill("#neg-l-body", `{Collector}\n${PAYLOAD}`);
    await expect.poll(() => page.innerText("#neg-l-paper")).toBe(`${PAYLOAD}\n${PAYLOAD}`);
    await expectShownAsText("#neg-l-paper");
  });

  it("lists a database file named with markup by its name as text", async () => {
    // File names cannot hold a slash, so this markup closes no tags.
    const fileName = "<img src=x id=pwn-img onerror=alert(1)>";
    await copyFile(server.dbPath, path.join(path.dirname(server.dbPath), `${fileName}.db`));
    await page.click("#db-manage-btn");
    await page.waitForSelector("#db-modal[open]");
    await expect.poll(() => page.locator("#db-list").innerText()).toContain(fileName);
    expect(await page.locator("#pwn-img, img[src='x']").count()).toBe(0);
    expect(problems).toEqual([]);
    await page.click("#db-modal-close");
  });

  it("keeps markup typed into a form as the record's name", async () => {
    await showPage(page, "expenses");
    const typed = `${PAYLOAD} typed`;
    await page.click("#exp-btn-add");
    await page.waitForSelector("#exp-modal[open]");
    await page.fill("#exp-name", typed);
    await page.fill("#exp-amount", "9");
    await page.fill("#exp-due-day", "4");
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });
    expect(((await server.call("GetExpenses")) as Array<{ name: string }>).map((e) => e.name)).toContain(typed);
    expect(await page.locator("#exp-table").innerText()).toContain(typed);
    await expectShownAsText("#exp-table");
  });

  it("keeps a right-to-left override inside the name it was typed in", async () => {
    const name = "invoice\u202Egpj.exe";
    await showPage(page, "expenses");
    await page.click("#exp-btn-add");
    await page.waitForSelector("#exp-modal[open]");
    await page.fill("#exp-name", name);
    await page.fill("#exp-amount", "9");
    await page.fill("#exp-due-day", "4");
    await page.click("#exp-btn-submit");
    await page.waitForSelector("#exp-modal", { state: "hidden" });

    // A tag of that name: its deletion still asks first, quoting the name.
    await server.call("AddTag", [name, "#22c55e"]);
    await showPage(page, "settings");
    await page.locator(".tag-row", { hasText: "invoice" }).locator("text=Delete").click();
    await page.waitForSelector("#confirm-modal[open]");
    expect(await page.textContent("#confirm-msg")).toBe(`Delete "${name}"? You can undo this afterwards.`);
    // The words after the name stay on its right: the override ends with the name.
    const placed = await page.$eval("#confirm-msg", (message) => {
      const quoted = message.querySelector("bdi");
      if (!quoted?.nextSibling) return null;
      const after = document.createRange();
      after.selectNodeContents(quoted.nextSibling);
      return { nameRight: quoted.getBoundingClientRect().right, afterLeft: after.getClientRects()[0].left };
    });
    expect(placed).not.toBeNull();
    expect(placed!.afterLeft).toBeGreaterThanOrEqual(placed!.nameRight - 1);
    await page.click("#confirm-no");
    expect(problems).toEqual([]);
  });
});
