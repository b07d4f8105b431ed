// What the record-page tests share: a household emptied or filled through
// the backend, opening a page once its lists have been drawn, and reading
// tables, statistic cards and the dialogs' error lines as text.
import type { Browser, Page } from "playwright-core";
import { launchBrowser, startServer, type FenrowServer } from "./harness";

const KINDS: Array<[list: string, remove: string]> = [
  ["GetExpenses", "DeleteExpense"],
  ["GetIncome", "DeleteIncome"],
  ["GetBankAccounts", "DeleteBankAccount"],
  ["GetCreditCards", "DeleteCreditCard"],
  ["GetLoans", "DeleteLoan"],
  ["GetTags", "DeleteTag"],
];

export interface RecordPageSession {
  server: FenrowServer;
  browser: Browser;
  page: Page;
}

/**
 * Starts a server on an emptied household, opens the page at 1440 × 800 and
 * shows one of its pages. With `today`, both clocks are pinned to that moment:
 * the server's through faketime, the page's through Playwright.
 */
export async function openRecordPage(name: string, today?: Date): Promise<RecordPageSession> {
  const server = await startServer(today ? { faketime: faketimeText(today) } : {});
  await emptyHousehold(server);
  const browser = await launchBrowser();
  const page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
  forwardPageProblems(page);
  if (today) await page.clock.setFixedTime(today);
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  await showPage(page, name);
  return { server, browser, page };
}

function faketimeText(when: Date): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())} ${two(when.getHours())}:${two(when.getMinutes())}:${two(when.getSeconds())}`;
}

/** Deletes every record (a new database starts with sample expenses). */
export async function emptyHousehold(server: FenrowServer): Promise<void> {
  for (const [list, remove] of KINDS) {
    for (const record of (await server.call(list)) as Array<{ id: string }>) await server.call(remove, [record.id]);
  }
}

/** Loads the page afresh (so it reads what the backend holds) and opens one of its pages. */
export async function openPage(page: Page, name: string): Promise<void> {
  await page.reload();
  await page.waitForSelector("html[data-started]");
  await showPage(page, name);
}

/** Switches to a page by its sidebar entry, without reloading. */
export async function showPage(page: Page, name: string): Promise<void> {
  await page.click(`.nav-item[data-page="${name}"]`);
  // The page is marked busy until it has read what it shows.
  await page.waitForSelector(`#page-${name}:not([hidden]):not([aria-busy])`);
}

/** The text of each cell of each body row of a table as shown, blanks squeezed. */
export function tableRows(page: Page, tableId: string): Promise<string[][]> {
  return page.$$eval(`#${tableId} tbody tr`, (rows) =>
    rows.map((row) =>
      Array.from((row as HTMLTableRowElement).cells).map((cell) => cell.innerText.replace(/\s+/g, " ").trim()),
    ),
  );
}

/** The names in a table's rows, in the order shown. */
export function rowNames(page: Page, tableId: string): Promise<string[]> {
  return page.$$eval(`#${tableId} tbody .record-name`, (names) => names.map((name) => name.textContent ?? ""));
}

/** The row whose name is exactly this text. */
export function rowOf(page: Page, tableId: string, name: string) {
  return page.locator(`#${tableId} tbody tr`).filter({ has: page.locator(".record-name", { hasText: name }) }).first();
}

/** The texts of the error lines showing inside an element. */
export function shownErrors(page: Page, within: string): Promise<string[]> {
  return page.$$eval(`${within} .field-error`, (lines) =>
    lines.filter((line) => (line as HTMLElement).offsetParent !== null).map((line) => line.textContent ?? ""),
  );
}

/** Text content with Intl's no-break spaces made plain. */
export async function textOf(page: Page, selector: string): Promise<string> {
  return ((await page.textContent(selector)) ?? "").replace(/[\u00a0\u202f]/g, " ").trim();
}

/** Repeats the page's warnings and errors in the test's output, where a failing step can be explained. */
export function forwardPageProblems(page: Page): void {
  page.on("console", (message) => {
    if (message.type() === "warning" || message.type() === "error") console.warn(`page ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => console.warn(`page error: ${error.message}`));
}
