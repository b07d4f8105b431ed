#!/usr/bin/env node
// Start-up time of browser mode: from starting `fenrow --serve` until the
// page, loaded in headless Chromium, has its IsReady call answered true. One
// cold run on a fresh home creates the database; the warm runs after it start
// the way an everyday start does. Chromium is launched once beforehand and is
// not counted. Prints each figure and the median of the warm runs.
//
// Usage: bench/startup_serve.mjs [build folder] [warm runs]   (defaults: build 7)
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(repo, "frontend", "package.json"));
const { chromium } = require("playwright-core");

const buildDir = path.resolve(repo, process.argv[2] ?? "build");
const warmRuns = Number(process.argv[3] ?? 7);
const program = path.join(buildDir, "fenrow");

const home = mkdtempSync(path.join(os.tmpdir(), "fenrow-bench-"));
const env = {
  ...process.env,
  XDG_CONFIG_HOME: path.join(home, "config"),
  XDG_CACHE_HOME: path.join(home, "cache"),
  XDG_DATA_HOME: path.join(home, "data"),
};
delete env.DISPLAY;
delete env.WAYLAND_DISPLAY;

// Resolves with the printed address, or rejects when the process ends first.
function addressOf(child) {
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).on("line", (line) => {
      if (line.startsWith("http://127.0.0.1:")) resolve(line.trim());
    });
    child.once("exit", (code) => reject(new Error(`fenrow exited with ${code} before printing its address`)));
  });
}

const elapsedSince = (started) => Number(process.hrtime.bigint() - started) / 1e6;

// One start: the milliseconds from process start until the address was
// printed, and until IsReady was true in the page.
async function measure(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const started = process.hrtime.bigint();
  const child = spawn(program, ["--serve", "--port", "0"], { env, stdio: ["ignore", "pipe", "ignore"] });
  try {
    const url = await addressOf(child);
    const listening = elapsedSince(started);
    await page.goto(url, { waitUntil: "commit" });
    await page.waitForFunction(() => typeof window.fenrowBridge === "object", null, { polling: 5 });
    await page.evaluate(async () => {
      while ((await window.fenrowBridge.call("IsReady", [])) !== true) await new Promise((r) => setTimeout(r, 5));
    });
    return { listening, ready: elapsedSince(started) };
  } finally {
    const exited = new Promise((resolve) => child.once("exit", resolve));
    child.kill("SIGTERM");
    await exited;
    await context.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const browser = await chromium.launch({
  executablePath: process.env.FENROW_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps"],
});
try {
  const show = ({ listening, ready }) => `${ready.toFixed(0)} ms (address printed after ${listening.toFixed(0)} ms)`;
  console.log(`cold start (new database): ${show(await measure(browser))}`);
  const warm = [];
  for (let run = 1; run <= warmRuns; run++) {
    warm.push(await measure(browser));
    console.log(`warm start ${run}: ${show(warm.at(-1))}`);
  }
  const medians = { listening: median(warm.map((run) => run.listening)), ready: median(warm.map((run) => run.ready)) };
  console.log(`median of ${warmRuns} warm starts: ${show(medians)}`);
} finally {
  await browser.close();
  rmSync(home, { recursive: true, force: true });
}
