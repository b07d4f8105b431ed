// What the negotiation pages' end-to-end tests share: a server on a pinned
// day with only the negotiation tool switched on, a collector with two
// accounts, Chromium on the page with its clock pinned, and screenshots on
// demand.
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { emptyHousehold, forwardPageProblems, showPage } from "./record-pages";

export const NEGOTIATIONS_TODAY = new Date(2026, 2, 10, 10, 0, 0);

/** A server on 10 March 2026 with an empty household and the negotiation tracker switched on. */
export async function startNegotiationServer(): Promise<FenrowServer> {
  const server = await startServer({ faketime: "2026-03-10 10:00:00" });
  await emptyHousehold(server);
  await server.call("SaveToolSettings", [false, false, false, false, true]);
  return server;
}

/** Acme Recovery for Ann Lee with two accounts (Big Bank A-1 $1,000, Card Co B-2 $2,000), as stored. */
export async function addAcmeRecovery(server: FenrowServer, address = ""): Promise<{ id: string; accounts: Array<{ id: string }> }> {
  const [record] = (await server.call("SaveNegotiation", [
    {
      id: "", collector: "Acme Recovery", person: "Ann Lee", reference: "", originalCreditor: "", claimed: 0, status: "open", nextStep: "",
      phone: "", email: "", address, notes: "", createdAt: "", updatedAt: "", entries: [],
      accounts: [
        { id: "", originalCreditor: "Big Bank", reference: "A-1", claimed: 1000, resolved: false },
        { id: "", originalCreditor: "Card Co", reference: "B-2", claimed: 2000, resolved: false },
      ],
    },
  ])) as Array<{ id: string; accounts: Array<{ id: string }> }>;
  return record;
}

/** Chromium at 1440 × 800 on the negotiations page, its clock pinned to the server's day. */
export async function openNegotiationsPage(
  server: FenrowServer,
  options: { clipboard?: boolean } = {},
): Promise<{ browser: Browser; page: Page }> {
  const browser = await launchBrowser();
  const page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
  forwardPageProblems(page);
  await page.clock.setFixedTime(NEGOTIATIONS_TODAY);
  if (options.clipboard) await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.origin });
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  await showPage(page, "negotiations");
  return { browser, page };
}

/** Opens the first collector of the list in the detail view. */
export async function openFirstCollector(page: Page): Promise<void> {
  await page.locator("#neg-table tbody tr").first().click();
  await page.waitForSelector("#neg-detail-view:not([hidden])");
}

/** With FENROW_SCREENSHOTS set to a folder, photographs the page at each size (the first is kept). */
export async function photograph(page: Page, name: string, sizes: Array<[number, number]> = [[1440, 800], [800, 500]]): Promise<void> {
  const folder = process.env.FENROW_SCREENSHOTS;
  if (!folder) return;
  const [first] = sizes;
  for (const [width, height] of sizes) {
    await page.setViewportSize({ width, height });
    await page.screenshot({ path: path.join(folder, `negotiations-${name}-${width}x${height}.png`) });
  }
  await page.setViewportSize({ width: first[0], height: first[1] });
}
