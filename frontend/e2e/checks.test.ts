// The check writer against a real `fenrow --serve`: settings and the live
// face with its MICR line and amount in words, the register (save, edit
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
    expect(await textOf(page, "#confirm-msg")).toBe('Delete "Check #1002"? This cannot be undone.');
    await page.click("#confirm-yes");
    await expect.poll(async () => (await historyRows()).map((row) => row[0])).toEqual(["#1001"]);
    expect(await textOf(page, "#ck-form-title")).toBe("Write a Check");
    expect(await page.inputValue("#ck-payto-input")).toBe("");
    expect(await page.isHidden("#ck-cancel-edit-btn")).toBe(true);
  });

  it("drags an element to the face's edge and keeps it there after a reload; Reset Positions puts it back", async () => {
    await page.click("#check-layout-btn");
    const micr = page.locator("#ck-micr-el");
    await micr.scrollIntoViewIfNeeded();
    const box = (await micr.boundingBox())!;
    await page.mouse.move(box.x + 10, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(box.x - 150, box.y - 500, { steps: 4 });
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
    await expect.poll(() => micr.evaluate((el) => [(el as HTMLElement).style.top, (el as HTMLElement).style.left])).toEqual(["415px", "80px"]);
    const layout = await storedLayout();
    expect(layout.positions["ck-micr-el"]).toEqual({ top: 415, left: 80 });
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

  it("prints only the shown elements, in black, with the MICR glyphs from the embedded font", async () => {
    await writeCheck("Harbor Rentals", "75", "hidden memo");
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

    // No colour: every pixel of the printed page is grey, black or white.
    execFileSync("pdftoppm", ["-png", "-r", "100", "-singlefile", pdfPath, path.join(scratch, "check")]);
    const pngPath = path.join(scratch, "check.png");
    const colours = await page.evaluate(async (dataUrl) => {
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
      for (let i = 0; i < data.length; i += 4) {
        if (Math.max(data[i], data[i + 1], data[i + 2]) - Math.min(data[i], data[i + 1], data[i + 2]) > 24) coloured += 1;
      }
      return coloured;
    }, `data:image/png;base64,${(await readFile(pngPath)).toString("base64")}`);
    expect(colours).toBe(0);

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
