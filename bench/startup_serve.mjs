#!/usr/bin/env node
// Start-up time of browser mode: from starting `fenrow --serve` until the
// page, loaded in headless Chromium, has its IsReady call answered true. One
// cold run on a fresh home creates the database; the warm runs after it start
// the way an everyday start does. Chromium is launched once beforehand and is
// not counted. Prints each figure and the median of the warm runs.
//
// Usage: bench/startup_serve.mjs [build folder] [warm runs]   (defaults: build 7)
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";
import path from "node:path";
import { addressOf, freshHome, launchChromium, median, repo } from "./serve_session.mjs";

const buildDir = path.resolve(repo, process.argv[2] ?? "build");
const warmRuns = Number(process.argv[3] ?? 7);
const program = path.join(buildDir, "fenrow");

const { home, env } = freshHome();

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

const browser = await launchChromium();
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
