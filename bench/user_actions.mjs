#!/usr/bin/env node
// What a user waits for, in headless Chromium against `fenrow --serve`: from
// an action on the page to its result on screen, beside the floor, the bare
// bridge call the action needs (timed in the same page, the same way).
//
// An action is timed in the page: from the click (dispatched by a script, so
// no driver round trip is counted) to the first animation frame at which its
// result shows and no bridge call is still under way. A frame is when the
// user can see anything, so this is what they wait for.
//
//   open dialog     "Add Expense" on the expense page, to the dialog open with the focus in its name field
//   save expense    "Add Expense" in the filled dialog, to the dialog closed and the new row in the table
//   tick a bill     a paid box on the dashboard, to the answer drawn (the box ticked, every call done)
//   switch page     a sidebar entry (expenses, income, accounts, dashboard in turn), to the page drawn
//   add periods     "Add periods" (one period), to the new period drawn
//   generate plan   "Generate Plan" for six periods on an emptied plan, to the plan drawn
//
// Target: the 95th percentile within 100 ms of the floor's median. Prints
// p50 and p95 of each, its floor and the target, and whether it is met.
// The household is bench/hosts.mjs's: 20 expenses, 3 incomes, 2 cards, 2
// loans, a bank account and a six-period weekly plan.
//
// Usage: bench/user_actions.mjs [build folder] [runs]   (defaults: build 20)
import path from "node:path";
import { seedHousehold } from "./household.mjs";
import { repo, startSession } from "./serve_session.mjs";

const buildDir = path.resolve(repo, process.argv[2] ?? "build");
const runs = Number(process.argv[3] ?? 20);
const ALLOWANCE_MS = 100;

// In the page: a count of bridge calls under way, and the timing of one action.
function installProbes() {
  let underWay = 0;
  const fetchBefore = window.fetch;
  window.fetch = async (...args) => {
    underWay += 1;
    try {
      const response = await fetchBefore(...args);
      await response.clone().arrayBuffer();
      return response;
    } finally {
      underWay -= 1;
    }
  };
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const settled = async (done, deadline) => {
    for (;;) {
      await frame();
      if (underWay === 0 && done()) return performance.now();
      if (performance.now() > deadline) throw new Error("the action's result never showed");
    }
  };
  // Runs act (the user's click) and answers the ms to the frame showing what done() checks.
  window.timeAction = async (act, done) => {
    await frame();
    const start = performance.now();
    act();
    return (await settled(done, start + 30_000)) - start;
  };
  window.timeCall = async (operation, args) => {
    const start = performance.now();
    const answer = await window.fenrowBridge.call(operation, args);
    return { ms: performance.now() - start, answer };
  };
  window.settle = (done) => settled(done, performance.now() + 30_000);
  window.benchVisible = (selector) => {
    const element = document.querySelector(selector);
    return element !== null && element.getClientRects().length > 0;
  };
}

const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
};

const showPage = (page, name) =>
  page.evaluate(async (pageName) => {
    document.querySelector(`.nav-item[data-page="${pageName}"]`).click();
    await window.settle(() => !document.getElementById(`page-${pageName}`).hidden && !document.getElementById(`page-${pageName}`).hasAttribute("aria-busy"));
  }, name);

async function openDialog(page) {
  await showPage(page, "expenses");
  const ms = await page.evaluate(() =>
    window.timeAction(
      () => document.getElementById("exp-btn-add").click(),
      () => document.getElementById("exp-modal").open && document.activeElement?.id === "exp-name",
    ));
  await page.evaluate(() => document.getElementById("exp-btn-cancel").click());
  return { ms, floor: 0 };
}

async function saveExpense(page, run) {
  await showPage(page, "expenses");
  await page.evaluate(() => document.getElementById("exp-btn-add").click());
  await page.waitForSelector("#exp-modal[open]");
  const name = `Timed bill ${run}`;
  await page.fill("#exp-name", name);
  await page.fill("#exp-amount", "42.50");
  await page.fill("#exp-due-day", "12");
  const ms = await page.evaluate((wanted) =>
    window.timeAction(
      () => document.getElementById("exp-btn-submit").click(),
      () => !document.getElementById("exp-modal").open &&
        [...document.querySelectorAll("#exp-table tbody tr")].some((row) => row.textContent.includes(wanted)),
    ), name);
  const floor = await page.evaluate(async () => {
    const { ms, answer } = await window.timeCall("AddExpense", ["Floor bill", 42.5, "monthly", 12, 0, []]);
    const added = answer.find((expense) => expense.name === "Floor bill");
    await window.fenrowBridge.call("DeleteExpense", [added.id]);
    return ms;
  });
  return { ms, floor };
}

async function tickBill(page, run) {
  await showPage(page, "dashboard");
  return page.evaluate(async (at) => {
    const boxes = [...document.querySelectorAll("#dash-weeks .plan-paid")];
    const box = boxes[(at * 7) % boxes.length];
    const id = box.closest("[data-id]").dataset.id;
    const wanted = !box.checked;
    const selector = `#dash-weeks [data-id="${CSS.escape(id)}"] .plan-paid`;
    const ms = await window.timeAction(() => box.click(), () => document.querySelector(selector)?.checked === wanted);
    const floor = (await window.timeCall("TogglePlanItem", [id])).ms;
    await window.fenrowBridge.call("TogglePlanItem", [id]);  // back to what the page shows
    return { ms, floor };
  }, run);
}

const SWITCHES = [["expenses", "GetExpenses"], ["income", "GetIncome"], ["accounts", "GetBankAccounts"], ["dashboard", "GetCurrentPlan"]];

async function switchPage(page, run) {
  const [name, read] = SWITCHES[run % SWITCHES.length];
  return page.evaluate(async ([pageName, operation]) => {
    const shown = document.getElementById(`page-${pageName}`);
    const ms = await window.timeAction(
      () => document.querySelector(`.nav-item[data-page="${pageName}"]`).click(),
      () => !shown.hidden && !shown.hasAttribute("aria-busy"),
    );
    return { ms, floor: (await window.timeCall(operation, [])).ms };
  }, [name, read]);
}

async function addPeriods(page) {
  await showPage(page, "dashboard");
  return page.evaluate(async () => {
    const periods = () => document.querySelectorAll("#dash-weeks .plan-period").length;
    const before = periods();
    document.getElementById("dash-extend-count").value = "1";
    const ms = await window.timeAction(() => document.getElementById("dash-extend-btn").click(), () => periods() === before + 1);
    const { ms: floor, answer } = await window.timeCall("ExtendPlan", [1]);
    const last = answer.weeks[answer.weeks.length - 1].periodIdx;
    await window.fenrowBridge.call("DeletePeriod", [last]);  // the page shows one period fewer
    return { ms, floor };
  });
}

async function generatePlan(page) {
  // Every period deleted: the dashboard offers a fresh plan in their place.
  await page.evaluate(async () => {
    const plan = await window.fenrowBridge.call("GetCurrentPlan", []);
    for (const week of [...plan.weeks].reverse()) await window.fenrowBridge.call("DeletePeriod", [week.periodIdx]);
  });
  await showPage(page, "expenses");
  await showPage(page, "dashboard");
  await page.waitForSelector("#dash-regen-btn");
  return page.evaluate(async () => {
    document.getElementById("dash-regen-count").value = "6";
    const ms = await window.timeAction(
      () => document.getElementById("dash-regen-btn").click(),
      () => document.querySelectorAll("#dash-weeks .plan-period").length === 6 && document.getElementById("plan-loading").hidden,
    );
    return { ms, floor: (await window.timeCall("GeneratePlan", [6])).ms };
  });
}

const ACTIONS = [
  ["open dialog", openDialog],
  ["save expense", saveExpense],
  ["tick a bill", tickBill],
  ["switch page", switchPage],
  ["add periods", addPeriods],
  ["generate plan", generatePlan],
];

const { url, call, browser, stop } = await startSession(buildDir);
try {
  await seedHousehold(call);
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  await page.goto(url);
  await page.waitForSelector("html[data-started]");
  await page.waitForSelector(".plan-period");
  await page.evaluate(installProbes);

  const figures = new Map(ACTIONS.map(([name]) => [name, { ms: [], floor: [] }]));
  for (let run = 0; run < runs; run++) {
    for (const [name, action] of ACTIONS) {
      const { ms, floor } = await action(page, run);
      figures.get(name).ms.push(ms);
      figures.get(name).floor.push(floor);
    }
  }
  const rows = [["action", "p50", "p95", "floor p50", "target p95", "met"]];
  for (const [name, { ms, floor }] of figures) {
    const floorMs = percentile(floor, 0.5);
    const limit = floorMs + ALLOWANCE_MS;
    const p95 = percentile(ms, 0.95);
    rows.push([name, `${percentile(ms, 0.5).toFixed(0)} ms`, `${p95.toFixed(0)} ms`, `${floorMs.toFixed(1)} ms`,
      `≤ ${limit.toFixed(0)} ms`, p95 <= limit ? "yes" : "NO"]);
  }
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join("  ").trimEnd());
  console.log(`(${runs} runs of each; the target is the floor's median plus ${ALLOWANCE_MS} ms)`);
} finally {
  await stop();
}
