// What the page benchmarks share: `fenrow --serve` started on a fresh home,
// a caller for its operations, headless Chromium, and the median of a run.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(repo, "frontend", "package.json"));
const { chromium } = require("playwright-core");

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** Resolves with the address the server printed, or rejects when the process ends first. */
export function addressOf(child) {
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).on("line", (line) => {
      if (line.startsWith("http://127.0.0.1:")) resolve(line.trim());
    });
    child.once("exit", (code) => reject(new Error(`fenrow exited with ${code} before printing its address`)));
  });
}

/** A fresh home folder and the environment that points the program at it, without a desktop. */
export function freshHome() {
  const home = mkdtempSync(path.join(os.tmpdir(), "fenrow-bench-"));
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_DATA_HOME: path.join(home, "data"),
  };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  return { home, env };
}

/** Headless Chromium as the benchmarks run it. */
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.FENROW_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-default-apps"],
  });
}

/**
 * Starts the server of the build folder on a fresh home and Chromium beside
 * it; `stop` ends both and removes the home.
 */
export async function startSession(buildDir) {
  const { home, env } = freshHome();
  const child = spawn(path.join(buildDir, "fenrow"), ["--serve", "--port", "0"], { env, stdio: ["ignore", "pipe", "ignore"] });
  const browser = await launchChromium();
  const stop = async () => {
    await browser.close();
    child.kill("SIGTERM");
    rmSync(home, { recursive: true, force: true });
  };
  try {
    const url = await addressOf(child);
    const { origin, hash } = new URL(url);
    const token = hash.replace("#token=", "");
    const call = async (operation, args = []) => {
      const response = await fetch(`${origin}/api/${operation}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
        body: JSON.stringify(args),
      });
      if (!response.ok) throw new Error(`${operation}: status ${response.status}`);
      return response.json();
    };
    return { url, call, browser, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
