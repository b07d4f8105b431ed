// The income page against a real `fenrow --serve`: the dialog's checks and
// its fields per frequency, the totals, pausing, the inline pay day,
// deleting, search down to the empty state, sorting by the next pay day on
// a pinned calendar, and names that look like markup.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FenrowServer } from "./harness";
import { emptyHousehold, openRecordPage, rowNames, rowOf, shownErrors, showPage, tableRows, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

interface Stored {
  id: string;
  name: string;
  amount: number;
  recurrence: string;
  dueDay: number;
  dueMonth: number;
  active: boolean;
}
const storedIncome = async (name: string) => ((await server.call("GetIncome")) as Stored[]).find((i) => i.name === name);

beforeAll(async () => {
  // Thursday 10 April 2025.
  ({ server, browser, page } = await openRecordPage("income", new Date(2025, 3, 10, 10, 0)));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const shownGroups = () =>
  page.$$eval("#inc-monthly-group, #inc-weekly-group, #inc-yearly-group", (groups) =>
    groups.filter((group) => !(group as HTMLElement).hidden).map((group) => group.id));

async function openAdd(): Promise<void> {
  await page.click("#inc-btn-add");
  await page.waitForSelector("#inc-modal[open]");
}

async function submit(): Promise<void> {
  await page.click("#inc-btn-submit");
  await page.waitForSelector("#inc-modal", { state: "hidden" });
}

describe("adding income", () => {
  it("shows the fields of each frequency and refuses what it cannot store", async () => {
    expect(await textOf(page, "#inc-empty .empty-title")).toBe("No income sources yet");
    await page.click("text=Add Your First Income Source");
    await page.waitForSelector("#inc-modal[open]");
    expect(await textOf(page, "#inc-modal-title")).toBe("Add Income");
    expect(await textOf(page, "#inc-btn-submit")).toBe("Add Income");
    expect(await page.$$eval("#inc-recurrence option", (o) => o.map((x) => x.textContent))).toEqual([
      "Monthly", "Weekly", "Every two weeks", "Daily", "Yearly",
    ]);
    for (const [recurrence, groups] of [
      ["monthly", ["inc-monthly-group"]], ["weekly", ["inc-weekly-group"]], ["biweekly", ["inc-weekly-group"]],
      ["daily", []], ["yearly", ["inc-yearly-group"]],
    ] as const) {
      await page.selectOption("#inc-recurrence", recurrence);
      expect(await shownGroups(), recurrence).toEqual(groups);
    }

    await page.click("#inc-btn-submit");
    expect(await shownErrors(page, "#inc-modal")).toEqual(["Please enter a name.", "Please enter a valid amount.", "Please enter a month and day."]);
    await page.fill("#inc-name", "Bonus");
    await page.fill("#inc-amount", "0");
    await page.selectOption("#inc-due-month", "12");
    await page.fill("#inc-due-day-yr", "0");
    await page.click("#inc-btn-submit");
    expect(await shownErrors(page, "#inc-modal")).toEqual(["Please enter a valid amount.", "Please enter a month and day."]);
    await page.fill("#inc-amount", "2,500");
    await page.fill("#inc-due-day-yr", "15");
    await submit();
    expect(await storedIncome("Bonus")).toMatchObject({ amount: 2500, recurrence: "yearly", dueDay: 15, dueMonth: 12 });

    // A daily income sends no day; it counts 50 × 365 / 12 a month.
    await openAdd();
    await page.fill("#inc-name", "  Market stall ");
    await page.fill("#inc-amount", "50");
    await page.selectOption("#inc-recurrence", "daily");
    await submit();
    expect(await storedIncome("Market stall")).toMatchObject({ amount: 50, recurrence: "daily", dueDay: 0, dueMonth: 0 });
    expect(await textOf(page, "#inc-stat-monthly")).toBe("$1,729.17"); // 1520.83 + 2500 / 12
    expect(await tableRows(page, "inc-table")).toEqual([
      ["", "Market stall", "Daily", "—", "$50.00", "Edit Delete"],
      ["", "Bonus", "Yearly", "Dec 15", "$2,500.00", "Edit Delete"],
    ]);
  });
});

describe("changing income", () => {
  it("edits, pauses, sets the pay day inline and deletes", async () => {
    // Stored without a weekday: the dialog offers Monday.
    await server.call("AddIncome", ["Tutoring", 40, "weekly", 0, 0]);
    await server.call("AddIncome", ["Salary", 3100, "monthly", 28, 0]);
    await page.reload();
    await page.waitForSelector("html[data-started]");
    await showPage(page, "income");

    await rowOf(page, "inc-table", "Tutoring").locator("text=Edit").click();
    expect(await textOf(page, "#inc-modal-title")).toBe("Edit Income");
    expect(await textOf(page, "#inc-btn-submit")).toBe("Save Changes");
    expect(await page.inputValue("#inc-dow")).toBe("1");
    await page.selectOption("#inc-dow", { label: "Thursday" });
    await page.fill("#inc-amount", "45");
    await submit();
    expect(await storedIncome("Tutoring")).toMatchObject({ amount: 45, dueDay: 4 });
    expect(await rowOf(page, "inc-table", "Tutoring").locator(".badge-due").textContent()).toBe("Thursday");

    const day = rowOf(page, "inc-table", "Salary").locator(".inline-day");
    expect(await day.inputValue()).toBe("28");
    await day.fill("");
    await day.press("Enter");
    await expect.poll(async () => (await storedIncome("Salary"))?.dueDay).toBe(1);

    await rowOf(page, "inc-table", "Salary").locator(".switch").click();
    await expect.poll(() => textOf(page, "#inc-stat-paused")).toBe("1 paused");
    expect(await storedIncome("Salary")).toMatchObject({ active: false });
    expect(await rowOf(page, "inc-table", "Salary").getAttribute("class")).toContain("inactive");

    await rowOf(page, "inc-table", "Salary").locator("text=Delete").click();
    await expect.poll(() => rowNames(page, "inc-table")).not.toContain("Salary");
    expect(await storedIncome("Salary")).toBeUndefined();
    expect(await textOf(page, "#inc-stat-paused")).toBe("all active sources");
  });
});

describe("finding income", () => {
  it("searches by name, showing the empty state when nothing matches", async () => {
    await page.fill("#inc-search", "  TUTOR ");
    expect(await rowNames(page, "inc-table")).toEqual(["Tutoring"]);
    await page.fill("#inc-search", "lottery");
    expect(await page.isHidden("#inc-table")).toBe(true);
    expect(await textOf(page, "#inc-empty .empty-title")).toBe("No income sources yet");
    await page.fill("#inc-search", "");
    expect(await rowNames(page, "inc-table")).toHaveLength(3);
  });

  it("sorts by the next pay day: daily and today's first by name, unset last", async () => {
    await emptyHousehold(server);
    for (const income of [
      ["No day yet", 100, "monthly", 0, 0],
      ["Zeta daily", 10, "daily", 0, 0],
      ["Gamma in two days", 100, "yearly", 12, 4],
      ["Beta on the 10th", 100, "monthly", 10, 0],
      ["Alpha on Thursdays", 100, "weekly", 4, 0],
      ["Delta on Mondays", 100, "weekly", 1, 0],
    ]) {
      await server.call("AddIncome", income);
    }
    await page.reload();
    await page.waitForSelector("html[data-started]");
    await showPage(page, "income");
    await page.click('#inc-table th[data-sort="due"] button');
    expect(await rowNames(page, "inc-table")).toEqual([
      "Alpha on Thursdays", "Beta on the 10th", "Zeta daily", "Gamma in two days", "Delta on Mondays", "No day yet",
    ]);
    await page.click('#inc-table th[data-sort="due"] button');
    expect((await rowNames(page, "inc-table")).at(-1)).toBe("No day yet");
    await page.click('#inc-table th[data-sort="due"] button'); // back to the backend's order
  });

  it("shows names that look like markup as typed", async () => {
    const tricky = '<b>Side</b> "gig" & <i>more</i>';
    await openAdd();
    await page.fill("#inc-name", tricky);
    await page.fill("#inc-amount", "80");
    await submit();
    expect(await rowNames(page, "inc-table")).toContain(tricky);
    expect(await page.$$eval("#inc-table tbody b, #inc-table tbody i", (found) => found.length)).toBe(0);
  });
});
