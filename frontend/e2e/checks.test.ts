// The check writer against a real `fenrow --serve`: settings and the live
// face with its MICR line and amount in words, printing refused until the
// bank's details are there, the register (save, edit
// keeping the number, duplicate, delete while editing), the layout (drag
// clamped at the edge and kept across a reload, sizes, toggles, Reset
// Positions), the signature from a file, and the printed PDF.
import { execFileSync } from "node:child_process";
import { mkdtemp, readFile, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { axeViolations } from "./axe";
import { launchBrowser, startServer, type FenrowServer } from "./harness";
import { forwardPageProblems, openPage, showPage, tableRows, textOf } from "./record-pages";

const TODAY = new Date(2025, 6, 4, 10, 0, 0);

let server: FenrowServer;
let browser: Browser;
let page: Page;
let scratch: string;

interface StoredCheck {
  id: string;
  checkNumber: number;
  payTo: string;
  amount: number;
}
const storedChecks = () => server.call("GetChecks") as Promise<StoredCheck[]>;
const storedLayout = () => server.call("GetCheckLayout") as Promise<{ positions: Record<string, { top: number; left: number }>; fontSizes: Record<string, number>; visible: Record<string, boolean> }>;

beforeAll(async () => {
  server = await startServer({ faketime: "2025-07-04 10:00:00" });
  await server.call("SaveToolSettings", [true, false, false, false, false]);
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  forwardPageProblems(page);
  await page.clock.setFixedTime(TODAY);
  await page.goto(server.url);
  await page.waitForSelector("html[data-started]");
  await showPage(page, "checks");
  scratch = await mkdtemp(path.join(os.tmpdir(), "fenrow-checks-"));
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

const faceText = (id: string) => textOf(page, `#${id}`);
const historyRows = async () => (await tableRows(page, "check-table")).map((row) => row.slice(0, 5));
const historyButton = (number: number, label: string) =>
  page.locator("#check-body tr", { hasText: `#${number}` }).getByRole("button", { name: label, exact: true });

/** With FENROW_SCREENSHOTS set to a folder, photographs the window there with the element in view. */
async function screenshot(name: string, inView = "#page-checks"): Promise<void> {
  const folder = process.env.FENROW_SCREENSHOTS;
  if (!folder) return;
  await page.locator(inView).evaluate((element) => element.scrollIntoView({ block: "start" }));
  await page.screenshot({ path: path.join(folder, `checks-${name}.png`) });
}

async function writeCheck(payee: string, amount: string, memo = ""): Promise<void> {
  await page.fill("#ck-payto-input", payee);
  await page.fill("#ck-amount-input", amount);
  await page.fill("#ck-memo-input", memo);
}

describe("check writer", () => {
  it("refuses to print without the bank's details and asks for them in the settings", async () => {
    await writeCheck("Nobody Yet", "10");
    await page.click("#ck-print-btn");
    expect(await page.isHidden("#check-print-preview")).toBe(true);
    expect(await textOf(page, "#cs-error")).toBe("Add your bank details in Check Settings before printing");
    expect(await page.isVisible("#check-settings-body")).toBe(true);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("cs-bank");
    expect(await axeViolations(page, "#page-checks")).toEqual([]);
    await page.click("#cs-cancel-btn");
    await writeCheck("", "");
  });

  it("shows a blank MICR line, then the settings saved, with a routing warning that never refuses", async () => {
    expect(await faceText("ck-micr-el")).toBe("a000000000a 000000000000c 1001");
    expect(await page.inputValue("#ck-date-input")).toBe("7/4/2025");
    expect(await textOf(page, "#check-empty")).toBe("No checks written yet.");

    await page.click("#check-settings-btn");
    expect(await textOf(page, "#check-settings-btn")).toBe("Close");
    await page.fill("#cs-name", "Ada Lovelace");
    await page.fill("#cs-address", "12 Harbor Lane");
    await page.fill("#cs-city", "Portland");
    await page.fill("#cs-state", "ME");
    await page.fill("#cs-zip", "04101");
    await page.fill("#cs-bank", "First Harbor Bank");
    await page.fill("#cs-routing", "021000022");
    expect(await textOf(page, "#cs-routing-warn")).toContain("fails the ABA check digit");
    await page.fill("#cs-routing", "0210000");
    expect(await textOf(page, "#cs-routing-warn")).toContain("nine digits");
    await page.fill("#cs-routing", "021000021");
    expect(await page.isHidden("#cs-routing-warn")).toBe(true);
    await page.fill("#cs-account", "12345-678");
    await page.click("#cs-save-btn");
    await page.waitForSelector("#check-settings-body", { state: "hidden" });
    expect(await textOf(page, "#check-settings-btn")).toBe("Edit");

    expect(await faceText("ck-micr-el")).toBe("a021000021a 12345-678c 1001");
    expect(await faceText("ck-acct-name-el")).toBe("Ada Lovelace");
    expect(await page.$eval("#ck-acct-addr-el", (el) => (el as HTMLElement).innerText)).toBe("12 Harbor Lane\nPortland, ME 04101");
    expect(await server.call("GetCheckSettings")).toMatchObject({ accountName: "Ada Lovelace", routingNumber: "021000021", nextNumber: 1001 });
  });

  it("saves, edits without changing the number, duplicates, and resets the form when the edited check is deleted", async () => {
    await writeCheck("Harbor Rentals", "1,234.56", "Rent — July");
    expect(await faceText("ck-amount-el")).toBe("$1,234.56");
    expect(await textOf(page, "#ck-words-el .ck-words-text")).toBe("One Thousand Two Hundred Thirty-four And 56/100");
    expect(await page.$eval("#ck-words-el", (el) => (el as HTMLElement).offsetWidth)).toBe(870);

    // Nothing to save without a payee.
    await page.fill("#ck-payto-input", "");
    await page.click("#ck-save-btn");
    expect(await storedChecks()).toEqual([]);

    await page.fill("#ck-payto-input", "Harbor Rentals");
    await page.click("#ck-save-btn");
    await page.waitForSelector("#check-table:not([hidden])");
    expect(await historyRows()).toEqual([["#1001", "7/4/2025", "Harbor Rentals", "$1,234.56", "Rent — July"]]);
    expect(await page.inputValue("#ck-number-input")).toBe("1002");
    expect(await page.inputValue("#ck-payto-input")).toBe("");
    expect(await page.inputValue("#ck-date-input")).toBe("7/4/2025");

    await historyButton(1001, "Edit").click();
    expect(await textOf(page, "#ck-form-title")).toBe("Edit Check #1001");
    expect(await textOf(page, "#ck-save-btn")).toBe("Update Check");
    await page.fill("#ck-number-input", "2000");
    await page.fill("#ck-payto-input", "Harbor Rentals LLC");
    await page.click("#ck-save-btn");
    await page.waitForSelector("#ck-cancel-edit-btn", { state: "hidden" });
    expect(await storedChecks()).toMatchObject([{ checkNumber: 1001, payTo: "Harbor Rentals LLC" }]);
    expect(await textOf(page, "#ck-form-title")).toBe("Write a Check");
    expect(await page.inputValue("#ck-number-input")).toBe("1002");

    await historyButton(1001, "Duplicate").click();
    expect(await textOf(page, "#ck-form-title")).toBe("Duplicate Check");
    expect(await page.inputValue("#ck-payto-input")).toBe("Harbor Rentals LLC");
    expect(await page.inputValue("#ck-number-input")).toBe("1002");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await historyRows()).map((row) => row[0])).toEqual(["#1002", "#1001"]);

    await historyButton(1002, "Edit").click();
    await historyButton(1002, "Delete").click();
    expect(await textOf(page, "#confirm-msg")).toBe('Delete "Check #1002"? You can undo this afterwards.');
    await page.click("#confirm-yes");
    await expect.poll(async () => (await historyRows()).map((row) => row[0])).toEqual(["#1001"]);
    expect(await textOf(page, "#ck-form-title")).toBe("Write a Check");
    expect(await page.inputValue("#ck-payto-input")).toBe("");
    expect(await page.isHidden("#ck-cancel-edit-btn")).toBe(true);
  });

  it("reprints for printing only: an edited check keeps its record and the next check takes the next free number", async () => {
    await writeCheck("Power Co", "88.20");
    await page.fill("#ck-number-input", "1002");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await historyRows()).map((row) => row[0])).toEqual(["#1002", "#1001"]);

    await historyButton(1001, "Edit").click();
    await historyButton(1002, "Reprint").click();
    await page.waitForSelector("#check-print-preview:not([hidden])");
    expect(await textOf(page, "#ck-form-title")).toBe("Write a Check");
    expect(await page.isHidden("#ck-cancel-edit-btn")).toBe(true);
    expect(await faceText("ck-payto-el")).toBe("Power Co");
    await page.click("#ck-preview-close");
    expect(await page.inputValue("#ck-number-input")).toBe("1003");
    expect(await page.inputValue("#ck-payto-input")).toBe("");

    await writeCheck("Water Co", "20");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await storedChecks()).map((check) => `${check.checkNumber} ${check.payTo}`)).toEqual([
      "1003 Water Co", "1002 Power Co", "1001 Harbor Rentals LLC",
    ]);
  });

  it("lets an untouched number follow a newly saved starting number, and refuses numbers past the largest", async () => {
    await page.click("#check-settings-btn");
    await page.fill("#cs-next-num", "99999999999");
    await page.click("#cs-save-btn");
    expect(await textOf(page, "#cs-error")).toBe("The check number must be a whole number from 1 to 2,147,483,646.");
    await page.fill("#cs-next-num", "5000");
    await page.click("#cs-save-btn");
    await page.waitForSelector("#check-settings-body", { state: "hidden" });
    expect(await page.inputValue("#ck-number-input")).toBe("5000");
    expect(await faceText("ck-number-el")).toBe("5000");

    await writeCheck("Gas Co", "30");
    await page.fill("#ck-number-input", "2147483647");
    await page.click("#ck-save-btn");
    expect(await textOf(page, "#ck-error")).toBe("The check number must be a whole number from 1 to 2,147,483,646.");
    await page.fill("#ck-number-input", "5000");
    await page.click("#ck-save-btn");
    await expect.poll(async () => (await storedChecks())[0]).toMatchObject({ checkNumber: 5000, payTo: "Gas Co" });
    // The stored row can be read before the page has handled the save's answer.
    await expect.poll(() => page.isHidden("#ck-error")).toBe(true);
    await expect.poll(() => page.inputValue("#ck-number-input")).toBe("5001");
  });

  it("refuses amounts outside the limits before drawing them, and writes whole units in a currency without decimals", async () => {
    const refusals = [
      ["1e307", "The amount must be at most $1,000,000,000,000.00."],
      ["1e21", "The amount must be at most $1,000,000,000,000.00."],
      ["0.004", "The amount must be at least $0.01."],
    ];
    for (const [typed, problem] of refusals) {
      await writeCheck("Refused Co", typed);
      expect(await textOf(page, "#ck-err-amount")).toBe(problem);
      expect(await faceText("ck-amount-el")).toBe("");
      expect(await faceText("ck-words-el")).toBe("");
      await page.click("#ck-save-btn");
      await page.click("#ck-print-btn");
      expect(await page.isHidden("#check-print-preview")).toBe(true);
    }
    expect((await storedChecks()).some((check) => check.payTo === "Refused Co")).toBe(false);
    await writeCheck("", "");
    expect(await page.isHidden("#ck-err-amount")).toBe(true);

    await server.call("SetCurrency", ["JPY"]);
    await openPage(page, "checks");
    await writeCheck("Yen Co", "1234.56");
    expect(await faceText("ck-amount-el")).toBe("￥1,235");
    expect(await textOf(page, "#ck-words-el .ck-words-text")).toBe("One Thousand Two Hundred Thirty-five");
    await writeCheck("", "");
    await server.call("SetCurrency", ["USD"]);
    await openPage(page, "checks");
  });

  it("drags an element to the face's edge and keeps it there after a reload; Reset Positions puts it back", async () => {
    await page.click("#check-layout-btn");
    const micr = page.locator("#ck-micr-el");
    await micr.scrollIntoViewIfNeeded();
    const box = (await micr.boundingBox())!;
    await page.mouse.move(box.x + 10, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(box.x - 400, box.y - 500, { steps: 4 });
    await page.mouse.up();
    await expect.poll(async () => (await storedLayout()).positions["ck-micr-el"]).toEqual({ top: 0, left: 0 });

    await page.click('button[aria-label="Larger MICR Line"]');
    await page.click("#cl-toggle-memo");
    await expect.poll(async () => (await storedLayout()).fontSizes["ck-micr-el"]).toBe(38);
    await expect.poll(async () => (await storedLayout()).visible.memo).toBe(false);

    await openPage(page, "checks");
    // The page draws the face once its stored layout has arrived.
    await expect.poll(() => micr.evaluate((el) => [(el as HTMLElement).style.top, (el as HTMLElement).style.left])).toEqual(["0px", "0px"]);
    expect(await micr.evaluate((el) => getComputedStyle(el).fontSize)).toBe("38px");
    expect(await page.isHidden("#ck-memo-el")).toBe(true);

    await page.click("#check-layout-btn");
    await page.click("#cl-reset-btn");
    await expect.poll(() => micr.evaluate((el) => [(el as HTMLElement).style.top, (el as HTMLElement).style.left])).toEqual(["450px", "405px"]);
    const layout = await storedLayout();
    expect(layout.positions["ck-micr-el"]).toEqual({ top: 450, left: 405 });
    expect(layout.fontSizes["ck-micr-el"]).toBe(38);
    expect(layout.visible.memo).toBe(false);
    await page.click('button[aria-label="Smaller MICR Line"]');
  });

  it("takes a signature from a PNG file, refuses files that are not images or too large, and removes it", async () => {
    await page.click("#check-settings-btn");
    const notImage = path.join(scratch, "notes.png");
    await writeFile(notImage, "just some text");
    await page.setInputFiles("#cs-sig-file", notImage);
    await expect.poll(() => textOf(page, "#cs-error")).toBe("That file is not a PNG or JPG image. Please choose a signature image.");

    const huge = path.join(scratch, "huge.png");
    await writeFile(huge, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47]), Buffer.alloc(6 * 1024 * 1024)]));
    await page.setInputFiles("#cs-sig-file", huge);
    await expect.poll(() => textOf(page, "#cs-error")).toBe("That image is larger than 5 MB. Please choose a smaller PNG or JPG.");
    expect(await server.call("GetSignature")).toBe("");

    const signature = path.join(scratch, "signature.png");
    await writeFile(signature, await readFile(path.resolve(__dirname, "../dist/assets/checkbg.png")));
    await page.setInputFiles("#cs-sig-file", signature);
    await page.waitForSelector("#ck-sig-el img");
    expect(await page.isVisible("#cs-sig-clear")).toBe(true);
    expect(await page.isHidden("#cs-error")).toBe(true);
    await expect.poll(async () => String(await server.call("GetSignature")).slice(0, 22)).toBe("data:image/png;base64,");

    await screenshot("signature");
    expect(await axeViolations(page, "#page-checks")).toEqual([]);
    // Saving the settings keeps the signature on the face.
    await page.click("#cs-save-btn");
    await page.waitForSelector("#check-settings-body", { state: "hidden" });
    expect(await page.isVisible("#ck-sig-el img")).toBe(true);

    await page.click("#check-settings-btn");
    await page.click("#cs-sig-clear");
    expect(await page.isHidden("#ck-sig-el")).toBe(true);
    await expect.poll(() => server.call("GetSignature")).toBe("");
    await page.click("#cs-cancel-btn");
  });

  it("prints only the shown elements, in black, apart from each other, with the MICR line where banks read it", async () => {
    await writeCheck("Harbor Rentals", "75", "hidden memo");
    await page.fill("#ck-payee-addr-input", "7 Quay Street\nBelfast, ME 04915");
    await screenshot("written", "#ck-form-title");
    await page.click("#ck-print-btn");
    await page.waitForSelector("#check-print-preview:not([hidden])");
    if (process.env.FENROW_SCREENSHOTS) await page.screenshot({ path: path.join(process.env.FENROW_SCREENSHOTS, "checks-print-preview.png") });
    const printed = await page.$$eval("#ck-print-frame > *", (elements) => elements.map((element) => element.id));
    expect(printed).toEqual([
      "print-ck-acct-name-el", "print-ck-acct-addr-el", "print-ck-number-el", "print-ck-date-el", "print-ck-payto-el",
      "print-ck-payee-addr-el", "print-ck-amount-el", "print-ck-words-el", "print-ck-bank-el", "print-ck-micr-el",
    ]);

    const pdfPath = path.join(process.env.FENROW_SCREENSHOTS ?? scratch, "check.pdf");
    await page.pdf({ path: pdfPath, format: "Letter", printBackground: true });
    const text = execFileSync("pdftotext", ["-layout", pdfPath, "-"], { encoding: "utf8" });
    expect(text).toContain("Harbor Rentals");
    expect(text).toContain("Seventy-five And 00/100");
    expect(text).not.toContain("hidden memo");
    expect(text).not.toContain("Write a Check");
    expect(execFileSync("pdfinfo", [pdfPath], { encoding: "utf8" })).toMatch(/Pages:\s+1\n/);
    const fonts = execFileSync("pdffonts", [pdfPath], { encoding: "utf8" });
    expect(fonts).toMatch(/\+MICR-Regular\s+CID TrueType\s+Identity-H\s+yes/);

    // The routing field on paper: E-13B puts a character every 0.125 inch.
    const boxes = execFileSync("pdftotext", ["-bbox", pdfPath, "-"], { encoding: "utf8" });
    const routing = /<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">a021000021a<\/word>/.exec(boxes);
    expect(routing).not.toBeNull();
    const pitchInches = (Number(routing![2]) - Number(routing![1])) / 11 / 72;
    console.info(`printed MICR pitch: ${pitchInches.toFixed(4)} in`);
    expect(pitchInches).toBeGreaterThan(0.12);
    expect(pitchInches).toBeLessThan(0.13);

    // The bank's name and the account holder's, and a two-line payee address and the words, never print on each other.
    const words = [...boxes.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
      ([, x0, y0, x1, y1, text]) => ({ text, x0: Number(x0), y0: Number(y0), x1: Number(x1), y1: Number(y1) }),
    );
    const printedWord = (text: string) => words.find((word) => word.text === text)!;
    const meet = (a: string, b: string) => {
      const [first, second] = [printedWord(a), printedWord(b)];
      return first.x0 < second.x1 && second.x0 < first.x1 && first.y0 < second.y1 && second.y0 < first.y1;
    };
    for (const [bank, holder] of [["First", "Ada"], ["First", "Lovelace"], ["Bank", "Ada"], ["Bank", "Lovelace"]]) {
      expect(meet(bank, holder), `${bank} meets ${holder}`).toBe(false);
    }
    expect(printedWord("Belfast,").y1).toBeLessThanOrEqual(printedWord("Seventy-five").y0);

    // No colour: every pixel of the printed page is grey, black or white. At
    // 144 dpi a pixel is 1/144 in; the lowest ink on the page is the MICR line's.
    const dpi = 144;
    execFileSync("pdftoppm", ["-png", "-r", String(dpi), "-singlefile", pdfPath, path.join(scratch, "check")]);
    const pngPath = path.join(scratch, "check.png");
    const ink = await page.evaluate(async (dataUrl) => {
      const image = new Image();
      image.src = dataUrl;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      let coloured = 0;
      let bottom = -1;
      for (let i = 0; i < data.length; i += 4) {
        if (Math.max(data[i], data[i + 1], data[i + 2]) - Math.min(data[i], data[i + 1], data[i + 2]) > 24) coloured += 1;
        if (data[i] < 128) bottom = Math.floor(i / 4 / image.width);
      }
      // The MICR characters are 0.117 in high: the left edge of the line is searched within that band.
      let left = image.width;
      for (let y = bottom - 16; y <= bottom; y += 1) {
        for (let x = 0; x < left; x += 1) if (data[(y * image.width + x) * 4] < 128) left = x;
      }
      return { coloured, bottom: bottom + 1, left };
    }, `data:image/png;base64,${(await readFile(pngPath)).toString("base64")}`);
    expect(ink.coloured).toBe(0);
    // On 8.5 × 3.5 in check stock: character bottoms 0.1875 ± 0.0625 in above the
    // bottom edge, and the first transit symbol near position 43, the eighth-inch
    // cell 5.5625 to 5.6875 in from the right edge.
    const aboveBottom = 3.5 - ink.bottom / dpi;
    const fromRight = 8.5 - ink.left / dpi;
    console.info(`printed MICR line: bottoms ${aboveBottom.toFixed(4)} in above the stock's bottom edge, starts ${fromRight.toFixed(4)} in from its right edge`);
    expect(Math.abs(aboveBottom - 0.1875)).toBeLessThanOrEqual(0.0625);
    expect(fromRight).toBeGreaterThanOrEqual(5.5625 - 0.0625);
    expect(fromRight).toBeLessThanOrEqual(5.6875 + 0.0625);

    await page.click("#ck-preview-close");
    expect(await page.isHidden("#check-print-preview")).toBe(true);
  });

  it("prints a test sheet of outlines and a ruler, shifted by the stored calibration offset", async () => {
    if (await page.isHidden("#check-layout-body")) await page.click("#check-layout-btn");
    await page.fill("#cl-offset-x", "2");
    await page.dispatchEvent("#cl-offset-x", "change");
    await expect.poll(async () => ((await server.call("GetCheckLayout")) as { printOffset: { xMm: number } }).printOffset.xMm).toBe(2);

    await page.click("#cl-test-btn");
    await page.waitForSelector("#check-print-preview:not([hidden])");
    expect(await page.locator("#ck-print-frame .ck-test-face").count()).toBe(1);
    // One box per element shown: all but the memo (switched off) and the signature (none chosen).
    expect(await page.locator("#ck-print-frame .ck-test-box:not(.ck-test-face)").count()).toBe(10);
    expect(await page.$eval("#ck-print-frame", (frame) => (frame as HTMLElement).style.getPropertyValue("--ck-print-x"))).toMatch(/^11\.33\d*px$/);

    const pdfPath = path.join(process.env.FENROW_SCREENSHOTS ?? scratch, "test-sheet.pdf");
    await page.pdf({ path: pdfPath, format: "Letter" });
    expect(execFileSync("pdfinfo", [pdfPath], { encoding: "utf8" })).toMatch(/Pages:\s+1\n/);
    await page.click("#ck-preview-close");
  });
});
