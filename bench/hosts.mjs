#!/usr/bin/env node
// Start-up, memory and bridge figures of both hosts, each beside its floor,
// floor and subject interleaved in one run so that a busy machine slows both
// alike. Run by bench/run inside Xvfb; prints one JSON object on stdout:
//
//   serveFirstAnswer: `fenrow --serve` from process start to its first answered
//     call, against bench_serve_floor (a bare cpp-httplib server);
//   windowStart, windowMemory, windowPrivateMemory: the native window from
//     process start to IsReady true in the page, and the process tree's PSS
//     and private memory a moment later, against
//     bench_window_floor (a bare GTK + WebKitGTK window posting one message);
//   bridgeWindow, bridgeServe: bench/bridge_calls.js in the page of each host;
//     in the browser also its IsReady loop against bench_serve_floor.
//
// Both hosts start on a realistic household (20 expenses, 3 incomes, 2 cards,
// 2 loans, a 6-period weekly plan) made beforehand.
//
// Usage: bench/hosts.mjs build-folder runs
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { seedHousehold } from "./household.mjs";
import { launchChromium, median, repo } from "./serve_session.mjs";

const buildDir = path.resolve(process.argv[2] ?? "build");
const runs = Number(process.argv[3] ?? 7);
const program = (name) => path.join(buildDir, name);
const bridgeScript = path.join(repo, "bench", "bridge_calls.js");
const WINDOW_READY = 'bridge: IsReady -> {"result":true}';
// The window's memory is read this long after it is ready, once the page has settled.
const SETTLE_MS = 1500;

const scratch = mkdtempSync(path.join(os.tmpdir(), "fenrow-bench-"));

function homeEnvironment(name) {
  const home = path.join(scratch, name);
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_DATA_HOME: path.join(home, "data"),
  };
}

function withoutDisplay(env) {
  const copy = { ...env };
  delete copy.DISPLAY;
  delete copy.WAYLAND_DISPLAY;
  return copy;
}

const now = () => process.hrtime.bigint();
const msSince = (started) => Number(now() - started) / 1e6;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves with the first line of the stream that passes the test; rejects
// when the process ends first.
function lineFrom(child, stream, test) {
  return new Promise((resolve, reject) => {
    createInterface({ input: stream }).on("line", (line) => {
      if (test(line)) resolve(line.trim());
    });
    child.once("exit", (code) => reject(new Error(`${child.spawnfile} ended (${code}) before it was ready`)));
  });
}

async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await exited;
}

function post(address, operation, args = []) {
  const url = new URL(address);
  const token = new URLSearchParams(url.hash.slice(1)).get("token");
  const body = JSON.stringify(args);
  return new Promise((resolve, reject) => {
    const request = http.request(
      {
        host: "127.0.0.1",
        port: url.port,
        method: "POST",
        path: `/api/${operation}`,
        headers: { Host: url.host, Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      },
      (response) => {
        let text = "";
        response.setEncoding("utf8");
        response.on("data", (chunk) => (text += chunk));
        response.on("end", () =>
          response.statusCode === 200 ? resolve(JSON.parse(text)) : reject(new Error(`${operation}: ${text}`)));
      },
    );
    request.on("error", reject);
    request.end(body);
  });
}

async function startServer(executable, args, env) {
  const child = spawn(executable, args, { env: withoutDisplay(env), stdio: ["ignore", "pipe", "ignore"] });
  const address = await lineFrom(child, child.stdout, (line) => line.startsWith("http://127.0.0.1:"));
  return { child, address };
}

async function makeHousehold(env) {
  const { child, address } = await startServer(program("fenrow"), ["--serve"], env);
  try {
    const call = (operation, args) => post(address, operation, args);
    await seedHousehold(call);
  } finally {
    await stop(child);
  }
}

// Process start to first answered call, for a server printing its address.
async function firstAnswer(executable, args, env) {
  const started = now();
  const { child, address } = await startServer(executable, args, env);
  try {
    if ((await post(address, "IsReady")) !== true) throw new Error(`${executable}: IsReady was not true`);
    return msSince(started);
  } finally {
    await stop(child);
  }
}

// Every process below the given one, itself included.
function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// The process tree's memory in MiB: its proportional set size (shared pages
// divided among the processes mapping them), and its private pages alone,
// which other programs using the same libraries cannot change.
function treeMemoryMiB(root) {
  const field = (rollup, name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
  let pss = 0;
  let private_ = 0;
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      pss += field(rollup, "Pss");
      private_ += field(rollup, "Private_Clean") + field(rollup, "Private_Dirty");
    } catch {
      // the process ended meanwhile
    }
  }
  return { pssMiB: pss / 1024, privateMiB: private_ / 1024 };
}

// Process start to the ready line on stderr, and the tree's memory once settled.
async function windowStart(executable, readyLine, env) {
  const started = now();
  const child = spawn(executable, [], { env, stdio: ["ignore", "ignore", "pipe"] });
  try {
    await lineFrom(child, child.stderr, (line) => line.includes(readyLine));
    const ms = msSince(started);
    await sleep(SETTLE_MS);
    return { ms, ...treeMemoryMiB(child.pid) };
  } finally {
    await stop(child);
  }
}

// Runs floor and subject alternately; answers the median of each.
async function interleaved(floor, subject) {
  const floorRuns = [];
  const subjectRuns = [];
  for (let run = 0; run < runs; run++) {
    floorRuns.push(await floor());
    subjectRuns.push(await subject());
  }
  return { floorRuns, subjectRuns };
}

function percentiles(figures) {
  return { p50: figures.p50, p99: figures.p99 };
}

async function bridgeInWindow() {
  const env = homeEnvironment("bridge-window");
  const child = spawn(program("bench_window_bridge"), [bridgeScript], { env, stdio: ["ignore", "pipe", "ignore"] });
  const line = await lineFrom(child, child.stdout, (text) => text.startsWith("{") || text.startsWith("FAIL"));
  await new Promise((resolve) => (child.exitCode === null ? child.once("exit", resolve) : resolve()));
  if (line.startsWith("FAIL")) throw new Error(`window bridge: ${line}`);
  const figures = JSON.parse(line);
  return { isReady: percentiles(figures.isReady), expenses: percentiles(figures.expenses) };
}

// The floor of a browser bridge call: the same fetch, with nothing else
// around it, answered by bench_serve_floor.
async function floorBridgeInBrowser(browser) {
  const { child, address } = await startServer(program("bench_serve_floor"), [], homeEnvironment("floor"));
  try {
    const page = await browser.newPage();
    await page.goto(address);
    await page.evaluate(readFileSync(bridgeScript, "utf8"));
    return await page.evaluate(() => {
      const call = async (operation, args) =>
        (await fetch(`/api/${operation}`, { method: "POST", body: JSON.stringify(args), cache: "no-store" })).json();
      return window.measureIsReady({ call });
    });
  } finally {
    await stop(child);
  }
}

async function bridgeInBrowser() {
  const env = homeEnvironment("bridge-serve");
  const browser = await launchChromium();
  const floor = await floorBridgeInBrowser(browser);
  const { child, address } = await startServer(program("fenrow"), ["--serve"], env);
  try {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitForFunction(() => typeof window.fenrowBridge === "object");
    await page.evaluate(async () => {
      while ((await window.fenrowBridge.call("IsReady", [])) !== true) await new Promise((r) => setTimeout(r, 10));
    });
    await sleep(SETTLE_MS);  // the page's own start-up loads are done
    await page.evaluate(readFileSync(bridgeScript, "utf8"));
    const figures = await page.evaluate(() => window.measureBridge());
    return { isReady: percentiles(figures.isReady), expenses: percentiles(figures.expenses), floorIsReady: floor };
  } finally {
    await stop(child);
    await browser.close();
  }
}

try {
  const household = homeEnvironment("household");
  await makeHousehold(household);
  const floorHome = homeEnvironment("floor");

  // One start of each, not counted: the web view's data and caches are made.
  await windowStart(program("bench_window_floor"), "ready", floorHome);
  await windowStart(program("fenrow"), WINDOW_READY, { ...household, FENROW_LOG_BRIDGE: "1" });
  const window = await interleaved(
    () => windowStart(program("bench_window_floor"), "ready", floorHome),
    () => windowStart(program("fenrow"), WINDOW_READY, { ...household, FENROW_LOG_BRIDGE: "1" }),
  );

  await firstAnswer(program("bench_serve_floor"), [], floorHome);
  const serve = await interleaved(
    () => firstAnswer(program("bench_serve_floor"), [], floorHome),
    () => firstAnswer(program("fenrow"), ["--serve"], household),
  );

  const result = {
    runs,
    serveFirstAnswer: { subject: median(serve.subjectRuns), floor: median(serve.floorRuns) },
    windowStart: {
      subject: median(window.subjectRuns.map((run) => run.ms)),
      floor: median(window.floorRuns.map((run) => run.ms)),
    },
    windowMemory: {
      subject: median(window.subjectRuns.map((run) => run.pssMiB)),
      floor: median(window.floorRuns.map((run) => run.pssMiB)),
    },
    windowPrivateMemory: {
      subject: median(window.subjectRuns.map((run) => run.privateMiB)),
      floor: median(window.floorRuns.map((run) => run.privateMiB)),
    },
    bridgeWindow: await bridgeInWindow(),
    bridgeServe: await bridgeInBrowser(),
  };
  console.log(JSON.stringify(result));
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
