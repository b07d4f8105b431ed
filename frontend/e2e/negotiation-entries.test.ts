// The negotiations page's entry form, attachments and viewer against a real
// `fenrow --serve` with both clocks pinned: an entry with an offer and a
// deadline and a PNG from the file chooser, a dropped PDF and a pasted
// screenshot, the size limits, the viewer for a picture and a PDF, and
// attachments carrying script (HTML, SVG) that must never run.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { seriousAxeProblems } from "./axe";
import type { FenrowServer } from "./harness";
import { addAcmeRecovery, openFirstCollector, openNegotiationsPage, photograph, startNegotiationServer } from "./negotiation-session";
import { showPage, textOf } from "./record-pages";

let server: FenrowServer;
let browser: Browser;
let page: Page;
let collectorId = "";
let accountIds: string[] = [];

interface StoredAttachment {
  id: string;
  name: string;
  mime: string;
  size: number;
  hasThumb: boolean;
}
interface StoredEntry {
  id: string;
  summary: string;
  direction: string;
  channel: string;
  accountId: string;
  offerAmount: number;
  offerPayments: number;
  deadline: string;
  deadlineLabel: string;
  deadlineDone: boolean;
  attachments: StoredAttachment[];
}

const entries = async () => ((await server.call("GetNegotiations")) as Array<{ id: string; entries: StoredEntry[] }>).find((record) => record.id === collectorId)!.entries;

beforeAll(async () => {
  server = await startNegotiationServer();
  const record = await addAcmeRecovery(server);
  collectorId = record.id;
  accountIds = record.accounts.map((account) => account.id);
  ({ browser, page } = await openNegotiationsPage(server));
  await openFirstCollector(page);
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});


/** A PNG of the given size, drawn by the browser. */
async function pngOf(width: number, height: number): Promise<Buffer> {
  const base64 = await page.evaluate(
    ([w, h]) => {
      const canvas = document.createElement("canvas");
      canvas.width = w;
      canvas.height = h;
      const context = canvas.getContext("2d")!;
      context.fillStyle = "#3366cc";
      context.fillRect(0, 0, w, h);
      return canvas.toDataURL("image/png").split(",")[1];
    },
    [width, height],
  );
  return Buffer.from(base64, "base64");
}

const PDF = "%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
const formChips = () =>
  page.$$eval("#neg-e-atts .neg-chip", (chips) =>
    chips.map((chip) => `${chip.querySelector(".neg-chip-name")?.textContent} ${chip.querySelector(".neg-chip-meta")?.textContent}`),
  );
const SLOW = { timeout: 20_000 };

async function openAddEntry(): Promise<void> {
  await page.click("#neg-btn-add-entry");
  await page.waitForSelector("#neg-entry-modal[open]");
}

async function submitEntry(): Promise<void> {
  await page.click("#neg-entry-submit");
  await page.waitForSelector("#neg-entry-modal", { state: "hidden" });
}

describe("the entry form", () => {
  it("asks for a note's text and an offer's amount", async () => {
    await openAddEntry();
    expect(await textOf(page, "#neg-entry-title")).toBe("Add Entry");
    expect(await page.inputValue("#neg-e-date")).toBe("2026-03-10");
    expect(await page.$$eval("#neg-e-account option", (options) => options.map((option) => option.textContent))).toEqual([
      "All 2 accounts", "Big Bank (A-1)", "Card Co (B-2)",
    ]);
    await page.selectOption("#neg-e-direction", "note");
    expect(await page.isHidden("#neg-e-channel-group")).toBe(true);
    expect(await textOf(page, "#neg-e-summary-label")).toBe("Note");
    await page.click("#neg-entry-submit");
    expect(await textOf(page, "#neg-err-summary")).toBe("Please write the note.");

    await page.selectOption("#neg-e-direction", "them");
    await page.check("#neg-e-has-offer");
    await page.click("#neg-entry-submit");
    expect(await textOf(page, "#neg-err-offer")).toBe("Please enter the amount offered.");
    expect(await entries()).toEqual([]);
  });

  it("adds an entry with an offer, a deadline and a PNG chosen from a file, previewed at 360 pixels", async () => {
    await page.selectOption("#neg-e-channel", "phone");
    await page.selectOption("#neg-e-account", accountIds[0]);
    await page.fill("#neg-e-summary", "They called with an offer.");
    await page.fill("#neg-e-offer-amount", "600");
    expect(await textOf(page, "#neg-e-offer-hint")).toBe("60% of the $1,000.00 they claim on that account, paid as a lump sum");
    await page.fill("#neg-e-offer-payments", "3");
    expect(await textOf(page, "#neg-e-offer-hint")).toBe("60% of the $1,000.00 they claim on that account, 3 payments of $200.00");
    await page.fill("#neg-e-deadline", "2026-03-20");
    await page.fill("#neg-e-deadline-label", "Answer in writing");
    await page.setInputFiles("#neg-e-file", { name: "photo.png", mimeType: "image/png", buffer: await pngOf(2000, 1500) });
    await expect.poll(formChips, SLOW).toEqual([expect.stringMatching(/^photo\.png PNG image · \d+ KB$/)]);
    await photograph(page, "entry-form", [[1440, 800]]);
    expect(await seriousAxeProblems(page, "#neg-entry-modal")).toEqual([]);
    await submitEntry();

    const [entry] = await entries();
    expect(entry).toMatchObject({
      direction: "them", channel: "phone", accountId: accountIds[0], summary: "They called with an offer.", offerAmount: 600, offerPayments: 3,
      deadline: "2026-03-20", deadlineLabel: "Answer in writing",
    });
    expect(entry.attachments).toMatchObject([{ name: "photo.png", mime: "image/png", hasThumb: true }]);
    const thumbs = (await server.call("GetNegotiationThumbnails", [collectorId])) as Record<string, string>;
    const thumb = thumbs[entry.attachments[0].id];
    expect(thumb).toMatch(/^data:image\/jpeg;base64,/);
    expect(await page.evaluate(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      return [image.naturalWidth, image.naturalHeight];
    }, thumb)).toEqual([360, 270]);
    await expect.poll(() => page.locator("#neg-d-history img.neg-chip-thumb").count(), SLOW).toBe(1);
    expect(await page.textContent("#neg-d-history .neg-entry")).toMatch(/They called about Big Bank \(A-1\)/);
  });

  it("starts an entry from a PDF dropped on the collector and takes a pasted screenshot", async () => {
    await page.evaluate((pdf) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([pdf], "letter.pdf", { type: "application/pdf" }));
      document.body.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, PDF);
    await page.waitForSelector("#neg-entry-modal[open]");
    await expect.poll(formChips, SLOW).toEqual(["letter.pdf PDF · 69 bytes"]);

    const png = (await pngOf(200, 100)).toString("base64");
    await page.click("#neg-entry-title");
    await page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], "image.png", { type: "image/png" }));
      document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: transfer, bubbles: true, cancelable: true }));
    }, png);
    await expect.poll(async () => (await formChips()).length, SLOW).toBe(2);
    expect((await formChips())[1]).toMatch(/^Screenshot 2026-03-10 10\.00\.00\.png PNG image/);

    // Text pasted into the summary stays text and adds nothing.
    await page.focus("#neg-e-summary");
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.setData("text/plain", "pasted words");
      document.activeElement!.dispatchEvent(new ClipboardEvent("paste", { clipboardData: transfer, bubbles: true, cancelable: true }));
    });
    expect((await formChips()).length).toBe(2);
    await page.fill("#neg-e-summary", "Their letter and my screenshot");
    await submitEntry();
    await page.locator("#neg-d-history-card").scrollIntoViewIfNeeded();
    await photograph(page, "history", [[1440, 800]]);
    const [newest] = await entries();
    expect(newest.attachments.map((attachment) => [attachment.name, attachment.mime])).toEqual([
      ["letter.pdf", "application/pdf"],
      ["Screenshot 2026-03-10 10.00.00.png", "image/png"],
    ]);
  });

  it("refuses an empty file and one over 20 MB, and keeps one of exactly 20 MB", async () => {
    await openAddEntry();
    await page.setInputFiles("#neg-e-file", { name: "empty.txt", mimeType: "text/plain", buffer: Buffer.alloc(0) });
    expect(await textOf(page, "#neg-err-attach")).toBe("empty.txt is empty, so it wasn't added.");
    // Large files go in by path: the driver would otherwise carry their bytes itself.
    const folder = await mkdtemp(path.join(os.tmpdir(), "fenrow-attach-"));
    const huge = path.join(folder, "huge.bin");
    const exact = path.join(folder, "exact.bin");
    await writeFile(huge, Buffer.alloc(20_971_521, 1));
    await writeFile(exact, Buffer.alloc(20_971_520, 1));
    await page.setInputFiles("#neg-e-file", huge);
    expect(await textOf(page, "#neg-err-attach")).toBe("huge.bin is larger than 20 MB, so it wasn't added.");
    await page.setInputFiles("#neg-e-file", exact);
    await expect.poll(formChips, { timeout: 20_000 }).toEqual(["exact.bin BIN file · 20 MB"]);
    expect(await page.isHidden("#neg-err-attach")).toBe(true);
    await page.selectOption("#neg-e-direction", "note");
    await page.click("#neg-entry-submit");
    await page.waitForSelector("#neg-entry-modal", { state: "hidden", timeout: 30_000 });
    await expect.poll(async () => (await entries()).flatMap((entry) => entry.attachments).find((a) => a.name === "exact.bin")?.size, SLOW).toBe(20_971_520);
    await rm(folder, { recursive: true, force: true });
  });
});

describe("a refused save", () => {
  it("keeps the form open with what was typed and chosen, and saves the files in the order chosen once corrected", async () => {
    await openAddEntry();
    await page.fill("#neg-e-summary", "x".repeat(1024 * 1024 + 1));
    await page.fill("#neg-e-deadline", "2026-04-01");
    // The larger file first: read in the background, it finishes after the small one.
    const folder = await mkdtemp(path.join(os.tmpdir(), "fenrow-order-"));
    const large = path.join(folder, "statement.pdf");
    const small = path.join(folder, "note.txt");
    await writeFile(large, Buffer.concat([Buffer.from(PDF), Buffer.alloc(6 * 1024 * 1024, 32)]));
    await writeFile(small, "pay by April");
    await page.setInputFiles("#neg-e-file", [large, small]);
    await expect.poll(async () => (await formChips()).length, SLOW).toBe(2);
    const before = (await entries()).length;

    await page.click("#neg-entry-submit");
    await page.waitForSelector("#neg-e-err-save:not([hidden])", SLOW);
    expect(await textOf(page, "#neg-e-err-save")).toBe("Couldn't save: the summary is longer than 1 MiB");
    expect(await page.$eval("#neg-entry-modal", (dialog) => (dialog as HTMLDialogElement).open)).toBe(true);
    expect((await page.inputValue("#neg-e-summary")).length).toBe(1024 * 1024 + 1);
    expect(await page.inputValue("#neg-e-deadline")).toBe("2026-04-01");
    expect((await formChips()).map((chip) => chip.split(" ")[0])).toEqual(["statement.pdf", "note.txt"]);
    expect((await entries()).length).toBe(before);

    await page.fill("#neg-e-summary", "Their statement and my note");
    await submitEntry();
    const saved = (await entries()).find((entry) => entry.summary === "Their statement and my note")!;
    expect(saved.deadline).toBe("2026-04-01");
    expect(saved.attachments.map((attachment) => attachment.name)).toEqual(["statement.pdf", "note.txt"]);
    await rm(folder, { recursive: true, force: true });
  });
});

describe("editing an entry", () => {
  const entryNamed = (summary: string) => page.locator("#neg-d-history .neg-entry", { hasText: summary });
  const stored = async (summary: string) => (await entries()).find((entry) => entry.summary === summary);

  it("clears a done mark when the deadline moves, and removes an attachment taken out of the form", async () => {
    const called = entryNamed("They called with an offer.");
    await called.locator(".neg-deadline-done").check();
    await expect.poll(async () => (await stored("They called with an offer."))?.deadlineDone).toBe(true);
    await called.getByRole("button", { name: /^Edit entry/ }).click();
    await page.waitForSelector("#neg-entry-modal[open]");
    expect(await textOf(page, "#neg-entry-title")).toBe("Edit Entry");
    expect(await textOf(page, "#neg-entry-submit")).toBe("Save Changes");
    expect(await page.isChecked("#neg-e-has-offer")).toBe(true);
    expect(await page.inputValue("#neg-e-offer-amount")).toBe("600.00");
    await page.fill("#neg-e-deadline", "2026-03-25");
    await submitEntry();
    await expect.poll(async () => (await stored("They called with an offer."))?.deadline).toBe("2026-03-25");
    expect((await stored("They called with an offer."))?.deadlineDone).toBe(false);

    await entryNamed("Their letter and my screenshot").getByRole("button", { name: /^Edit entry/ }).click();
    await page.waitForSelector("#neg-entry-modal[open]");
    await page.click('#neg-e-atts [aria-label^="Remove Screenshot"]');
    expect(await formChips()).toEqual(["letter.pdf PDF · 69 bytes"]);
    await submitEntry();
    await expect.poll(async () => (await stored("Their letter and my screenshot"))?.attachments.map((a) => a.name)).toEqual(["letter.pdf"]);
  });
});

describe("the viewer", () => {
  const chip = (name: string) => page.locator("#neg-d-history .neg-att-open", { hasText: name }).first();

  it("shows a picture inside the page and offers a PDF to the default app", async () => {
    await chip("photo.png").click();
    await page.waitForSelector("#neg-viewer-body img.neg-viewer-image");
    expect(await textOf(page, "#neg-viewer-title")).toBe("photo.png");
    expect(await textOf(page, "#neg-viewer-meta")).toMatch(/^PNG image · \d+ KB · added Mar 10$/);
    expect(await page.getAttribute("#neg-viewer-body img", "src")).toMatch(/^data:image\/png;base64,/);
    await photograph(page, "viewer", [[1440, 800]]);
    await page.keyboard.press("Escape");
    expect(await page.isHidden("#neg-viewer")).toBe(true);

    await chip("letter.pdf").click();
    expect(await textOf(page, "#neg-viewer-body")).toBe("Fenrow can't show this kind of file itself. Open it in your default app, or save a copy.");
    await page.click("#neg-viewer-save");
    // Without a desktop the save dialog answers as cancelled: nothing to say.
    expect(await textOf(page, "#neg-viewer-status")).toBe("");
    await page.click("#neg-viewer-close");
  });

  it("never runs script carried by an HTML or SVG attachment", async () => {
    const base64 = (text: string) => Buffer.from(text).toString("base64");
    const html = "<html><body><script>parent.pwned = 'html'</script><img src=x onerror=\"parent.pwned='img'\"></body></html>";
    const svg = "<svg xmlns='http://www.w3.org/2000/svg' onload=\"parent.pwned='svg'\"><script>parent.pwned='svg-script'</script></svg>";
    await server.call("SaveNegotiationEntry", [
      {
        id: "", negotiationId: collectorId, accountId: "", date: "2026-03-09", direction: "them", channel: "email", summary: "Odd mail",
        offerAmount: 0, offerPayments: 0, offerStatus: "", deadline: "", deadlineLabel: "", deadlineDone: false, createdAt: "", attachments: [],
      },
      [
        { name: "notice.html", mime: "text/html", data: base64(html), thumb: "" },
        { name: "logo.svg", mime: "image/svg+xml", data: base64(svg), thumb: base64(svg) },
      ],
      [],
    ]);
    await page.reload();
    await page.waitForSelector("html[data-started]");
    await showPage(page, "negotiations");
    await page.locator("#neg-table tbody tr").first().click();
    await page.waitForSelector("#neg-d-history .neg-att-open");
    for (const name of ["notice.html", "logo.svg"]) {
      await chip(name).click();
      expect(await textOf(page, "#neg-viewer-body")).toContain("Fenrow can't show this kind of file itself.");
      expect(await page.locator("#neg-viewer-body iframe, #neg-viewer-body object, #neg-viewer-body embed, #neg-viewer-body img").count()).toBe(0);
      await page.keyboard.press("Escape");
    }
    expect(await page.evaluate(() => (window as unknown as { pwned?: string }).pwned)).toBeUndefined();
    expect((await entries()).flatMap((entry) => entry.attachments).find((a) => a.name === "logo.svg")?.hasThumb).toBe(false);
  });
});
