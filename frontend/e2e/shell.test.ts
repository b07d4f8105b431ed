// The page frame against a real `fenrow --serve`: navigation and headings,
// pages loaded the first time they are shown, the remembered table sort (and garbage under its storage key), window-size
// reporting, web links, and a backend that fails some calls.
import { readFile } from "node:fs/promises";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, startServer } from "./harness";
import { showPage } from "./record-pages";

type Server = Awaited<ReturnType<typeof startServer>>;

let server: Server;
let browser: Browser;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

async function openPage(options: { width?: number; height?: number; initScript?: string } = {}): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: options.width ?? 1440, height: options.height ?? 800 } });
  const page = await context.newPage();
  if (options.initScript) await page.addInitScript(options.initScript);
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  return page;
}

async function reload(page: Page): Promise<void> {
  await page.reload();
  await page.waitForSelector("html[data-started]");
}

/** The pages every household has; the tool pages appear only when switched on. */
const ALWAYS_SHOWN = [
  ["dashboard", "Dashboard"],
  ["health", "Financial Health"],
  ["expenses", "Expenses"],
  ["income", "Income"],
  ["accounts", "Accounts"],
  ["cards", "Credit Cards"],
  ["loans", "Loans"],
  ["settings", "Settings"],
] as const;

describe("navigation", () => {
  it("shows one page at a time with its heading in capitals and its breadcrumb", async () => {
    const page = await openPage();
    expect(await page.title()).toBe("Fenrow");
    expect(await page.textContent("#page-heading")).toBe("DASHBOARD");
    for (const [name, title] of ALWAYS_SHOWN) {
      await page.click(`.nav-item[data-page="${name}"]`);
      expect(await page.textContent("#page-heading")).toBe(title.toUpperCase());
      expect(await page.textContent("#breadcrumb-leaf")).toBe(title);
      const shown = await page.$$eval("#content > .page", (pages) => pages.filter((p) => !(p as HTMLElement).hidden).map((p) => p.id));
      expect(shown).toEqual([`page-${name}`]);
      const active = await page.$$eval(".nav-item.active", (items) => items.map((i) => [(i as HTMLElement).dataset.page, i.getAttribute("aria-current")]));
      expect(active).toEqual([[name, "page"]]);
    }
    // The trail names the dashboard once on the dashboard, and leads from it elsewhere.
    const trail = () => page.$$eval(".breadcrumb > *", (parts) => parts.filter((part) => !(part as HTMLElement).hidden).map((part) => part.textContent).join(" "));
    await page.click('.nav-item[data-page="dashboard"]');
    expect(await trail()).toBe("Dashboard");
    await page.click('.nav-item[data-page="income"]');
    expect(await trail()).toBe("Dashboard › Income");
    await page.context().close();
  });

  it("is reachable from the keyboard", async () => {
    const page = await openPage();
    await page.focus('.nav-item[data-page="income"]');
    await page.keyboard.press("Enter");
    expect(await page.textContent("#page-heading")).toBe("INCOME");
    await page.waitForSelector("#page-income:not([aria-busy])");
    // The heading takes the focus, so Tab goes on into the page just opened.
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("page-heading");
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.closest(".page")?.id)).toBe("page-income");
    await page.context().close();
  });
});

describe("pages loaded when first shown", () => {
  it("places a page's markup and code once, on its first visit, and the QR transfer's only when a transfer opens", async () => {
    const context = await browser.newContext({ viewport: { width: 1440, height: 800 } });
    const page = await context.newPage();
    const chunks: string[] = [];
    page.on("request", (request) => {
      const file = new URL(request.url()).pathname;
      if (file.includes("/assets/chunks/")) chunks.push(path.basename(file));
    });
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
    const placedPages = () => page.$$eval("#content > .page", (pages) => pages.filter((p) => p.childElementCount > 0).map((p) => p.id));
    expect(await placedPages()).toEqual(["page-dashboard"]);
    expect(await page.$("#exp-modal")).toBeNull();
    const atStart = chunks.length;

    await page.click('.nav-item[data-page="expenses"]');
    await page.waitForSelector("#page-expenses:not([aria-busy]) #exp-btn-add");
    expect(chunks.length).toBeGreaterThan(atStart);
    expect(await placedPages()).toEqual(["page-dashboard", "page-expenses"]);
    const afterFirstVisit = chunks.length;
    await page.click('.nav-item[data-page="dashboard"]');
    await page.click('.nav-item[data-page="expenses"]');
    await page.click("#exp-btn-add");
    await page.waitForSelector("#exp-modal[open]");
    expect(await page.$$eval("#exp-modal, #exp-btn-add", (found) => found.length)).toBe(2);
    expect(chunks.length).toBe(afterFirstVisit);
    await page.keyboard.press("Escape");

    expect(chunks.some((name) => name.startsWith("transfer-dialogs-"))).toBe(false);
    await page.click("#db-manage-btn");
    await page.click("#db-send-btn");
    await page.waitForSelector("#tx-send-modal[open]");
    expect(chunks.some((name) => name.startsWith("transfer-dialogs-"))).toBe(true);
    await context.close();
  });

  it("says when a page's code could not be loaded, and loads it when chosen again", async () => {
    const page = await openPage();
    await page.route("**/assets/chunks/page-*.js", (route) => route.abort());
    await page.click('.nav-item[data-page="income"]');
    await expect.poll(() => page.textContent("#app-notice")).toBe("Couldn't open Income. Choose it again to retry.");
    expect(await page.$("#inc-btn-add")).toBeNull();
    await page.unroute("**/assets/chunks/page-*.js");
    await page.click('.nav-item[data-page="income"]');
    await page.waitForSelector("#page-income:not([aria-busy]) #inc-btn-add");
    await page.context().close();
  });
});

describe("table sort", () => {
  const storedSort = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem("fenrow:tableSort") ?? "null"));
  const sortedHeaders = (page: Page, table: string) =>
    page.$$eval(`#${table} th[aria-sort]`, (cells) => cells.map((c) => [(c as HTMLElement).dataset.sort, c.getAttribute("aria-sort")]));

  // Each page is placed the first time it is shown: the tables are there once their pages were.
  const reloadAndShowTables = async (page: Page) => {
    await reload(page);
    for (const name of ["expenses", "cards", "loans"]) await showPage(page, name);
  };
  const reloadOnExpenses = async (page: Page) => {
    await reload(page);
    await showPage(page, "expenses");
  };

  it("cycles the expense amount column and keeps each state across a reload", async () => {
    await server.call("AddExpense", ["Rent", 1200, "monthly", 1, 0, []]);
    const page = await openPage();
    await showPage(page, "expenses");
    expect(await sortedHeaders(page, "exp-table")).toEqual([["amount", "descending"]]);

    await page.click('#exp-table th[data-sort="amount"] .th-sort');
    expect(await sortedHeaders(page, "exp-table")).toEqual([["amount", "ascending"]]);
    expect((await storedSort(page)).exp).toEqual({ key: "amount", dir: "asc" });
    await reloadOnExpenses(page);
    expect(await sortedHeaders(page, "exp-table")).toEqual([["amount", "ascending"]]);

    await page.click('#exp-table th[data-sort="amount"] .th-sort');
    expect(await sortedHeaders(page, "exp-table")).toEqual([]);
    expect((await storedSort(page)).exp.key).toBeNull();
    await reloadOnExpenses(page);
    expect(await sortedHeaders(page, "exp-table")).toEqual([]);

    await page.click('#exp-table th[data-sort="amount"] .th-sort');
    expect(await sortedHeaders(page, "exp-table")).toEqual([["amount", "descending"]]);
    const classes = await page.getAttribute('#exp-table th[data-sort="amount"]', "class");
    expect(classes).toContain("th-sorted-desc");
    await page.context().close();
  });

  it("ignores garbage under the storage key and entries that do not fit their table", async () => {
    const page = await openPage();
    await page.evaluate(() => localStorage.setItem("fenrow:tableSort", "{definitely not json"));
    await reloadAndShowTables(page);
    expect(await sortedHeaders(page, "exp-table")).toEqual([["amount", "descending"]]);
    expect(await sortedHeaders(page, "cc-table")).toEqual([]);

    await page.evaluate(() =>
      localStorage.setItem("fenrow:tableSort", JSON.stringify({ exp: { key: "limit", dir: "asc" }, cc: { key: "apr", dir: "asc" }, loan: 7 })),
    );
    await reloadAndShowTables(page);
    expect(await sortedHeaders(page, "exp-table")).toEqual([["amount", "descending"]]);
    expect(await sortedHeaders(page, "cc-table")).toEqual([["apr", "ascending"]]);
    expect(await sortedHeaders(page, "loan-table")).toEqual([]);

    // A click writes a whole, valid state again.
    await page.click('.nav-item[data-page="expenses"]');
    await page.click('#exp-table th[data-sort="name"] .th-sort');
    const stored = await storedSort(page);
    expect(stored.exp).toEqual({ key: "name", dir: "asc" });
    expect(stored.cc).toEqual({ key: "apr", dir: "asc" });
    expect(stored.loan).toEqual({ key: null, dir: "asc" });
    await page.context().close();
  });
});

describe("the window", () => {
  it("reports its size once resizing has settled, which browser mode keeps out of window.json", async () => {
    const page = await openPage({ width: 1200, height: 760 });
    const reported = page.waitForResponse((response) => response.url().endsWith("/api/SaveWindowState"));
    await page.setViewportSize({ width: 1000, height: 700 });
    expect(JSON.parse((await reported).request().postData() ?? "[]").slice(0, 2)).toEqual([1000, 700]);
    // The call is answered; a browser tab's size must not size (or maximise) the next native window.
    const windowFile = path.join(server.configHome, "Fenrow", "window.json");
    expect(await readFile(windowFile, "utf8").catch(() => "absent")).toBe("absent");
    await page.context().close();
  });

  it("opens web links in a browser tab of their own rather than leaving the page", async () => {
    const page = await openPage();
    await page.context().route("https://fenrow.app/**", (route) => route.fulfill({ contentType: "text/html", body: "<title>Support</title>" }));
    await page.click('.nav-item[data-page="settings"]');
    const before = page.url();
    const [opened] = await Promise.all([page.context().waitForEvent("page"), page.click(".card-support a")]);
    await opened.waitForLoadState();
    expect(opened.url()).toBe("https://fenrow.app/support");
    expect(page.url()).toBe(before);
    await page.context().close();
  });
});

describe("a failing backend", () => {
  it("leaves the page usable when record, settings and save calls fail", async () => {
    const failing = ["GetCurrency", "GetExpenses", "GetTags", "GetToolSettings", "GetPaydaySettings", "SaveToolSettings"];
    const failed: string[] = [];
    const context = await browser.newContext({ viewport: { width: 1440, height: 800 } });
    // The backend answers these operations with an error, as it does when it cannot serve them.
    await context.route(/\/api\/(\w+)$/, (route) => {
      const operation = /\/api\/(\w+)$/.exec(route.request().url())?.[1] ?? "";
      if (!failing.includes(operation)) return route.fallback();
      failed.push(operation);
      return route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: "the backend is not answering" }) });
    });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
    expect(failed).toEqual(expect.arrayContaining(["GetCurrency", "GetExpenses", "GetTags", "GetToolSettings"]));

    await page.click('.nav-item[data-page="settings"]');
    expect(await page.textContent("#page-heading")).toBe("SETTINGS");
    await page.waitForSelector("#page-settings:not([aria-busy])");
    await page.waitForFunction(() => document.getElementById("about-version")?.textContent !== "—");
    expect(await page.textContent("#set-currency-example")).toBe("e.g. $1,234.56");
    expect(await page.inputValue("#set-frequency")).toBe("");

    // A tool switch whose save fails flips back, says so, and leaves the sidebar alone.
    await page.click("#tool-checks-toggle");
    await expect.poll(() => failed.includes("SaveToolSettings")).toBe(true);
    await expect.poll(() => page.isChecked("#tool-checks-toggle")).toBe(false);
    expect(await page.textContent("#app-notice")).toBe("Couldn't change the tools: the backend is not answering");
    expect(await page.isHidden("#nav-item-checks")).toBe(true);

    // Everything else still works.
    await page.selectOption("#set-frequency", "monthly");
    await page.selectOption("#set-day-monthly", "15");
    await page.click("#set-save-btn");
    await page.waitForSelector("#set-saved", { state: "visible" });
    expect(await server.call("GetPaydaySettings", [])).toEqual({ frequency: "monthly", day1: 15, day2: 0, anchor: "", adjust: "" });
    await page.click('.nav-item[data-page="loans"]');
    expect(await page.textContent("#page-heading")).toBe("LOANS");
    await context.close();
  });
});
