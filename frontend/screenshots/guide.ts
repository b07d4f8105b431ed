// The pictures of the README's user guide, taken from a real `fenrow --serve`
// holding a realistic household on Monday 14 December 2026 (both clocks
// pinned, so the pictures only change when the pages do). Each entry of SHOTS
// brings the page to one state and photographs it; a new page's picture is one
// more entry. Run by `npm run screenshots` (see run.mjs).
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, startServer, type FenrowServer } from "../e2e/harness";
import { seedHousehold } from "../e2e/plan-household";
import { emptyHousehold, forwardPageProblems, openPage } from "../e2e/record-pages";

const TODAY = new Date(2026, 11, 14, 9, 0);
const VIEWPORT = { width: 1440, height: 900 };

interface Session {
  server: FenrowServer;
  /** The folder of the household's databases, as the dialogs show it. */
  appFolder: string;
  page: Page;
  /** Makes the next file dialogs answer with these paths (null: cancelled). */
  answerDialogs(...answers: Array<string | null>): Promise<void>;
}

interface Shot {
  /** The picture's file name in the output folder. */
  file: string;
  /** What it shows, for the list printed at the end. */
  shows: string;
  /** Brings the page to the state to photograph; the picture is taken after. */
  prepare(session: Session): Promise<void>;
}

const SHOTS: Shot[] = [
  {
    file: "settings-payday.png",
    shows: "Settings: the payday schedule, paid on the 1st and the 15th",
    async prepare({ page }) {
      await openPage(page, "settings");
      await page.waitForFunction(() => document.getElementById("about-version")?.textContent !== "—");
    },
  },
  {
    file: "expenses.png",
    shows: "Expenses: the household's bills with their tags",
    async prepare({ page }) {
      await openPage(page, "expenses");
      await page.waitForSelector("#page-expenses tbody tr");
    },
  },
  {
    file: "dashboard-generate.png",
    shows: "Dashboard: choosing how many pay periods to plan",
    async prepare({ page }) {
      await openPage(page, "dashboard");
      await page.waitForSelector("#dash-gen-form:not([hidden])");
      await page.selectOption("#dash-gen-count", "4");
      await page.focus("#dash-generate-btn");
    },
  },
  {
    file: "dashboard-plan.png",
    shows: "Dashboard: the plan, with the first bills of December ticked off",
    async prepare({ server, page }) {
      await server.call("GeneratePlan", [4]);
      await tickOff(server, "Dec 1–14", ["Rent", "Fuel", "Groceries"]);
      await openPage(page, "dashboard");
      await page.waitForSelector(".plan-period");
    },
  },
  {
    file: "checks-write.png",
    shows: "Check writer: a check to the landlord, its face drawn as it will print",
    async prepare({ server, page }) {
      await server.call("SaveToolSettings", [true, true, true, true, false]);
      await server.call("SaveCheckSettings", [
        {
          accountName: "Dana & Sam Whitfield",
          accountAddress: "48 Alder Court",
          accountCity: "Springfield",
          accountState: "IL",
          accountZip: "62704",
          bankName: "Prairie State Credit Union",
          routingNumber: "021000021",
          accountNumber: "4417-2093",
          nextNumber: 1042,
        },
      ]);
      // The bank's name moves up beside the check number, off the account holder's line.
      const layout = (await server.call("GetCheckLayout")) as { positions: Record<string, { top: number; left: number }> };
      layout.positions["ck-bank-el"] = { top: 40, left: 141 };
      await server.call("SaveCheckLayout", [layout]);
      await openPage(page, "checks");
      await page.locator("#ck-form-title").evaluate((title) => title.scrollIntoView({ block: "start" }));
      await page.fill("#ck-payto-input", "Oak Street Properties");
      await page.fill("#ck-amount-input", "1,450.00");
      await page.fill("#ck-memo-input", "Rent — January");
    },
  },
  {
    file: "checks-print-preview.png",
    shows: "Check writer: the print preview, before Print Now",
    async prepare({ page }) {
      await page.click("#ck-print-btn");
      await page.waitForSelector("#check-print-preview:not([hidden])");
    },
  },
  {
    file: "database-dialog.png",
    shows: "Database Management: the database in use, a backup, and the export, backup and open sections",
    async prepare({ server, page, appFolder, answerDialogs }) {
      await answerDialogs(path.join(appFolder, "fenrow-backup.db"));
      await server.call("BackupDatabase");
      await openPage(page, "dashboard");
      await page.click("#db-manage-btn");
      await page.waitForSelector("#db-modal[open] #db-list tbody tr + tr");
    },
  },
];

async function tickOff(server: FenrowServer, label: string, names: string[]): Promise<void> {
  const plan = (await server.call("GetCurrentPlan")) as {
    weeks: Array<{ label: string; expenses: Array<{ id: string; name: string }> }>;
  };
  const week = plan.weeks.find((candidate) => candidate.label === label);
  if (!week) throw new Error(`no period ${label} in the plan`);
  for (const item of week.expenses.filter((expense) => names.includes(expense.name))) {
    await server.call("TogglePlanItem", [item.id]);
  }
}

/** Takes the shots whose file names contain one of the words given (all without any) into the folder. */
export async function takeScreenshots(folder: string, words: string[]): Promise<void> {
  const wanted = SHOTS.filter((shot) => words.length === 0 || words.some((word) => shot.file.includes(word)));
  if (wanted.length === 0) throw new Error(`no shot matches ${words.join(", ")}`);
  await mkdir(folder, { recursive: true });

  // Folders named as in a home folder, since the database dialog shows its path.
  const home = await mkdtemp(path.join(os.tmpdir(), "fenrow-guide-"));
  const answers = path.join(home, "dialog-answers.json");
  const configHome = path.join(home, ".config");
  let server: FenrowServer | undefined;
  let browser: Browser | undefined;
  try {
    server = await startServer({
      home,
      faketime: "2026-12-14 09:00:00",
      env: {
        XDG_CONFIG_HOME: configHome,
        XDG_CACHE_HOME: path.join(home, ".cache"),
        XDG_DATA_HOME: path.join(home, ".local", "share"),
        FENROW_TEST_DIALOG_ANSWERS: answers,
      },
    });
    await emptyHousehold(server);
    await seedHousehold(server);
    browser = await launchBrowser();
    const page = await browser.newPage({ viewport: VIEWPORT });
    forwardPageProblems(page);
    await page.clock.setFixedTime(TODAY);
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");

    const session: Session = {
      server,
      appFolder: path.join(configHome, "Fenrow"),
      page,
      answerDialogs: (...next) => writeFile(answers, JSON.stringify(next)),
    };
    for (const shot of SHOTS) {
      // Later shots build on the state earlier ones left, so every step runs.
      await shot.prepare(session);
      if (!wanted.includes(shot)) continue;
      await settle(page);
      await page.screenshot({ path: path.join(folder, shot.file) });
      console.log(`${shot.file}: ${shot.shows}`);
    }
  } finally {
    await browser?.close();
    await server?.stop();
    await rm(home, { recursive: true, force: true });
  }
}

/** Waits for transitions and fades to end, so that no picture catches a page half drawn. */
async function settle(page: Page): Promise<void> {
  await page.evaluate(() => Promise.all(document.getAnimations().map((animation) => animation.finished)));
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}
