// Files in and out of browser mode, against a real server on Monday 14
// December 2026 and Python's own readers: a backup downloaded and opened by
// sqlite3, uploads refused with their reason and one added and switched to,
// every spreadsheet export read back by the csv module and compared row by
// row with what the bridge lists (each plan item on its own day, numbers
// that read back as stored), and the plan's calendar parsed by Debian's
// icalendar with the same UIDs in two exports and after regenerating.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { seedHousehold } from "./plan-household";
import { emptyHousehold, forwardPageProblems, showPage, textOf } from "./record-pages";

// Debian's interpreter, which has python3-icalendar; another python3 on PATH may not.
const PYTHON = "/usr/bin/python3";
const run = promisify(execFile);

/** Runs a Python script with the arguments and answers what it printed as JSON. */
async function python(script: string, ...args: string[]): Promise<unknown> {
  const { stdout } = await run(PYTHON, ["-c", script, ...args]);
  return JSON.parse(stdout);
}

const READ_CSV = `
import csv, json, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    print(json.dumps(list(csv.reader(f))))
`;

const READ_CALENDAR = `
import json, sys, icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
print(json.dumps([
    {"uid": str(e["UID"]), "start": e.decoded("DTSTART").isoformat(), "end": e.decoded("DTEND").isoformat(),
     "allDay": type(e.decoded("DTSTART")).__name__ == "date", "summary": str(e["SUMMARY"])}
    for e in calendar.walk("VEVENT")]))
`;

// Integrity of the copy, and every table of the copy holding the same rows as the live file.
const COMPARE_DATABASES = `
import json, sqlite3, sys
copy = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
live = sqlite3.connect("file:" + sys.argv[2] + "?mode=ro", uri=True)
tables = [r[0] for r in copy.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")]
rows = lambda db, t: db.execute('SELECT * FROM "%s" ORDER BY rowid' % t).fetchall()
# The undo history stays with the database in use; a backup starts without one.
print(json.dumps({
    "integrity": copy.execute("PRAGMA integrity_check").fetchone()[0],
    "tables": tables,
    "differing": [t for t in tables if t != "change_history" and rows(copy, t) != rows(live, t)],
    "history": len(rows(copy, "change_history")) if "change_history" in tables else 0,
    "expenses": copy.execute("SELECT COUNT(*) FROM expenses").fetchone()[0],
}))
`;

const MAKE_FOREIGN = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE notes (text TEXT)")
db.execute("INSERT INTO notes VALUES ('not a household')")
db.commit()
print(json.dumps(True))
`;

const FORMULA_NAME = '=HYPERLINK("http://example.invalid","Pay here")';

interface Named {
  id: string;
  name: string;
}
interface Item extends Named {
  kind: string;
  refId: string;
  amount: number;
  paid: boolean;
  disabled: boolean;
  recurrence: string;
}
interface Plan {
  weeks: Array<{ label: string; expenses: Item[]; income: Item[] }>;
}
interface ItemDate {
  id: string;
  periodStart: string;
  periodEnd: string;
  dueOn: string;
}
interface CalendarEvent {
  uid: string;
  start: string;
  end: string;
  allDay: boolean;
  summary: string;
}

describe("files in and out of browser mode", () => {
  let home: string;
  let server: FenrowServer;
  let browser: Browser;
  let page: Page;

  const openDialog = async () => {
    await page.click("#db-manage-btn");
    await page.waitForSelector("#db-modal[open]");
    await page.waitForSelector("#db-list tbody tr");
  };
  const closeDialog = () => page.click("#db-modal-close");

  /** Clicks the button and keeps the file the browser downloads; answers its suggested name and path. */
  const download = async (button: string): Promise<{ name: string; file: string }> => {
    const started = page.waitForEvent("download");
    await page.click(button);
    const done = await started;
    const file = path.join(home, `${Date.now()}-${done.suggestedFilename()}`);
    await done.saveAs(file);
    return { name: done.suggestedFilename(), file };
  };

  const upload = async (file: string) => {
    const chooser = page.waitForEvent("filechooser");
    await page.click("#db-select-btn");
    await (await chooser).setFiles(file);
  };

  beforeAll(async () => {
    home = await mkdtemp(path.join(os.tmpdir(), "fenrow-e2e-files-"));
    server = await startServer({ home: path.join(home, "server"), faketime: "2026-12-14 10:00:00" });
    await emptyHousehold(server);
    await seedHousehold(server);
    await server.call("AddExpense", [FORMULA_NAME, 12.5, "monthly", 3, 0, []]);
    await server.call("AddExpense", ['-Gym, "basic"', 30, "monthly", 5, 0, []]);
    await server.call("AddExpense", ["Card fee", 1.23456789, "monthly", 7, 0, []]);
    const fuel = ((await server.call("GetExpenses")) as Named[]).find((expense) => expense.name === "Fuel")!;
    await server.call("SetExpenseAnchorDate", [fuel.id, "2026-12-04"]);
    await server.call("SaveToolSettings", [true, false, false, false, false]);
    await server.call("SaveCheck", [101, "12/14/2026", "@Landlord", "1 Main St\nSpringfield", 1450, "Rent, December"]);
    const plan = (await server.call("GeneratePlan", [3])) as Plan;
    const electricity = plan.weeks[0].expenses.find((item) => item.name === "Electricity")!;
    await server.call("TogglePlanItem", [electricity.id]);

    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1440, height: 900 }, acceptDownloads: true });
    forwardPageProblems(page);
    await page.clock.setFixedTime(new Date(2026, 11, 14, 10, 0));
    await page.goto(server.url);
    await page.waitForSelector("html[data-started]");
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
    await rm(home, { recursive: true, force: true });
  });

  it("offers a download and an upload instead of dialogs no one would see", async () => {
    await openDialog();
    expect(await textOf(page, "#db-backup-btn")).toBe("Download Backup");
    expect(await textOf(page, "#db-select-title")).toBe("Add a Database File");
    expect(await textOf(page, "#db-select-btn")).toBe("Upload Database File…");
    expect(await page.isVisible("text=The app will restart to apply the change.")).toBe(false);
    expect(await axeViolations(page, "#db-modal")).toEqual([]);
  });

  it("downloads a backup that SQLite finds whole and equal to the database in use", async () => {
    const backup = await download("#db-backup-btn");
    expect(backup.name).toBe("fenrow-backup-2026-12-14.db");
    expect(await textOf(page, "#db-backup-result")).toBe("✓ Downloaded fenrow-backup-2026-12-14.db");
    expect(await page.getAttribute("#db-backup-result", "data-tone")).toBe("success");

    const compared = (await python(COMPARE_DATABASES, backup.file, server.dbPath)) as {
      integrity: string;
      tables: string[];
      differing: string[];
      history: number;
      expenses: number;
    };
    expect(compared.integrity).toBe("ok");
    expect(compared.tables).toEqual(expect.arrayContaining(["expenses", "plan_items", "checks", "schema_meta"]));
    expect(compared.differing).toEqual([]);
    expect(compared.history).toBe(0);
    expect(compared.expenses).toBe(11);
  });

  it("refuses a damaged file, a database of another program and a text file, saying why", async () => {
    const whole = await readFile(path.join(path.dirname(server.dbPath), "fenrow.db"));
    const damaged = Buffer.from(whole);
    damaged.fill(0x5a, 8192, 16384);
    const cases: Array<[name: string, make: (file: string) => Promise<unknown>, reason: string]> = [
      ["damaged.db", (file) => writeFile(file, damaged), "the file is damaged"],
      ["notes.db", (file) => python(MAKE_FOREIGN, file), "the file does not contain a Fenrow database"],
      ["letter.db", (file) => writeFile(file, "Dear landlord,"), "the file is not a database"],
    ];
    const listedBefore = await server.call("ListDatabases");
    for (const [name, make, reason] of cases) {
      const file = path.join(home, name);
      await make(file);
      await upload(file);
      await expect.poll(() => textOf(page, "#db-select-result")).toBe(`Couldn't add the database: ${reason}`);
      expect(await page.getAttribute("#db-select-result", "data-tone")).toBe("error");
    }
    expect(await server.call("ListDatabases")).toEqual(listedBefore);
    await closeDialog();
  });

  // Two decimals where they read back as the stored amount, every digit otherwise.
  const fixed = (amount: number) => (Number(amount.toFixed(2)) === amount ? amount.toFixed(2) : String(amount));
  const yesNo = (flag: boolean) => (flag ? "yes" : "no");
  const asText = (text: string) => (/^[=+\-@]/.test(text) ? `'${text}` : text);

  /** Downloads a page's spreadsheet and reads it back with Python's csv module. */
  const exported = async (pageName: string, button: string): Promise<string[][]> => {
    await showPage(page, pageName);
    const file = await download(button);
    expect(file.name).toMatch(/^fenrow-[a-z-]+\.csv$/);
    return (await python(READ_CSV, file.file)) as string[][];
  };

  it("exports each record page as a spreadsheet holding what the bridge lists, formulas made harmless", async () => {
    await page.reload();
    await page.waitForSelector("html[data-started]");
    const tags = (await server.call("GetTags")) as Named[];
    const tagNames = (ids: string[]) => ids.map((id) => tags.find((tag) => tag.id === id)!.name).join("; ");
    // A record as the bridge lists it, read by its JSON keys.
    type Row = Record<string, never>;
    const pages: Array<[string, string, string, string[], (record: Row) => string[]]> = [
      ["expenses", "#exp-export-btn", "GetExpenses", ["Name", "Amount", "Recurrence", "Due day", "Due month", "Next on", "Active", "Tags"],
        (e) => [asText(e.name), fixed(e.amount), ...schedule(e), yesNo(e.active), tagNames(e.tagIDs)]],
      ["income", "#inc-export-btn", "GetIncome", ["Name", "Amount", "Recurrence", "Due day", "Due month", "Next on", "Active"],
        (i) => [asText(i.name), fixed(i.amount), ...schedule(i), yesNo(i.active)]],
      ["accounts", "#acct-export-btn", "GetBankAccounts", ["Name", "Balance", "Active"],
        (a) => [asText(a.name), fixed(a.balance), yesNo(a.active)]],
      ["cards", "#cc-export-btn", "GetCreditCards",
        ["Name", "Limit", "Balance", "APR", "Minimum payment", "Due day", "Statement day", "Annual fee", "Annual fee month", "Annual fee day", "Active"],
        (c) => [asText(c.name), fixed(c.limit), fixed(c.balance), String(c.apr), fixed(c.minPayment), String(c.dueDay),
          String(c.statementDay), fixed(c.annualFee), String(c.annualFeeMonth), String(c.annualFeeDay), yesNo(c.active)]],
      ["loans", "#loan-export-btn", "GetLoans",
        ["Name", "Type", "Balance", "APR", "Minimum payment", "Due day", "Total installments", "Installments paid", "Payment amount", "Payment frequency", "Active"],
        (l) => [asText(l.name), l.loanType, fixed(l.balance), String(l.apr), fixed(l.minPayment), String(l.dueDay),
          String(l.totalInstallments), String(l.installmentsPaid), fixed(l.paymentAmount), l.paymentFrequency, yesNo(l.active)]],
      ["checks", "#ck-export-btn", "GetChecks", ["Check number", "Date", "Pay to", "Payee address", "Amount", "Memo"],
        (c) => [String(c.checkNumber), "2026-12-14", asText(c.payTo), c.payeeAddress, fixed(c.amount), c.memo]],
    ];
    // The seeded household's schedules in the words of the record pages (monthly ones by their day).
    const SCHEDULES: Record<string, string[]> = {
      Groceries: ["Weekly", "Saturday", "", ""],
      Fuel: ["Every two weeks", "Friday", "", "2026-12-18"],
      "Car insurance": ["Yearly", "10", "1", ""],
    };
    const schedule = (record: Row): string[] =>
      SCHEDULES[record.name] ?? ["Monthly", String(record.dueDay), "", ""];
    for (const [pageName, button, list, header, row] of pages) {
      const [head, ...rows] = await exported(pageName, button);
      expect(head, pageName).toEqual(header);
      const listed = (await server.call(list)) as Row[];
      expect(listed.length, pageName).toBeGreaterThan(0);
      expect(rows, pageName).toEqual(listed.map(row));
    }

    const [, ...expenseRows] = await exported("expenses", "#exp-export-btn");
    expect(expenseRows.map((row) => row[0])).toEqual(
      expect.arrayContaining([`'${FORMULA_NAME}`, `'-Gym, "basic"`, "Rent"]),
    );
    expect(expenseRows.find((row) => row[0] === "Card fee")?.[1]).toBe("1.23456789");
    const raw = await readFile((await download("#exp-export-btn")).file, "utf8");
    expect(raw).toContain(`"'=HYPERLINK(""http://example.invalid"",""Pay here"")"`);
    expect(raw).toContain("\r\n");
  });

  it("exports the plan with one row per item and its period and due dates", async () => {
    const plan = (await server.call("GetCurrentPlan")) as Plan;
    const dates = new Map(((await server.call("GetPlanItemDates")) as ItemDate[]).map((date) => [date.id, date]));
    const [head, ...rows] = await exported("dashboard", "#dash-export-csv-btn");
    expect(head).toEqual(["Period start", "Period end", "Due date", "Kind", "Name", "Amount", "Paid", "Disabled", "One-time"]);
    const expected = plan.weeks.flatMap((week) =>
      [...week.expenses, ...week.income]
        .filter((item) => item.kind !== "separator")
        .map((item) => {
          const date = dates.get(item.id)!;
          return [date.periodStart, date.periodEnd, date.dueOn, item.kind, asText(item.name), fixed(item.amount),
            yesNo(item.paid), yesNo(item.disabled), yesNo(item.recurrence === "once")];
        }),
    );
    expect(rows).toEqual(expected);
    const byName = (name: string) => rows.find((row) => row[4] === name)!;
    expect(byName("Rent").slice(0, 3)).toEqual(["2026-12-01", "2026-12-14", "2026-12-01"]);
    // Every occurrence on its own day, also the second of a record in one period.
    const days = (name: string) => rows.filter((row) => row[4] === name).map((row) => row[2]);
    expect(days("Groceries")).toEqual(["2026-12-05", "2026-12-12", "2026-12-19", "2026-12-26", "2027-01-02", "2027-01-09"]);
    expect(days("Fuel")).toEqual(["2026-12-04", "2026-12-18", "2027-01-01"]);
    expect(byName("Electricity")[6]).toBe("yes");
    for (const row of rows) expect([row[0], row[1]]).toEqual([row[0], row[1]].sort());
  });

  it("exports the unpaid bills and the paydays as all-day events that keep their UIDs", async () => {
    await showPage(page, "dashboard");
    const first = (await python(READ_CALENDAR, (await download("#dash-export-ics-btn")).file)) as CalendarEvent[];
    const second = (await python(READ_CALENDAR, (await download("#dash-export-ics-btn")).file)) as CalendarEvent[];
    expect(second.map((event) => event.uid)).toEqual(first.map((event) => event.uid));
    expect(new Set(first.map((event) => event.uid)).size).toBe(first.length);

    const event = (summary: string) => first.filter((found) => found.summary === summary);
    expect(event("Rent $1,450.00")[0]).toMatchObject({ start: "2026-12-01", end: "2026-12-02", allDay: true });
    expect(event("Payday").map((found) => found.start)).toEqual(["2026-12-01", "2026-12-15", "2027-01-01"]);
    expect(event(`${FORMULA_NAME} $12.50`).map((found) => found.start)).toEqual(["2026-12-03", "2027-01-03"]);
    // Ticked off as paid in the first period: only January's remains.
    expect(event("Electricity $96.40").map((found) => found.start)).toEqual(["2027-01-12"]);

    const plan = (await server.call("GetCurrentPlan")) as Plan;
    const dates = new Map(((await server.call("GetPlanItemDates")) as ItemDate[]).map((date) => [date.id, date]));
    const due = plan.weeks
      .flatMap((week) => [...week.expenses, ...week.income])
      .filter((item) => item.kind !== "separator" && !item.paid && !item.disabled && dates.get(item.id)?.dueOn);
    expect(first.filter((found) => found.summary !== "Payday").map((found) => [found.uid, found.start])).toEqual(
      due.map((item) => [`${item.refId}-${dates.get(item.id)!.dueOn.replace(/-/g, "")}@fenrow.plan`, dates.get(item.id)!.dueOn]),
    );
    expect(event("Groceries $140.00").map((found) => found.start)).toEqual(
      ["2026-12-05", "2026-12-12", "2026-12-19", "2026-12-26", "2027-01-02", "2027-01-09"],
    );

    // A plan made afresh has new items but the same events, so a calendar importing it again updates them;
    // only the Electricity bill ticked in the old plan comes back as an event.
    const electricity = plan.weeks[0].expenses.find((item) => item.name === "Electricity")!;
    await server.call("GeneratePlan", [3]);
    const regenerated = (await python(READ_CALENDAR, (await download("#dash-export-ics-btn")).file)) as CalendarEvent[];
    const before = new Set(first.map((found) => found.uid));
    expect(regenerated.map((found) => found.uid)).toEqual(expect.arrayContaining([...before]));
    for (const added of regenerated.filter((found) => !before.has(found.uid))) {
      expect(added.uid).toBe(`${electricity.refId}-20261212@fenrow.plan`);
    }
  });

  it("adds an uploaded database to the list and switches to it when asked", async () => {
    const backup = await (async () => {
      await openDialog();
      return download("#db-backup-btn");
    })();
    await server.call("AddBankAccount", ["Only in the database in use", 10]);
    const named = path.join(home, "Budget 2026.db");
    await writeFile(named, await readFile(backup.file));
    await upload(named);
    await page.waitForSelector("#confirm-modal[open]");
    expect(await textOf(page, "#confirm-msg")).toBe(
      'Switch to "Budget-2026"? Fenrow will reload with that database. Nothing is deleted or overwritten.',
    );
    expect(await textOf(page, "#db-select-result")).toBe('✓ Added "Budget-2026" to the list.');
    expect(await page.locator("#db-list .db-name", { hasText: /^Budget-2026$/ }).count()).toBe(1);

    const reloaded = page.waitForEvent("load");
    await page.click("#confirm-yes");
    await reloaded;
    await page.waitForSelector("html[data-started]");
    expect(await server.call("GetDBPath")).toBe(path.join(path.dirname(server.dbPath), "Budget-2026.db"));
    const accounts = (await server.call("GetBankAccounts")) as Named[];
    expect(accounts.map((account) => account.name)).toEqual(["Checking"]);
  });
});
