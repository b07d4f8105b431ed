// Browser mode end to end: the page loads in Chromium and reaches the backend
// through window.fenrowBridge, the database is created at the current schema,
// every request is answered or refused with the right status, and SIGTERM
// runs the shutdown hook. (A rejecting operation's 422 is covered by
// tests/api_reply_test.cpp until an operation that rejects exists.)
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fenrowBin, launchBrowser, startServer, type FenrowServer } from "./harness";

describe("fenrow --serve", () => {
  let server: FenrowServer;
  let browser: Browser;

  beforeAll(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  it("shows the page, whose bridge answers IsReady, also after a reload", async () => {
    const page = await browser.newPage();
    const policyViolations: string[] = [];
    page.on("console", (message) => {
      if (message.text().includes("Content Security Policy")) policyViolations.push(message.text());
    });

    await page.goto(server.url);
    const ready = await page.evaluate(() => window.fenrowBridge.call("IsReady", []));
    expect(ready).toBe(true);
    // The token leaves the address bar but stays with the tab.
    expect(page.url()).not.toContain("token=");
    await page.reload();
    expect(await page.evaluate(() => window.fenrowBridge.call("GetVersion", []))).toMatch(/^\d+\.\d+\.\d+$/);

    const rejection = await page.evaluate(() =>
      window.fenrowBridge.call("NoSuchOperation", []).then(
        () => "resolved",
        (error: unknown) => (error instanceof Error ? error.message : "not an Error"),
      ),
    );
    expect(rejection).toBe('unknown operation "NoSuchOperation"');
    expect(policyViolations).toEqual([]);
    await page.close();
  });

  it("says the address is incomplete when it is opened without its token, and stops asking", async () => {
    const page = await browser.newPage();
    let apiCalls = 0;
    page.on("request", (request) => {
      if (new URL(request.url()).pathname.startsWith("/api/")) apiCalls += 1;
    });
    await page.goto(`${server.origin}/`);
    await page.waitForSelector('html[data-started="refused"]');
    expect(await page.textContent("h1")).toBe("This address is incomplete");
    expect(await page.textContent("main")).toContain("fenrow --serve printed");
    const callsWhenShown = apiCalls;
    await page.waitForTimeout(500);
    expect(apiCalls).toBe(callsWhenShown);
    expect(callsWhenShown).toBe(1);
    await page.close();
  });

  it("creates the default database at schema version 22", async () => {
    expect(await server.call("GetDBPath")).toBe(server.dbPath);
    expect(existsSync(server.dbPath)).toBe(true);
    const version = execFileSync("sqlite3", ["-readonly", server.dbPath, "SELECT value FROM schema_meta WHERE key = 'version'"], {
      encoding: "utf8",
    });
    expect(version.trim()).toBe("22");
  });

  it("answers each request with the status its case calls for", async () => {
    const host = `127.0.0.1:${server.port}`;
    const bearer = `Bearer ${server.token}`;
    const cases: Array<{ name: string; path: string; headers: Record<string, string>; body?: string; status: number; error?: RegExp }> = [
      { name: "a call", path: "/api/IsReady", headers: { Host: host, Authorization: bearer }, body: "[]", status: 200 },
      { name: "a call from our own page", path: "/api/IsReady", headers: { Host: host, Origin: server.origin, Authorization: bearer }, body: "[]", status: 200 },
      { name: "an unknown operation", path: "/api/Nope", headers: { Host: host, Authorization: bearer }, body: "[]", status: 404, error: /unknown operation "Nope"/ },
      { name: "malformed JSON", path: "/api/SetCurrency", headers: { Host: host, Authorization: bearer }, body: '["EUR"', status: 400, error: /not valid JSON/ },
      { name: "a wrong argument type", path: "/api/SetCurrency", headers: { Host: host, Authorization: bearer }, body: "[42]", status: 400, error: /argument 1 must be a string/ },
      { name: "no token", path: "/api/IsReady", headers: { Host: host }, body: "[]", status: 401 },
      { name: "a wrong token", path: "/api/IsReady", headers: { Host: host, Authorization: `Bearer ${"0".repeat(64)}` }, body: "[]", status: 401 },
      { name: "a rebound host name", path: "/api/IsReady", headers: { Host: `evil.example:${server.port}`, Authorization: bearer }, body: "[]", status: 403 },
      { name: "another port", path: "/", headers: { Host: "127.0.0.1:1" }, status: 403 },
      { name: "a foreign origin", path: "/api/IsReady", headers: { Host: host, Origin: "http://evil.example", Authorization: bearer }, body: "[]", status: 403 },
      { name: "a missing page file", path: "/assets/none.js", headers: { Host: host }, status: 404 },
    ];
    for (const { name, path: requestPath, headers, body, status, error } of cases) {
      const response = await server.request({ method: body === undefined ? "GET" : "POST", path: requestPath, headers, body });
      expect(response.status, name).toBe(status);
      expect(response.headers["access-control-allow-origin"], name).toBeUndefined();
      if (status === 200) expect(response.body, name).toBe("true");
      else expect(JSON.parse(response.body).error, name).toMatch(error ?? /./);
    }
    // Refusals are logged, never with the token.
    expect(server.log()).toContain("refused POST");
    expect(server.log()).not.toContain(server.token);
  });

  it("refuses a body above its call's own limit, or of no stated length, without keeping it", async () => {
    const headers = { Host: `127.0.0.1:${server.port}`, Authorization: `Bearer ${server.token}` };
    const cases: Array<{ path: string; body: string; extra: Record<string, string>; status: number; error: RegExp }> = [
      { path: "/api/SetCurrency", body: `["${"A".repeat(1024 * 1024)}"]`, extra: {}, status: 413, error: /larger than 1 MiB/ },
      { path: "/api/SaveSignature", body: `["${"A".repeat(33 * 1024 * 1024)}"]`, extra: {}, status: 413, error: /larger than 32 MiB/ },
      { path: "/api/SetCurrency", body: '["EUR"]', extra: { "Transfer-Encoding": "chunked" }, status: 411, error: /say how large/ },
    ];
    for (const { path: requestPath, body, extra, status, error } of cases) {
      const response = await server.request({ method: "POST", path: requestPath, headers: { ...headers, ...extra }, body });
      expect(response.status, requestPath).toBe(status);
      expect(JSON.parse(response.body).error, requestPath).toMatch(error);
    }
  });

  it("refuses a body whose length is unclear, and reads nothing after a body it left unread", async () => {
    const host = `127.0.0.1:${server.port}`;
    const head = `POST /api/SetCurrency HTTP/1.1\r\nHost: ${host}\r\nAuthorization: Bearer ${server.token}\r\n`;
    const smuggled = `GET /host.js HTTP/1.1\r\nHost: ${host}\r\n\r\n`;
    const cases = [
      { name: "a length that is no number", text: `${head}Content-Length: abc\r\n\r\n["EUR"]`, status: 400 },
      { name: "two different lengths", text: `${head}Content-Length: 7\r\nContent-Length: 8\r\n\r\n["EUR"] `, status: 400 },
      {
        name: "a chunked body holding a request",
        text: `${head}Transfer-Encoding: chunked\r\n\r\n${smuggled.length.toString(16)}\r\n${smuggled}\r\n0\r\n\r\n`,
        status: 411,
      },
    ];
    for (const { name, text, status } of cases) {
      const answer = await exchangeRaw(server.port, text);
      expect(answer.match(/^HTTP\/1\.1 (\d+)/)?.[1], name).toBe(String(status));
      // One answer, then the connection is closed: nothing sent after the head was read as a request.
      expect(answer.match(/HTTP\/1\.1 \d+/g), name).toHaveLength(1);
    }
  });

  it("refuses a large body, before reading it, while others hold the memory for large bodies", async () => {
    const host = `127.0.0.1:${server.port}`;
    const head = (length: number) =>
      `POST /api/ImportTransfer HTTP/1.1\r\nHost: ${host}\r\nAuthorization: Bearer ${server.token}\r\nContent-Length: ${length}\r\n\r\n`;
    // One client declares 300 MiB and sends it slowly; it holds its share meanwhile.
    const holder = net.connect(server.port, "127.0.0.1", () => holder.write(`${head(300 * 1024 * 1024)}["`));
    holder.on("error", () => {});
    try {
      await new Promise((resolve) => setTimeout(resolve, 500));
      const answer = await exchangeRaw(server.port, head(300 * 1024 * 1024), 3000);
      expect(answer.match(/^HTTP\/1\.1 (\d+)/)?.[1]).toBe("503");
      expect(answer).toMatch(/\r\nRetry-After: \d+\r\n/i);
      expect(answer).toContain("Fenrow is receiving other large files; try again in a moment");
      // Calls of ordinary size are served all the while.
      expect((await server.call("GetVersion")) as string).toMatch(/\d/);
    } finally {
      holder.destroy();
    }
  });

  it("serves the page and the host script with protective headers", async () => {
    const host = `127.0.0.1:${server.port}`;
    const page = await server.request({ path: "/", headers: { Host: host } });
    expect(page.status).toBe(200);
    expect(page.headers["content-type"]).toBe("text/html; charset=utf-8");
    expect(page.headers["content-security-policy"]).toContain("script-src 'self'");
    expect(page.headers["x-content-type-options"]).toBe("nosniff");

    const script = await server.request({ path: "/host.js", headers: { Host: host } });
    expect(script.headers["content-type"]).toBe("text/javascript; charset=utf-8");
    expect(script.headers["cache-control"]).toBe("no-store");
    expect(script.body).toContain("fenrowBridge");
  });

  it("carries every file of frontend/dist, byte for byte, with its media type", async () => {
    const dist = fileURLToPath(new URL("../dist", import.meta.url));
    const types: Record<string, string> = {
      ".html": "text/html; charset=utf-8",
      ".js": "text/javascript; charset=utf-8",
      ".css": "text/css; charset=utf-8",
      ".svg": "image/svg+xml; charset=utf-8",
      ".woff2": "font/woff2",
      ".png": "image/png",
    };
    const files = readdirSync(dist, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile() && !entry.name.endsWith(".map"))
      .map((entry) => path.relative(dist, path.join(entry.parentPath, entry.name)));
    expect(files).toContain("assets/app.js");
    for (const file of files) {
      const response = await server.request({ path: `/${file}`, headers: { Host: `127.0.0.1:${server.port}` } });
      expect(response.status, file).toBe(200);
      expect(response.bytes.equals(readFileSync(path.join(dist, file))), file).toBe(true);
      const type = types[path.extname(file)];
      if (type) expect(response.headers["content-type"], file).toBe(type);
    }
  });

  // Last: it ends this file's server.
  it("runs the shutdown hook on SIGTERM and exits with 0", async () => {
    const opened = path.join(server.cacheHome, "Fenrow", "opened");
    mkdirSync(opened, { recursive: true });
    writeFileSync(path.join(opened, "statement.pdf"), "left open");

    expect(await server.stop()).toBe(0);
    expect(existsSync(opened)).toBe(false);
  });
});

describe("fenrow's command line", () => {
  it.each([
    { args: ["--version"], status: 0, stdout: /^Fenrow \d+\.\d+\.\d+\n$/ },
    { args: ["--help"], status: 0, stdout: /^Usage: fenrow \[--serve \[--port N\]\]/ },
    { args: ["--frobnicate"], status: 2, stdout: /^$/ },
    { args: ["--serve", "--port", "70000"], status: 2, stdout: /^$/ },
    { args: ["--port", "8080"], status: 2, stdout: /^$/ },
  ])("$args exits with $status", ({ args, status, stdout }) => {
    const run = spawnSync(fenrowBin, args, { encoding: "utf8", timeout: 10_000 });
    expect(run.status).toBe(status);
    expect(run.stdout).toMatch(stdout);
    if (status === 2) expect(run.stderr).toContain("Usage: fenrow");
  });
});

describe("fenrow --serve restarting", () => {
  let server: FenrowServer;
  let successor = 0;

  beforeAll(async () => {
    server = await startServer({ faketime: "2026-03-15 10:00:00" });
  });

  afterAll(async () => {
    if (successor) await endProcess(successor);
    await server?.stop();
  });

  it("runs on the clock the harness pinned", () => {
    expect(server.log()).toMatch(/^2026\/03\/15 10:00:\d\d database: /);
  });

  it("hands its address and token over to a new process", async () => {
    expect(await server.call("RestartApp")).toBeNull();
    expect(await server.exited).toBe(0);

    // The page's next call, with the token it already holds, reaches the successor.
    expect(await eventually(() => server.call("IsReady"))).toBe(true);
    // The successor's "listening" line can reach the shared pipe after its first answer.
    const starts = await eventually(async () => {
      const found = [...server.log().matchAll(/listening on .* as process (\d+)/g)].map((match) => Number(match[1]));
      if (found.length < 2) throw new Error(`successor not logged yet: ${found.join(", ")}`);
      return found;
    });
    expect(starts).toHaveLength(2);
    successor = starts[1];
    // The token travelled through the environment, not the command line.
    const commandLine = readFileSync(`/proc/${successor}/cmdline`, "utf8");
    expect(commandLine.split("\0")).toEqual([fenrowBin, "--serve", "--port", String(server.port), ""]);
  });
});

// Retries an action for up to 15 s while it fails (the successor is binding).
async function eventually<T>(action: () => Promise<T>): Promise<T> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    try {
      return await action();
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

// Ends a process this file caused to start (but did not spawn) and waits for it.
async function endProcess(pid: number): Promise<void> {
  try {
    process.kill(pid, "SIGTERM");
  } catch {
    return;
  }
  await eventually(async () => {
    let alive = true;
    try {
      process.kill(pid, 0);
    } catch {
      alive = false;
    }
    if (alive) throw new Error(`process ${pid} is still running`);
  });
}

/**
 * Sends the text on a connection of its own and answers all that comes back
 * until the server closes it, or until the time given runs out.
 */
function exchangeRaw(port: number, text: string, waitMs = 10_000): Promise<string> {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1", () => socket.write(text));
    socket.setTimeout(waitMs, () => socket.destroy());
    let answer = "";
    socket.setEncoding("latin1");
    socket.on("data", (data: string) => (answer += data));
    socket.on("close", () => resolve(answer));
    socket.on("error", reject);
  });
}
