// Browser mode under misbehaving neighbours: local programs that open sockets
// and trickle or stall do not hold up the page's calls and are dropped when
// they fall silent, and a second server on the same database file refuses to
// start instead of writing beside the first. Another program writing to the
// file holds up saves, never reads; a file that cannot be read leaves what
// the page shows in place, under a message.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import net from "node:net";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fenrowBin, launchBrowser, startServer, type FenrowServer } from "./harness";
import { seedHousehold } from "./plan-household";
import { showPage, textOf } from "./record-pages";

// Opens a connection and starts a request whose headers never finish.
function openStalledRequest(port: number): Promise<net.Socket> {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1", () => {
      socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Slow: `);
      resolve(socket);
    });
    socket.once("error", reject);
  });
}

// Resolves with how long the server took to close the socket. The socket must
// be read (resumed) for its end to be seen at all.
function closedAfter(socket: net.Socket, since: number): Promise<number> {
  return new Promise((resolve) => {
    socket.once("close", () => resolve(performance.now() - since));
    socket.resume();
  });
}

describe("fenrow --serve with misbehaving local clients", () => {
  let server: FenrowServer;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    server = await startServer();
    browser = await launchBrowser();
    page = await browser.newPage();
    await page.goto(server.url);
    expect(await page.evaluate(() => window.fenrowBridge.call("IsReady", []))).toBe(true);
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("answers the page within a second while 512 sockets trickle their headers, and ends them on time", async () => {
    const since = performance.now();
    const sockets = await Promise.all(Array.from({ length: 512 }, () => openStalledRequest(server.port)));
    // The server resets them: that is the point, not a failure.
    sockets.forEach((socket) => socket.on("error", () => {}));
    const closed = sockets.map((socket) => closedAfter(socket, since));
    // One byte every 1.5 s keeps every socket inside the read timeout, which
    // counts per read: only the request's whole deadline ends them.
    const trickle = setInterval(() => sockets.forEach((socket) => socket.writable && socket.write("x")), 1500);
    try {
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const started = performance.now();
      const expenses = await page.evaluate(() => window.fenrowBridge.call("GetExpenses", []));
      expect(Array.isArray(expenses)).toBe(true);
      expect(performance.now() - started).toBeLessThan(1000);
      const closedAt = await Promise.all(closed);
      expect(Math.max(...closedAt)).toBeLessThan(9000);
    } finally {
      clearInterval(trickle);
      sockets.forEach((socket) => socket.destroy());
    }
  }, 30_000);

  it("drops connections that go silent, idle or in the middle of their headers", async () => {
    const since = performance.now();
    const stalled = await openStalledRequest(server.port);
    const idle = net.connect(server.port, "127.0.0.1");
    const [stalledFor, idleFor] = await Promise.all([closedAfter(stalled, since), closedAfter(idle, since)]);
    expect(stalledFor).toBeLessThan(5000);
    expect(idleFor).toBeLessThan(5000);
  });

  it("refuses to start a second server on the same database file", async () => {
    const second = spawnSync(fenrowBin, ["--serve", "--port", "0"], {
      env: {
        ...process.env,
        XDG_CONFIG_HOME: server.configHome,
        XDG_CACHE_HOME: server.cacheHome,
        XDG_DATA_HOME: server.dataHome,
        DISPLAY: "",
      },
      encoding: "utf8",
      timeout: 15_000,
    });
    expect(second.status).toBe(1);
    expect(second.stdout).toBe("");
    expect(second.stderr).toContain(`Error: another Fenrow is already using ${server.dbPath}; use the Fenrow that is already running`);
    // The first server carries on.
    expect(await server.call("IsReady")).toBe(true);
  });
});

/**
 * Another program (Python's sqlite3) running statements on the database file
 * and keeping its transaction open until its input is closed.
 */
async function holdWith(dbPath: string, statements: string): Promise<ChildProcess> {
  const script = `import sqlite3, sys\nc = sqlite3.connect(sys.argv[1], isolation_level=None)\nc.executescript(sys.argv[2])\nprint('held', flush=True)\nsys.stdin.read()\n`;
  const holder = spawn("python3", ["-c", script, dbPath, statements], { stdio: ["pipe", "pipe", "inherit"] });
  await once(holder.stdout!, "data");
  return holder;
}

describe("another program on the database", () => {
  let server: FenrowServer;
  let browser: Browser;
  let page: Page;
  let holder: ChildProcess | null = null;

  const release = async () => {
    if (!holder) return;
    holder.stdin!.end();
    await once(holder, "exit");
    holder = null;
  };

  beforeAll(async () => {
    server = await startServer();
    await seedHousehold(server);
    await server.call("GeneratePlan", [2]);
    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
    await page.waitForSelector("#dash-has-plan:not([hidden])");
  });

  afterAll(async () => {
    await release();
    await browser?.close();
    await server?.stop();
  });

  const welcomeShown = () => page.evaluate(() => !document.getElementById("dash-no-plan")!.hidden || document.getElementById("dash-welcome")!.childElementCount > 0);

  it("reads on while it writes, and a save waits for it, then says the database is in use", async () => {
    // The open database logs its changes ahead: a writer elsewhere holds up changes, never reads.
    holder = await holdWith(server.dbPath, "BEGIN EXCLUSIVE; DELETE FROM expenses;");
    const expenses = (await server.call("GetExpenses")) as unknown[];
    expect(expenses.length).toBeGreaterThan(0);
    await expect(server.call("AddExpense", ["Held", 5, "monthly", 1, 0, []])).rejects.toThrow(
      "the database is in use by another program, so the change was not saved",
    );
    await page.click('.nav-item[data-page="dashboard"]');
    await page.waitForSelector("#page-dashboard:not([aria-busy])");
    expect(await page.isHidden("#dash-error")).toBe(true);
    await release();
    expect((await server.call("GetExpenses")) as unknown[]).toHaveLength(expenses.length);
  });

  // Tables taken away by another program stand for any file the database cannot be read from.
  const UNREAD = "Fenrow couldn't read the database: no such table: plans";
  const takeTablesAway = () => holdWith(server.dbPath, "ALTER TABLE plans RENAME TO plans_away; ALTER TABLE expenses RENAME TO expenses_away;");
  const giveTablesBack = () => holdWith(server.dbPath, "ALTER TABLE plans_away RENAME TO plans; ALTER TABLE expenses_away RENAME TO expenses;");

  it("answers reads with an error, and the dashboard keeps its plan under the message", async () => {
    holder = await takeTablesAway();
    await release();
    await expect(server.call("GetExpenses")).rejects.toThrow("no such table: expenses");

    await showPage(page, "expenses");
    const rowsBefore = await page.locator("#exp-table tbody tr").count();
    await page.click('.nav-item[data-page="dashboard"]');
    await page.waitForSelector("#dash-error:not([hidden])", { timeout: 30_000 });
    expect(await textOf(page, "#dash-error")).toBe(UNREAD);
    expect(await page.isVisible("#dash-has-plan")).toBe(true);
    expect(await welcomeShown()).toBe(false);
    expect(await page.locator("#exp-table tbody tr").count()).toBe(rowsBefore);
  });

  it("starts with the message instead of a welcome or empty lists, and reads again once the tables are back", async () => {
    await page.reload();
    await page.waitForSelector("html[data-started]", { timeout: 45_000 });
    await page.waitForSelector("#dash-error:not([hidden])", { timeout: 45_000 });
    expect(await textOf(page, "#dash-error")).toBe(UNREAD);
    expect(await welcomeShown()).toBe(false);
    expect(await page.isVisible("#dash-has-plan")).toBe(false);

    holder = await giveTablesBack();
    await release();
    await showPage(page, "expenses");
    await expect.poll(() => page.locator("#exp-table tbody tr").count()).toBeGreaterThan(0);
    await showPage(page, "dashboard");
    await page.waitForSelector("#dash-has-plan:not([hidden])");
    expect(await page.isHidden("#dash-error")).toBe(true);
  });
});
