// The settings page against a real `fenrow --serve`: the payday form with its
// checks, the tool switches and the sidebar, the display currency, the tag
// switch and the version.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, startServer } from "./harness";

type Server = Awaited<ReturnType<typeof startServer>>;

let server: Server;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1440, height: 800 } });
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

async function openSettings(): Promise<void> {
  await page.click('.nav-item[data-page="settings"]');
  await page.waitForSelector("#page-settings:not([hidden])");
  // The page reads every value afresh and is marked busy until it has.
  await page.waitForSelector("#page-settings:not([aria-busy])");
}

async function reloadSettings(): Promise<void> {
  await page.reload();
  await page.waitForSelector("html[data-started]");
  await openSettings();
}

const visibleErrors = () =>
  page.$$eval(".field-error", (lines) => lines.filter((l) => !(l as HTMLElement).hidden).map((l) => l.textContent));
const shownGroups = () =>
  page.$$eval("#set-monthly-group, #set-weekly-group, #set-biweekly-group", (groups) =>
    groups.filter((g) => !(g as HTMLElement).hidden).map((g) => g.id));

// Intl writes a no-break space and a typographic apostrophe in some locales.
const plain = (text: string | null) => (text ?? "").replace(/[\u00a0\u202f]/g, " ").replace(/\u2019/g, "'");

describe("payday form", () => {
  it("refuses incomplete schedules with the message of each frequency", async () => {
    await openSettings();
    expect(await shownGroups()).toEqual([]);
    await page.click("#set-save-btn");
    expect(await visibleErrors()).toEqual([]); // no frequency: nothing happens

    await page.selectOption("#set-frequency", "monthly");
    expect(await shownGroups()).toEqual(["set-monthly-group"]);
    await page.click("#set-save-btn");
    expect(await visibleErrors()).toEqual(["Please select a pay day."]);

    await page.selectOption("#set-frequency", "weekly");
    await page.click("#set-save-btn");
    expect(await visibleErrors()).toEqual(["Please select a day of the week."]);

    await page.selectOption("#set-frequency", "biweekly");
    expect(await shownGroups()).toEqual(["set-biweekly-group"]);
    await page.selectOption("#set-day-bw1", "15");
    await page.selectOption("#set-day-bw2", "15");
    await page.click("#set-save-btn");
    expect(await visibleErrors()).toEqual(["Please select both pay days."]);
    expect(await page.isHidden("#set-saved")).toBe(true);
    expect(await server.call("GetPaydaySettings", [])).toEqual({ frequency: "", day1: 0, day2: 0, anchor: "", adjust: "" });
  });

  it("saves a weekly Friday schedule that reopens as stored", async () => {
    await openSettings();
    await page.selectOption("#set-frequency", "weekly");
    await page.selectOption("#set-day-weekly", { label: "Friday" });
    await page.click("#set-save-btn");
    expect(await page.textContent("#set-saved")).toBe("Settings saved.");
    expect(await visibleErrors()).toEqual([]);
    expect(await server.call("GetPaydaySettings", [])).toEqual({ frequency: "weekly", day1: 5, day2: 0, anchor: "", adjust: "" });
    await page.waitForSelector("#set-saved", { state: "hidden", timeout: 6000 });

    // A change left unsaved is forgotten when the page is opened again.
    await page.selectOption("#set-frequency", "monthly");
    await page.click('.nav-item[data-page="dashboard"]');
    await openSettings();
    expect(await page.inputValue("#set-frequency")).toBe("weekly");
    expect(await shownGroups()).toEqual(["set-weekly-group"]);
    expect(await page.inputValue("#set-day-weekly")).toBe("5");

    await reloadSettings();
    expect(await page.inputValue("#set-frequency")).toBe("weekly");
    expect(await page.inputValue("#set-day-weekly")).toBe("5");
  });

  it("stores two days of the month in the order chosen", async () => {
    await openSettings();
    await page.selectOption("#set-frequency", "biweekly");
    await page.selectOption("#set-day-bw1", { label: "20th" });
    await page.selectOption("#set-day-bw2", { label: "5th" });
    await page.click("#set-save-btn");
    // The line may still show from an earlier save, so wait for the stored schedule itself.
    await expect.poll(() => server.call("GetPaydaySettings", [])).toEqual({ frequency: "biweekly", day1: 20, day2: 5, anchor: "", adjust: "" });
    await page.waitForSelector("#set-saved", { state: "visible" });
  });
});

describe("tool switches", () => {
  const hiddenTools = () =>
    page.$$eval("#nav-tools-label, .nav-item[id^='nav-item-']", (items) =>
      items.filter((i) => (i as HTMLElement).hidden).map((i) => i.id));
  const ALL_TOOL_ITEMS = ["nav-tools-label", "nav-item-checks", "nav-item-paydown", "nav-item-ratecalc", "nav-item-homeafford", "nav-item-negotiations"];
  const SWITCHES = ["#tool-checks-toggle", "#tool-paydown-toggle", "#tool-ratecalc-toggle", "#tool-homeafford-toggle", "#tool-negotiations-toggle"];

  it("shows and hides the sidebar entries at once and keeps them across a reload", async () => {
    await openSettings();
    expect(await hiddenTools()).toEqual(ALL_TOOL_ITEMS); // a new database shows no tools

    await page.click("#tool-paydown-toggle");
    await expect.poll(hiddenTools).toEqual(ALL_TOOL_ITEMS.filter((id) => id !== "nav-tools-label" && id !== "nav-item-paydown"));
    expect(await server.call("GetToolSettings", [])).toEqual({
      checks: false, paydown: true, hourlyRate: false, homeAffordability: false, negotiations: false,
    });

    await reloadSettings();
    expect(await page.isChecked("#tool-paydown-toggle")).toBe(true);
    expect(await hiddenTools()).not.toContain("nav-item-paydown");
    await page.click('.nav-item[data-page="paydown"]');
    expect(await page.textContent("#page-heading")).toBe("CC PAYDOWN");

    await openSettings();
    for (const selector of SWITCHES) if (!(await page.isChecked(selector))) await page.click(selector);
    await expect.poll(hiddenTools).toEqual([]);
    for (const selector of SWITCHES) await page.click(selector);
    await expect.poll(hiddenTools).toEqual(ALL_TOOL_ITEMS);
    await reloadSettings();
    expect(await hiddenTools()).toEqual(ALL_TOOL_ITEMS);
  });

  it("flip from the keyboard", async () => {
    await openSettings();
    await page.focus("#tool-negotiations-toggle");
    await page.keyboard.press("Space");
    await expect.poll(() => page.isHidden("#nav-item-negotiations")).toBe(false);
    await page.keyboard.press("Space");
    await expect.poll(() => page.isHidden("#nav-item-negotiations")).toBe(true);
  });
});

describe("currency", () => {
  it("offers the fifteen currencies and reformats the page when one is chosen", async () => {
    await openSettings();
    expect(await page.$$eval("#set-currency option", (options) => options.length)).toBe(15);
    expect(await page.inputValue("#set-currency")).toBe("USD");
    expect(await page.textContent("#set-currency-example")).toBe("e.g. $1,234.56");
    expect(await page.isVisible(".nav-item .currency-svg")).toBe(true);

    // An amount field drawn by a page: its prefix follows the currency.
    await page.evaluate(() => {
      const prefix = document.createElement("span");
      prefix.className = "input-prefix";
      prefix.textContent = "$";
      document.getElementById("page-settings")!.append(prefix);
    });

    await page.selectOption("#set-currency", "CHF");
    await expect.poll(async () => plain(await page.textContent("#set-currency-example"))).toBe("e.g. CHF 1'234.56");
    expect(await server.call("GetCurrency", [])).toBe("CHF");
    expect(await page.textContent(".input-prefix")).toBe("CHF");
    const pad = await page.evaluate(() => parseFloat(document.documentElement.style.getPropertyValue("--input-prefix-pad")));
    expect(pad).toBeGreaterThan(24);
    expect(await page.isHidden(".nav-item .currency-svg")).toBe(true);
    expect(await page.textContent(".nav-item .currency-glyph")).toBe("CHF");
    expect(await page.getAttribute(".nav-item .currency-glyph", "data-len")).toBe("3");

    await reloadSettings();
    expect(await page.inputValue("#set-currency")).toBe("CHF");
    expect(plain(await page.textContent("#set-currency-example"))).toBe("e.g. CHF 1'234.56");

    await page.selectOption("#set-currency", "JPY");
    await expect.poll(() => page.textContent("#set-currency-example")).toBe("e.g. ￥1,235");
    await page.selectOption("#set-currency", "USD");
    await expect.poll(() => page.textContent("#set-currency-example")).toBe("e.g. $1,234.56");
    expect(await page.isHidden(".nav-item .currency-glyph")).toBe(true);
  });
});

describe("tags and about", () => {
  it("stores the show-tags switch and shows the program's version", async () => {
    await openSettings();
    expect(await page.textContent("#about-version")).toBe(`v${await server.call("GetVersion", [])}`);
    expect(await page.isChecked("#tags-visibility-toggle")).toBe(false);
    await page.click("#tags-visibility-toggle");
    await expect.poll(() => server.call("GetTagVisibility", [])).toBe(true);
    await reloadSettings();
    expect(await page.isChecked("#tags-visibility-toggle")).toBe(true);
  });
});
