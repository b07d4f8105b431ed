// Letters on the negotiations page against a real `fenrow --serve` with both
// clocks pinned: a letter started from the library template with its
// placeholders filled, typed markup kept as text, saved as the user types,
// printed as its own document, copied, marked sent with a history entry, and
// turned back into a draft; the library with the sender.
import type { Browser, Frame, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { seriousAxeProblems } from "./axe";
import type { NegotiationLetter } from "../src/types";
import type { FenrowServer } from "./harness";
import { addAcmeRecovery, openFirstCollector, openNegotiationsPage, photograph, startNegotiationServer } from "./negotiation-session";
import { textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;
let collectorId = "";

const letters = async () => (await server.call("GetNegotiationLetters")) as NegotiationLetter[];
const collectorLetter = async () => (await letters()).find((letter) => letter.negotiationId === collectorId);

beforeAll(async () => {
  server = await startNegotiationServer();
  await server.call("SaveLetterSender", [{ name: "Dana Lee", address: "12 Elm St\nPortland", phone: "", email: "", saved: true }]);
  collectorId = (await addAcmeRecovery(server, "PO Box 1\nSpringfield")).id;
  ({ browser, page } = await openNegotiationsPage(server, { clipboard: true }));
  await openFirstCollector(page);
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});


const paper = () => page.innerText("#neg-l-paper");

describe("a letter to a collector", () => {
  it("starts from the library template with the collector's and sender's details filled in", async () => {
    await page.click("#neg-d-new-letter");
    await page.waitForSelector("#neg-letter-modal[open]");
    expect(await textOf(page, "#neg-lm-lead")).toBe("For Acme Recovery, for Ann Lee. Fields fill in from this collector.");
    expect(await page.inputValue("#neg-lm-title")).toBe("Correspondence Address Notice");
    await page.click("#neg-lm-submit");
    await page.waitForSelector("#neg-letter-view:not([hidden])");

    expect(await textOf(page, "#neg-l-sub")).toBe("Draft for Acme Recovery, for Ann Lee");
    expect(await textOf(page, "#neg-l-back-label")).toBe("Acme Recovery");
    const text = await paper();
    expect(text).toMatch(/^Dana Lee\n12 Elm St\nPortland\n\nMarch 10, 2026\n\nAcme Recovery\nPO Box 1\nSpringfield\n\nRe: Ann Lee\nAccount number: A-1, B-2\nOriginal creditor: Big Bank, Card Co\n/);
    expect(await page.isHidden("#neg-l-note")).toBe(true);
    expect((await collectorLetter())?.body).toContain("{Sender name}");
  });

  it("keeps typed markup and placeholders as text, saves as the user types, and names what is missing", async () => {
    await page.fill("#neg-l-body", "Dear {COLLECTOR},\n<b>{ person }</b> asks about {Reference}. {Sender phone} {Signature}");
    expect(await textOf(page, "#neg-l-state")).toBe("editing…");
    expect(await paper()).toBe("Dear Acme Recovery,\n<b>Ann Lee</b> asks about A-1, B-2. Sender phone {Signature}");
    expect(await page.locator("#neg-l-paper b").count()).toBe(0);
    expect(await textOf(page, "#neg-l-note")).toBe("Not filled in yet: Sender phone. Edit the sender");
    await expect.poll(() => textOf(page, "#neg-l-state")).toBe("saved");
    expect((await collectorLetter())?.body).toBe("Dear {COLLECTOR},\n<b>{ person }</b> asks about {Reference}. {Sender phone} {Signature}");

    await page.selectOption("#neg-l-account", { label: "About Card Co (B-2)" });
    await expect.poll(paper).toBe("Dear Acme Recovery,\n<b>Ann Lee</b> asks about B-2. Sender phone {Signature}");
    await page.focus("#neg-l-body");
    await page.keyboard.press("End");
    await page.selectOption("#neg-l-insert", "Today");
    expect(await page.inputValue("#neg-l-body")).toMatch(/\{Signature\}\{Today\}$/);
    await photograph(page, "letter");
    expect(await seriousAxeProblems(page, "#page-negotiations")).toEqual([]);
  });

  it("prints the filled letter as its own document with the proposed file name, and copies its text", async () => {
    const attached = page.waitForEvent("frameattached");
    await page.click("#neg-l-print");
    const frame: Frame = await attached;
    await frame.waitForSelector(".letter", { state: "attached" });
    const printed = await frame.evaluate(() => ({ title: document.title, text: document.querySelector(".letter")?.textContent }));
    expect(printed.title).toBe("Correspondence Address Notice - Ann Lee");
    expect(printed.text).toBe("Dear Acme Recovery,\n<b>Ann Lee</b> asks about B-2. [Sender phone] {Signature}March 10, 2026");

    await page.click("#neg-l-copytext");
    await expect.poll(() => textOf(page, "#neg-l-copytext")).toBe("Copied");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(printed.text);
  });

  it("is marked sent with an entry in the history, frozen, and turned back into a draft", async () => {
    await page.click("#neg-l-send");
    await page.waitForSelector("#neg-sent-modal[open]");
    expect(await page.inputValue("#neg-sent-date")).toBe("2026-03-10");
    expect(await textOf(page, "#neg-sent-missing")).toBe("Still blank: Sender phone. The kept copy will show it in brackets.");
    await page.fill("#neg-sent-date", "2026-03-03");
    await page.selectOption("#neg-sent-channel", "email");
    await page.click("#neg-sent-submit");
    await page.waitForSelector("#neg-sent-modal", { state: "hidden" });

    await expect.poll(() => textOf(page, "#neg-l-sub")).toBe("Sent Mar 3 by email to Acme Recovery, for Ann Lee, about Card Co (B-2)");
    expect(await page.isHidden("#neg-l-editor")).toBe(true);
    expect(await page.getAttribute("#neg-l-title", "readonly")).not.toBeNull();
    expect(await paper()).toBe("Dear Acme Recovery,\n<b>Ann Lee</b> asks about B-2. [Sender phone] {Signature}March 3, 2026");
    const sent = (await collectorLetter())!;
    expect(sent).toMatchObject({ status: "sent", sentOn: "2026-03-03", sentChannel: "email" });
    expect(sent.entryId).not.toBe("");

    await page.click("#neg-l-back");
    await page.waitForSelector("#neg-detail-view:not([hidden])");
    expect(await page.textContent("#neg-d-history .neg-entry")).toMatch(/Email we sent[\s\S]*Correspondence Address Notice[\s\S]*Letter · as sent/);
    await page.locator("#neg-d-history .neg-chip-letter").click();
    await page.waitForSelector("#neg-letter-view:not([hidden])");

    await page.click("#neg-l-reopen");
    expect(await textOf(page, "#confirm-msg")).toBe("Turn this letter back into a draft you can edit? Its entry in the history stays. Delete that entry too if the letter never went out.");
    await page.click("#confirm-yes");
    await expect.poll(async () => (await collectorLetter())?.status).toBe("draft");
    await expect.poll(() => page.isVisible("#neg-l-editor")).toBe(true);
    expect(await textOf(page, "#neg-l-sub")).toBe("Draft for Acme Recovery, for Ann Lee");
  });
});

describe("the letter library", () => {
  it("lists library letters, the collectors' letters and the sender", async () => {
    await page.click("#neg-l-back");
    await page.click("#neg-back");
    await page.click("#neg-btn-letters");
    await page.waitForSelector("#neg-library-view:not([hidden])");
    expect(await page.$$eval("#neg-lib-table tbody tr td:first-child", (cells) => cells.map((cell) => cell.textContent))).toEqual(["Correspondence Address Notice"]);
    expect(await page.innerText("#neg-lib-collector-table tbody")).toMatch(/Correspondence Address Notice[\s\S]*Acme Recovery[\s\S]*for Ann Lee[\s\S]*Draft/);
    expect(await page.innerText("#neg-sender-details")).toMatch(/Name\s+Dana Lee\s+Mailing Address\s+12 Elm St\nPortland/);
    expect(await textOf(page, "#neg-sender-sub")).toBe("Who signs the letters, and where collectors should write back.");
    await photograph(page, "library");
    expect(await seriousAxeProblems(page, "#page-negotiations")).toEqual([]);

    await page.locator("#neg-lib-table tbody tr").first().click();
    await page.waitForSelector("#neg-letter-view:not([hidden])");
    expect(await textOf(page, "#neg-l-sub")).toBe("In your letter library");
    expect(await page.$$eval("#neg-l-paper .neg-field", (chips) => [...new Set(chips.map((chip) => chip.textContent))])).toEqual([
      "Collector", "Collector address", "Person", "Reference", "Original creditor",
    ]);
    expect(await textOf(page, "#neg-l-note")).toBe("Collector fields show by name here and fill in once the letter is copied to a collector.");
    expect(await page.isHidden("#neg-l-send")).toBe(true);
    await page.click("#neg-l-copy");
    await page.waitForSelector("#neg-letter-modal[open]");
    expect(await textOf(page, "#neg-lm-heading")).toBe("Copy Letter");
    expect(await page.$eval("#neg-lm-to", (select) => (select as HTMLSelectElement).selectedOptions[0].textContent)).toBe("Acme Recovery, for Ann Lee");
    await page.fill("#neg-lm-title", "Second notice");
    await page.click("#neg-lm-submit");
    await expect.poll(() => textOf(page, "#neg-l-sub")).toBe("Draft for Acme Recovery, for Ann Lee");
    expect(await paper()).toContain("Re: Ann Lee");
    expect((await letters()).filter((letter) => letter.negotiationId === collectorId).map((letter) => letter.title).sort()).toEqual([
      "Correspondence Address Notice", "Second notice",
    ]);
    // A copy made for a collector returns to that collector, not to the library.
    await page.click("#neg-l-back");
    await page.waitForSelector("#neg-detail-view:not([hidden])");
    await page.click("#neg-back");
    await page.click("#neg-btn-letters");

    await page.click("#neg-sender-edit");
    await page.fill("#neg-sender-phone", " 555-0100 ");
    await page.click("#neg-sender-submit");
    await page.waitForSelector("#neg-sender-modal", { state: "hidden" });
    expect(((await server.call("GetLetterSender")) as { phone: string }).phone).toBe("555-0100");
  });
});
