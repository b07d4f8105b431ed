#!/usr/bin/env node
// Opening a collector with a long history in headless Chromium against
// `fenrow --serve`: 200 entries, 100 of them with a picture attached.
//
// - open: from the click on the collector's row to the end of layout with its
//   detail view and whole history drawn (previews not yet there). Floor: the
//   same finished detail markup set with innerHTML and laid out.
// - previews: from that click (first opening only, nothing cached) until
//   every history chip shows its preview image. Reported, no target.
//
// Prints the median of "open" over the runs, its floor, the ratio and the target.
// Usage: bench/negotiation_history.mjs [build folder] [runs]   (defaults: build 15)
import path from "node:path";
import { median, repo, startSession } from "./serve_session.mjs";

const buildDir = path.resolve(repo, process.argv[2] ?? "build");
const runs = Number(process.argv[3] ?? 15);
const ENTRIES = 200;
const WITH_PICTURE = 100;
const TARGET_MS = 100;
// A 2 × 2 PNG, as content and as preview.
const PNG = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGMwTjsDRAwQCgAktgWVJrpF5QAAAABJRU5ErkJggg==";

/** One collector with two accounts and its long history. */
async function seed(call) {
  await call("SaveToolSettings", [false, false, false, false, true]);
  const [record] = await call("SaveNegotiation", [{
    id: "", collector: "Acme Recovery", person: "Ann Lee", reference: "", originalCreditor: "", claimed: 0, status: "negotiating",
    nextStep: "", phone: "", email: "", address: "", notes: "", createdAt: "", updatedAt: "", entries: [],
    accounts: [
      { id: "", originalCreditor: "Big Bank", reference: "A-1", claimed: 1000, resolved: false },
      { id: "", originalCreditor: "Card Co", reference: "B-2", claimed: 2000, resolved: false },
    ],
  }]);
  for (let n = 0; n < ENTRIES; n++) {
    const day = new Date(2025, 0, 1 + n);
    const date = `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, "0")}-${String(day.getDate()).padStart(2, "0")}`;
    const entry = {
      id: "", negotiationId: record.id, accountId: record.accounts[n % 2].id, date, direction: n % 3 ? "them" : "us",
      channel: ["letter", "phone", "email"][n % 3], summary: `Contact number ${n + 1}\nwith a second line of detail.`,
      offerAmount: n % 5 === 0 ? 300 + n : 0, offerPayments: n % 5 === 0 ? 1 + (n % 4) : 0, offerStatus: n % 5 === 0 ? "open" : "",
      deadline: n % 7 === 0 ? date : "", deadlineLabel: "", deadlineDone: n % 14 === 0, createdAt: "", attachments: [],
    };
    const added = n < WITH_PICTURE ? [{ name: `scan-${n + 1}.png`, mime: "image/png", data: PNG, thumb: PNG }] : [];
    await call("SaveNegotiationEntry", [entry, added, []]);
  }
}

async function measureOpen(page) {
  return page.evaluate(() => {
    document.getElementById("neg-back").click();
    void document.body.offsetHeight;
    const row = document.querySelector("#neg-table tbody tr");
    const start = performance.now();
    row.click();
    document.getElementById("neg-d-history").getBoundingClientRect();
    void document.body.offsetHeight;
    return performance.now() - start;
  });
}

async function measureFloor(page) {
  return page.evaluate(() => {
    const view = document.getElementById("neg-detail-view");
    const markup = view.innerHTML;
    const copy = document.createElement("div");
    view.after(copy);
    void document.body.offsetHeight;
    const start = performance.now();
    copy.innerHTML = markup;
    copy.getBoundingClientRect();
    void document.body.offsetHeight;
    const time = performance.now() - start;
    copy.remove();
    return time;
  });
}

const { url, call, browser, stop } = await startSession(buildDir);
try {
  await seed(call);
  const page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
  await page.goto(url);
  await page.waitForSelector("html[data-started]");
  await page.click('.nav-item[data-page="negotiations"]');
  await page.waitForSelector("#neg-table tbody tr");

  // First opening: the history, then the previews arriving after it.
  const first = await page.evaluate(async (pictures) => {
    const start = performance.now();
    document.querySelector("#neg-table tbody tr").click();
    void document.body.offsetHeight;
    const shown = performance.now() - start;
    for (;;) {
      const images = [...document.querySelectorAll("#neg-d-history img.neg-chip-thumb")];
      if (images.length >= pictures && images.every((image) => image.complete)) break;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    return { shown, previews: performance.now() - start };
  }, WITH_PICTURE);
  const entries = await page.$$eval("#neg-d-history .neg-entry", (items) => items.length);
  console.log(`history drawn: ${entries} entries, ${WITH_PICTURE} with a picture`);
  console.log(`first opening: history ${first.shown.toFixed(1)} ms, previews all shown after ${first.previews.toFixed(1)} ms`);

  const open = [];
  const floor = [];
  for (let run = 0; run < runs; run++) {
    open.push(await measureOpen(page));
    floor.push(await measureFloor(page));
  }
  const value = median(open);
  const bare = median(floor);
  console.log(`open: ${value.toFixed(1)} ms (target ≤ ${TARGET_MS} ms), floor ${bare.toFixed(1)} ms, ratio ${(value / bare).toFixed(2)}`);
} finally {
  await stop();
}
