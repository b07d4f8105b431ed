// The page on a phone (390 × 844) against a real `fenrow --serve`: the
// sidebar folds behind the menu button, which opens it over the page and
// gives the focus to the current page's entry; Escape, a chosen page or a
// click beside it folds it again. On every page the whole text of every
// amount lies inside its box and inside the window (or a box that scrolls
// sideways): names may end in an ellipsis, figures never do.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { seedHousehold } from "./plan-household";
import { emptyHousehold, forwardPageProblems, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;

const PAGES = ["dashboard", "health", "expenses", "income", "accounts", "cards", "loans", "checks", "paydown", "ratecalc", "homeafford", "negotiations", "settings"];

beforeAll(async () => {
  server = await startServer({ faketime: "2026-12-14 09:00:00" });
  await emptyHousehold(server);
  await seedHousehold(server);
  await server.call("AddBankAccount", ["Savings", 900]);
  await server.call("AddExpense", ["Household contents insurance", 12345.67, "yearly", 3, 4, []]);
  await server.call("SaveToolSettings", [true, true, true, true, true]);
  await server.call("GeneratePlan", [4]);
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 390, height: 844 } });
  forwardPageProblems(page);
  await page.clock.setFixedTime(new Date(2026, 11, 14, 9, 0));
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  await page.waitForSelector("#page-dashboard:not([aria-busy]) .plan-period");
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const menuExpanded = () => page.getAttribute("#nav-toggle", "aria-expanded");
const focused = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.page ?? document.activeElement?.id ?? "");

/** Goes to a page the way a phone user does: the menu, then the page's entry. */
async function choosePage(name: string): Promise<void> {
  await page.click("#nav-toggle");
  await page.click(`.nav-item[data-page="${name}"]`);
  await page.waitForSelector(`#page-${name}:not([hidden]):not([aria-busy])`);
  await page.waitForSelector("#sidebar", { state: "hidden" });
}

/**
 * The amounts (texts with a currency symbol and a digit) whose text reaches
 * past a box that clips it, or past the window without a box to scroll it into view.
 */
function cutAmounts(): Promise<string[]> {
  return page.evaluate(() => {
    const money = /[$€£¥₹]\s?\d|\d\s?€/;
    const cut: string[] = [];
    const walker = document.createTreeWalker(document.getElementById("content")!, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = (node.textContent ?? "").trim();
      const element = node.parentElement;
      if (!element || !money.test(text) || !element.checkVisibility()) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const box = range.getBoundingClientRect();
      if (box.width === 0) continue;
      let scrollsSideways = false;
      for (let box_ = element as HTMLElement | null; box_ && box_.id !== "content"; box_ = box_.parentElement) {
        const overflow = getComputedStyle(box_).overflowX;
        if (overflow === "visible") continue;
        if ((overflow === "auto" || overflow === "scroll") && box_.scrollWidth > box_.clientWidth) {
          scrollsSideways = true;
          break;
        }
        const frame = box_.getBoundingClientRect();
        if (box.left < frame.left - 0.5 || box.right > frame.right + 0.5) cut.push(`${text} (clipped by ${box_.className || box_.tagName})`);
      }
      if (!scrollsSideways && (box.left < -0.5 || box.right > window.innerWidth + 0.5)) cut.push(`${text} (past the window)`);
    }
    return [...new Set(cut)];
  });
}

describe("at phone width", () => {
  it("folds the sidebar behind the menu button, which opens it and gives it the focus", async () => {
    expect(await page.isVisible("#sidebar")).toBe(false);
    expect(await page.isVisible("#nav-toggle")).toBe(true);
    expect(await menuExpanded()).toBe("false");
    const content = await page.locator("#content").boundingBox();
    expect(content!.x).toBe(0);
    expect(content!.width).toBe(390);

    await page.click("#nav-toggle");
    expect(await menuExpanded()).toBe("true");
    expect(await page.isVisible("#sidebar")).toBe(true);
    expect(await focused()).toBe("dashboard");
    expect(await axeViolations(page, "body")).toEqual([]);

    await page.keyboard.press("Escape");
    expect(await menuExpanded()).toBe("false");
    await page.waitForSelector("#sidebar", { state: "hidden" });
    expect(await focused()).toBe("nav-toggle");

    // A click on the dimmed page beside the open menu folds it too.
    await page.click("#nav-toggle");
    await page.mouse.click(370, 400);
    expect(await menuExpanded()).toBe("false");

    await choosePage("expenses");
    expect(await textOf(page, "#page-heading")).toBe("EXPENSES");
    expect(await focused()).toBe("page-heading");
    expect(await menuExpanded()).toBe("false");
    // The skip link back to the navigation opens the folded menu.
    await page.locator(".skip-link-end").focus();
    await page.keyboard.press("Enter");
    expect(await menuExpanded()).toBe("true");
    expect(await focused()).toBe("expenses");
    await page.keyboard.press("Escape");
  });

  it("shows the whole of every amount on every page", async () => {
    for (const name of PAGES) {
      await choosePage(name);
      expect(await cutAmounts(), name).toEqual([]);
      expect(await axeViolations(page, `#page-${name}`), name).toEqual([]);
    }
    await choosePage("dashboard");
    expect(await textOf(page, "#dash-balance-value")).toBe("$2,764.12");
  });
});
