// The end-to-end harness: starts `fenrow --serve` on a free port with private
// configuration, cache and data folders (optionally under a faked clock), and
// launches Debian's Chromium through playwright-core, kept off the network.
// One server per test file: start it in beforeAll, stop it in afterAll.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromium, type Browser } from "playwright-core";

// What the host script defines in the page (see hosts/hosts.hpp), for
// tests that call it through page.evaluate.
declare global {
  interface Window {
    fenrowBridge: { call(operation: string, args: unknown[]): Promise<unknown> };
    fenrowRuntime: { browserOpenURL(url: string): void; clipboardSetText(text: string): Promise<boolean> };
  }
}

const frontendDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

/** The program under test: `FENROW_BIN`, else what scripts/test builds. */
export const fenrowBin = process.env.FENROW_BIN
  ? path.resolve(process.env.FENROW_BIN)
  : path.resolve(frontendDir, "../build/fenrow");

// The multi-threaded build of libfaketime, from Debian's faketime package.
const faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

export interface ServerOptions {
  /** Extra environment variables for the server. */
  env?: Record<string, string>;
  /** Starts the server's clock at this local time, e.g. "2026-03-15 10:00:00" (libfaketime). */
  faketime?: string;
  /** A folder to keep the configuration, cache and data folders in (kept after stop). */
  home?: string;
}

export interface RawResponse {
  status: number;
  headers: http.IncomingHttpHeaders;
  body: string;
  bytes: Buffer;
}

export interface RawRequest {
  method?: string;
  path: string;
  headers?: Record<string, string>;
  body?: string | Buffer;
}

export interface FenrowServer {
  /** The address the server printed, token included: what a person would open. */
  url: string;
  origin: string;
  port: number;
  token: string;
  /** The server's process id, for reading its memory from /proc. */
  pid: number;
  configHome: string;
  cacheHome: string;
  dataHome: string;
  /** Where the default database lives. */
  dbPath: string;
  /** Everything the server wrote to standard error so far (its log). */
  log(): string;
  /** Calls an operation directly; resolves with its result, rejects with its error sentence. */
  call(operation: string, args?: unknown[]): Promise<unknown>;
  /** Sends one request with only the headers given (not even Host), for tests of refusals. */
  request(request: RawRequest): Promise<RawResponse>;
  /** Resolves with the exit code once the process has ended by itself or been stopped. */
  exited: Promise<number | null>;
  /** Sends SIGTERM and resolves with the exit code once the process has ended. */
  stop(): Promise<number | null>;
}

// Servers a test file forgot to stop must not outlive it.
const liveServers = new Set<ChildProcess>();
process.once("exit", () => {
  for (const child of liveServers) child.kill("SIGKILL");
});

const addressPattern = /^(http:\/\/127\.0\.0\.1:(\d+))\/#token=([0-9A-Za-z_-]+)$/;

export async function startServer(options: ServerOptions = {}): Promise<FenrowServer> {
  const ownHome = options.home === undefined;
  const home = options.home ?? (await mkdtemp(path.join(os.tmpdir(), "fenrow-e2e-")));
  const configHome = path.join(home, "config");
  const cacheHome = path.join(home, "cache");
  const dataHome = path.join(home, "data");

  const env: NodeJS.ProcessEnv = {
    ...process.env,
    XDG_CONFIG_HOME: configHome,
    XDG_CACHE_HOME: cacheHome,
    XDG_DATA_HOME: dataHome,
    ...options.env,
  };
  // No desktop: dialogs answer as cancelled unless a test scripts them.
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;

  if (options.faketime) {
    // libfaketime loaded directly rather than through the faketime command,
    // which would stand between this harness and the server and not pass on
    // SIGTERM. "@" starts the clock at that moment and lets it run; only the
    // wall clock is faked, so timeouts keep measuring real time.
    env.LD_PRELOAD = faketimeLibrary;
    env.FAKETIME = `@${options.faketime}`;
    env.FAKETIME_DONT_FAKE_MONOTONIC = "1";
  }
  const child = spawn(fenrowBin, ["--serve", "--port", "0"], { env, stdio: ["ignore", "pipe", "pipe"] });

  liveServers.add(child);
  child.once("exit", () => liveServers.delete(child));

  let log = "";
  child.stderr!.setEncoding("utf8");
  child.stderr!.on("data", (text: string) => (log += text));
  const exited = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));

  const address = await readAddress(child, exited, () => log);
  const origin = address[1];
  const port = Number(address[2]);
  const token = address[3];

  const request = (raw: RawRequest) => sendRaw(port, raw);

  return {
    url: address[0],
    origin,
    port,
    token,
    pid: child.pid!,
    configHome,
    cacheHome,
    dataHome,
    dbPath: path.join(configHome, "Fenrow", "fenrow.db"),
    log: () => log,
    async call(operation, args = []) {
      const response = await request({
        method: "POST",
        path: `/api/${operation}`,
        headers: {
          Host: `127.0.0.1:${port}`,
          Authorization: `Bearer ${token}`,
          "Content-Type": "application/json",
        },
        body: JSON.stringify(args),
      });
      const body = response.body ? JSON.parse(response.body) : null;
      if (response.status !== 200) throw new Error(body?.error ?? `status ${response.status}`);
      return body;
    },
    request,
    exited,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      const timer = setTimeout(() => child.kill("SIGKILL"), 15_000);
      const code = await exited;
      clearTimeout(timer);
      if (ownHome) await rm(home, { recursive: true, force: true });
      return code;
    },
  };
}

// Waits for the line with the page's address; fails with the server's log
// when the process ends first or takes too long.
async function readAddress(
  child: ChildProcess,
  exited: Promise<number | null>,
  log: () => string,
): Promise<RegExpMatchArray> {
  const lines = createInterface({ input: child.stdout! });
  const found = new Promise<RegExpMatchArray>((resolve) => {
    lines.on("line", (line) => {
      const match = addressPattern.exec(line.trim());
      if (match) resolve(match);
    });
  });
  let timer: NodeJS.Timeout | undefined;
  const failure = Promise.race([
    exited.then((code) => `fenrow exited with ${code} before printing its address`),
    new Promise<string>((resolve) => (timer = setTimeout(() => resolve("fenrow printed no address within 20 s"), 20_000))),
  ]).then((reason) => {
    child.kill("SIGKILL");
    throw new Error(`${reason} (${fenrowBin})\n${log()}`);
  });
  try {
    return await Promise.race([found, failure]);
  } finally {
    clearTimeout(timer);
    failure.catch(() => {});
  }
}

// node:http lets a test send any Host and Origin, which fetch would not.
function sendRaw(port: number, raw: RawRequest): Promise<RawResponse> {
  return new Promise((resolve, reject) => {
    const outgoing = http.request(
      {
        host: "127.0.0.1",
        port,
        method: raw.method ?? "GET",
        path: raw.path,
        headers: raw.headers,
        setHost: false,
        agent: false,
      },
      (response) => {
        const chunks: Buffer[] = [];
        response.on("data", (chunk: Buffer) => chunks.push(chunk));
        response.on("end", () => {
          const bytes = Buffer.concat(chunks);
          resolve({ status: response.statusCode ?? 0, headers: response.headers, body: bytes.toString("utf8"), bytes });
        });
        response.on("error", reject);
      },
    );
    outgoing.on("error", reject);
    outgoing.end(raw.body);
  });
}

/** Headless Chromium with a fresh profile, kept off the network; `extraArgs` adds switches (a fake camera). */
export function launchBrowser(extraArgs: string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.FENROW_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-default-apps",
      ...extraArgs,
    ],
  });
}
