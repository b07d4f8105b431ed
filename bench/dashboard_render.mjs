#!/usr/bin/env node
// Drawing speed of the dashboard in headless Chromium against `fenrow --serve`:
// a plan of 26 weekly periods with 40 expenses each (and one income).
//
// - render: from the moment the plan's answer has arrived (its body read) to
//   the end of layout after the whole plan area was drawn afresh. Floor: the
//   same finished markup set with innerHTML and laid out, with no plan logic.
// - tick: from the click on a paid box to the end of layout after the redraw,
//   the backend call included. Floor: the bare TogglePlanItem round trip.
//
// Prints the median of each over the runs, its floor, the ratio, and the target.
// Usage: bench/dashboard_render.mjs [build folder] [runs]   (defaults: build 15)
import path from "node:path";
import { median, repo, startSession } from "./serve_session.mjs";

const buildDir = path.resolve(repo, process.argv[2] ?? "build");
const runs = Number(process.argv[3] ?? 15);
const PERIODS = 26;
const ITEMS_PER_PERIOD = 40;
const TARGETS = { render: 50, tick: 30 };

/** Fills the household: a weekly payday, 40 weekly bills, one salary, a bank balance, and the plan. */
async function seed(call) {
  for (const expense of await call("GetExpenses")) await call("DeleteExpense", [expense.id]);
  await call("SavePaydaySettings", ["weekly", 5, 0]);
  for (let n = 1; n <= ITEMS_PER_PERIOD; n++) await call("AddExpense", [`Bill ${n}`, 10 + n * 1.37, "weekly", (n % 7) + 1, 0, []]);
  await call("AddIncome", ["Salary", 1500, "weekly", 5, 0]);
  await call("AddBankAccount", ["Checking", 900]);
  await call("GeneratePlan", [PERIODS]);
}

// In the page: the time each plan answer's body has been read, and a promise
// for the end of layout after the next change of the plan area.
function installProbes() {
  const marks = (window.benchMarks = { arrived: 0 });
  const readText = Response.prototype.text;
  Response.prototype.text = async function text() {
    const body = await readText.call(this);
    if (this.url.includes("/api/GetCurrentPlan")) marks.arrived = performance.now();
    return body;
  };
  window.nextLayout = () =>
    new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        observer.disconnect();
        document.getElementById("dash-weeks").getBoundingClientRect();
        void document.body.offsetHeight;
        resolve(performance.now());
      });
      observer.observe(document.getElementById("dash-weeks"), { subtree: true, childList: true, attributes: true });
    });
}

async function measureRender(page) {
  return page.evaluate(async () => {
    document.getElementById("dash-weeks").replaceChildren();
    const done = window.nextLayout();
    // Skip the MutationObserver record of emptying the area itself.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const laidOut = window.nextLayout();
    document.querySelector('.nav-item[data-page="dashboard"]').click();
    void done;
    const end = await laidOut;
    return end - window.benchMarks.arrived;
  });
}

async function measureRenderFloor(page) {
  return page.evaluate(() => {
    const weeks = document.getElementById("dash-weeks");
    const markup = weeks.innerHTML;
    weeks.replaceChildren();
    void document.body.offsetHeight;
    const start = performance.now();
    weeks.innerHTML = markup;
    weeks.getBoundingClientRect();
    void document.body.offsetHeight;
    return performance.now() - start;
  });
}

async function measureTick(page, index) {
  return page.evaluate(async (at) => {
    const boxes = document.querySelectorAll("#dash-weeks .plan-paid");
    const box = boxes[at % boxes.length];
    const laidOut = window.nextLayout();
    const start = performance.now();
    box.click();
    // The row is struck through at once; the end is the redraw from the answer.
    await laidOut;
    const end = await window.nextLayout();
    return end - start;
  }, index);
}

async function measureTickFloor(page, id) {
  return page.evaluate(async (itemId) => {
    const start = performance.now();
    await window.fenrowBridge.call("TogglePlanItem", [itemId]);
    return performance.now() - start;
  }, id);
}

const { url, call, browser, stop } = await startSession(buildDir);
try {
  await seed(call);
  const page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
  await page.goto(url);
  await page.waitForSelector("html[data-started]");
  await page.waitForSelector(".plan-period");
  await page.evaluate(installProbes);
  const rows = await page.$$eval("#dash-weeks .plan-row", (found) => found.length);
  console.log(`plan drawn: ${await page.$$eval(".plan-period", (p) => p.length)} periods, ${rows} rows`);

  const figures = { render: [], renderFloor: [], tick: [], tickFloor: [] };
  const someId = await page.$eval("#dash-weeks .plan-row", (row) => row.dataset.id);
  for (let run = 0; run < runs; run++) {
    figures.render.push(await measureRender(page));
    figures.renderFloor.push(await measureRenderFloor(page));
    await measureRender(page); // back to the page's own nodes
    figures.tick.push(await measureTick(page, run * 37));
    figures.tickFloor.push(await measureTickFloor(page, someId));
  }
  const line = (name, floorName, target) => {
    const value = median(figures[name]);
    const floor = median(figures[floorName]);
    console.log(
      `${name}: ${value.toFixed(1)} ms (target ≤ ${target} ms), floor ${floor.toFixed(1)} ms, ratio ${(value / floor).toFixed(2)}`,
    );
  };
  line("render", "renderFloor", TARGETS.render);
  line("tick", "tickFloor", TARGETS.tick);
} finally {
  await stop();
}
