// The printed period: its title as a file name, the density for its number
// of rows, and the document's lines (balances only when the bank accounts
// hold something, "No expenses" for an empty list, names escaped).
import { describe, expect, it } from "vitest";
import type { PlanData, PlanItem } from "../../types";
import { planFigures } from "./plan-figures";
import { printDensity, printDocument, printTitle } from "./print-document";

describe("the print title", () => {
  it.each([
    ["Jan 31 – Feb 27", "Fenrow Plan - Jan 31 - Feb 27"],
    ["Dec 25–31", "Fenrow Plan - Dec 25-31"],
    ['A/B: "x" <y>|z*? \\ w', "Fenrow Plan - AB x yz w"],
    ["  Mar   1—7  ", "Fenrow Plan - Mar 1-7"],
  ])("%s", (label, title) => expect(printTitle(label)).toBe(title));
});

describe("the print density", () => {
  it.each([
    [20, "12.5px", "12mm"],
    [21, "11px", "10mm"],
    [32, "11px", "10mm"],
    [33, "10px", "9mm"],
  ])("%i rows", (rows, font, margin) => {
    expect(printDensity(rows)).toMatchObject({ font, pageMargin: margin });
  });
});

function item(kind: string, name: string, amount: number, extra: Partial<PlanItem> = {}): PlanItem {
  return {
    id: name, kind, week: 0, refId: "", name, recurrence: "monthly", dueDay: 1, dueMonth: 0, sortOrder: 0, amount,
    paid: false, disabled: false, dueDate: "Tue, Dec 1st", ...extra,
  };
}

function documentFor(startingBalance: number, expenses: PlanItem[], income: PlanItem[]): string {
  const plan: PlanData = {
    id: "p", exists: true, needsSettings: false, periodType: "monthly", dateRange: "", startingBalance,
    weeks: [{ weekNum: 1, periodIdx: 0, label: "Dec 1–14", modified: false, expenses, income }],
  };
  const figures = planFigures(plan);
  return printDocument({
    period: figures.periods[0],
    showBalances: figures.showBalances,
    startingBalance: figures.startingBalance,
    printedOn: new Date(2026, 11, 14),
    formatMoney: (amount) => `$${amount.toFixed(2)}`,
    fontFaces: "",
  });
}

describe("the printed document", () => {
  it("lists the rows with the totals, the net and the balance after", () => {
    const html = documentFor(100, [item("expense", "<b>Rent</b>", 150, { paid: true }), item("separator", "Bills", 0), item("expense", "Gift", 40, { recurrence: "once", disabled: true })], [item("income", "Salary", 20)]);
    expect(html).toContain("<title>Fenrow Plan - Dec 1-14</title>");
    expect(html).toContain("Printed December 14, 2026");
    expect(html).toContain("&lt;b&gt;Rent&lt;/b&gt;");
    expect(html).toContain('<tr class="disabled">');
    expect(html).toContain("one-time");
    expect(html).toContain("Available Balance (Bank Accounts)");
    expect(html).toMatch(/Total Expenses<\/span><span class="amt">\$150\.00/);
    expect(html).toContain("Short $130.00");
    // The ticked Rent has already left the bank balance: only the pay is still to come.
    expect(html).toMatch(/line"><span>Balance After<\/span><span class="amt">\$120\.00/);
  });

  it("says there are no expenses and leaves out income and balances that do not exist", () => {
    const incomeOnly = documentFor(0, [], [item("income", "Salary", 20)]);
    expect(incomeOnly).toContain("No expenses");
    expect(incomeOnly).toContain("Surplus $20.00");
    expect(incomeOnly).not.toContain("Balance After");
    expect(incomeOnly).not.toContain("Available Balance");
    expect(documentFor(0, [item("expense", "Rent", 5)], [])).not.toContain("<h2>Income</h2>");
  });
});
